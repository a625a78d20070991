#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks the layout a desktop expects and starts the installed app and
# maintainer tool headless, away from the build tree. Usage: install_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "install test: $*" >&2; exit 1; }
# A cross build's programs run under its emulator (GLIMMER_EMULATOR, set by its CTest: tests/CMakeLists.txt).
read -r -a emulator <<< "${GLIMMER_EMULATOR:-}"

cmake --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

share="$prefix/share"
for f in bin/glimmer libexec/glimmer/glimmer-tool \
         share/applications/com.glimmer.drawing.desktop share/metainfo/com.glimmer.drawing.metainfo.xml \
         share/icons/hicolor/scalable/apps/com.glimmer.drawing.svg share/man/man1/glimmer.1.gz \
         share/doc/glimmer/copyright share/doc/glimmer/changelog.gz \
         share/glimmer/assets/music1.mp3 share/glimmer/graphics/ClassEffectIcon/1.svg; do
  [ -e "$prefix/$f" ] || fail "missing $f"
done
for size in 16 24 32 48 64 128 256 512; do
  [ -s "$share/icons/hicolor/${size}x${size}/apps/com.glimmer.drawing.png" ] || fail "missing the ${size}px icon"
done
[ ! -e "$prefix/bin/glimmer-tool" ] || fail "the maintainer tool is on the PATH"
# The fonts are links to Debian's font files, each of which must be there (the package depends on them).
[ -n "$(ls "$share/glimmer/fonts")" ] || fail "no fonts installed"
for font in "$share/glimmer/fonts"/*; do
  [ -L "$font" ] || fail "$(basename "$font") is a copy, not a link to the font package's file"
  [ -f "$font" ] || fail "$(basename "$font") points to $(readlink "$font"), which is missing"
done
# Each shipped folder once: the editor graphics and the seed promotion folder are not copied into assets/ again.
[ ! -e "$share/glimmer/assets/graphics" ] || fail "graphics installed twice"
[ ! -e "$share/glimmer/assets/AND_promotion" ] || fail "the promotion seed installed twice"
[ -z "$(find "$prefix" -name '*_test*' -o -name '*.py')" ] || fail "tests or tools installed"

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$share/applications/com.glimmer.drawing.desktop" || fail "the launcher entry does not validate"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net --explain "$share/metainfo/com.glimmer.drawing.metainfo.xml" || fail "the metainfo does not validate"
fi

# The installed app finds its files from its prefix: no build tree, no GLIMMER_APP_DIR.
mkdir -p "$work/shots" "$work/storage"
printf 'wait 4000\nshot chooser.png\ntap ButLang_0\nwait 3000\nshot main.png\ntree\n' > "$work/script.txt"
(cd "$work" && env -u GLIMMER_APP_DIR "${emulator[@]}" "$prefix/bin/glimmer" --headless --offline --screen 720x1280 --storage "$work/storage" \
   --script "$work/script.txt" --shots "$work/shots" > "$work/tree.txt" 2> "$work/err.txt") \
  || { cat "$work/err.txt" >&2; fail "the installed app did not run its script"; }
[ -s "$work/shots/main.png" ] || fail "no screenshot from the installed app"
grep -q '"class":"ClassEffectIcon"' "$work/tree.txt" || fail "the installed app did not build its menu from the installed graphics"
"${emulator[@]}" "$prefix/bin/glimmer" --version | grep -q "^glimmer [0-9]" || fail "--version"
# The tool finds the installed application directory from libexec/glimmer: it copies the seed campaigns from there.
env -u GLIMMER_APP_DIR "${emulator[@]}" "$prefix/libexec/glimmer/glimmer-tool" seed --storage "$work/tool-storage" > /dev/null \
  || fail "the installed glimmer-tool did not seed a storage folder"
[ -n "$(ls "$work/tool-storage/PromotionNew/Self" 2> /dev/null)" ] || fail "the installed glimmer-tool found no seed campaigns"
echo "install test: ok"
