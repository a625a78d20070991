#!/usr/bin/env bash
# Builds the Debian package from the build tree with CPack, as a packager would, and checks it: lintian finds no
# error and no warning that is not overridden (packaging/lintian-overrides), the fonts are links into Debian's font
# packages that the package depends on, and the pages Debian asks for are there and compressed.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package test: $*" >&2; exit 1; }
command -v lintian > /dev/null || fail "lintian is missing (scripts/setup installs it)"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out") > "$work/cpack.log" 2>&1 \
  || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$work"/out/glimmer_*.deb)"

dpkg-deb -c "$deb" | awk '{print $1, $6, $7, $8}' | sed 's|^\([^ ]*\) \./|\1 /|' > "$work/contents"
for f in /usr/bin/glimmer /usr/libexec/glimmer/glimmer-tool /usr/share/man/man1/glimmer.1.gz \
         /usr/share/doc/glimmer/copyright /usr/share/doc/glimmer/changelog.gz /usr/share/lintian/overrides/glimmer; do
  grep -q " $f\( \|$\)" "$work/contents" || fail "the package lacks $f"
done
# No font file of its own: each entry of share/glimmer/fonts is a relative link that reaches an installed font.
grep '/usr/share/glimmer/fonts/[^ ]' "$work/contents" > "$work/fonts" || fail "no font links in the package"
while read -r mode path arrow target; do
  [[ "$mode" == l* && "$arrow" == "->" && "$target" != /* ]] || fail "$path is not a relative link"
  [ -f "$(realpath -m "$(dirname "$path")/$target")" ] || fail "$path points to $target, which is not installed here"
done < "$work/fonts"
depends="$(dpkg-deb -f "$deb" Depends)"
# The fonts, and the libraries the app opens when it first needs them rather than links.
for p in fonts-noto-core fonts-droid-fallback libavformat59 libavcodec59 libavutil57 libswscale6 libsdl2-mixer-2.0-0; do
  [[ ", $depends," == *", $p,"* || ", $depends," == *", $p ("* ]] || fail "Depends lacks $p: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "xdg-utils" ] || fail "Recommends is not xdg-utils"

# Lintian: errors and warnings fail the test (an accepted warning belongs in the overrides, with a reason).
lintian --pedantic --display-info --fail-on error,warning "$deb" > "$work/lintian.txt" 2>&1 || {
  cat "$work/lintian.txt" >&2
  fail "lintian reports errors or warnings"
}
# Information tags are shown, not failed on: the spelling check reads the translations, for one.
grep -E '^(I|P): ' "$work/lintian.txt" || true
echo "package test: ok ($(basename "$deb"))"
