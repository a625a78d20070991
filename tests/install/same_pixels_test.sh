#!/usr/bin/env bash
# The same pixels on every processor: the app of a cross build, run headless under its emulator, draws the reference
# screens (reference_screens.txt) byte for byte as the machine's own build draws them. A screen that differs is
# named with the number of pixels that differ and the box they lie in.
# Usage: same_pixels_test.sh HOST_BUILD_DIR CROSS_BUILD_DIR [EMULATOR...]
set -euo pipefail
host="$1"
cross="$2"
shift 2
emulator=("$@")
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "same pixels test: $*" >&2; exit 1; }

draw() { # NAME BUILD [EMULATOR...]
  local name="$1" build="$2"
  shift 2
  mkdir -p "$work/$name/storage" "$work/$name/shots"
  (cd "$build" && env -u GLIMMER_APP_DIR "$@" ./glimmer --headless --storage "$work/$name/storage" \
     --script "$here/reference_screens.txt" --shots "$work/$name/shots" > "$work/$name/out" 2> "$work/$name/err") \
    || { cat "$work/$name/err" >&2; fail "the $name build did not run the script"; }
}
draw host "$host"
draw cross "$cross" "${emulator[@]}"

shots="$(sed -n 's/^shot \([^ ]*\).*/\1/p' "$here/reference_screens.txt")"
differ=""
for shot in $shots; do
  [ -s "$work/host/shots/$shot" ] && [ -s "$work/cross/shots/$shot" ] || fail "$shot was not drawn by both builds"
  if ! cmp -s "$work/host/shots/$shot" "$work/cross/shots/$shot"; then
    differ+=" $shot"
    /usr/bin/python3 - "$work/host/shots/$shot" "$work/cross/shots/$shot" <<'PY' >&2 || true
import sys
from PIL import Image, ImageChops
a, b = (Image.open(p).convert("RGBA") for p in sys.argv[1:3])
if a.size != b.size:
    print(f"{sys.argv[1]}: {a.size} against {b.size}")
    sys.exit()
diff = ImageChops.difference(a, b)
count = sum(1 for px in diff.getdata() if any(px))
print(f"{sys.argv[1].rsplit('/', 1)[-1]}: {count} pixels differ, within {diff.getbbox()}")
PY
  fi
done
[ -z "$differ" ] || fail "drawn differently:$differ"
echo "same pixels test: ok ($(echo $shots | wc -w) screens)"
