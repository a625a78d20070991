#!/usr/bin/env bash
# The web build's app, run headless in node, draws a stroke with the same pixels as the native app: the whole
# drawing area (0,195)-(1080,1515) of a 1080x1920 screen, where neither text nor editor graphics lie (in node no
# page draws those). Both start on a storage folder where the native app has chosen English: without a page the
# web app can draw no other language, so it shows no language chooser.
#   glow_stroke_test.sh NODE_APP_JS NATIVE_APP APPDIR
set -euo pipefail
web_app="$1" native_app="$2" appdir="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -x "$native_app" ] || { echo "no native app at $native_app (build it first: scripts/test --web does)" >&2; exit 1; }
run() { # NAME STORAGE SCRIPT APP...
  local name="$1" storage="$2" script="$3"
  shift 3
  mkdir -p "$work/$name"
  GLIMMER_APP_DIR="$appdir" "$@" --headless --offline --langs en-US --storage "$storage" --script "$script" \
    --shots "$work/$name" >"$work/$name.log" 2>&1 || { cat "$work/$name.log" >&2; echo "the $name run failed" >&2; exit 1; }
}
printf 'wait 4000\ntap ButLang_0\nwait 3000\n' >"$work/choose.txt"
run choose "$work/chosen" "$work/choose.txt" "$native_app"
cp -r "$work/chosen" "$work/native-storage"
cp -r "$work/chosen" "$work/web-storage"
run native "$work/native-storage" "$here/glow_stroke.txt" "$native_app"
run web "$work/web-storage" "$here/glow_stroke.txt" node --no-experimental-fetch "$web_app"
/usr/bin/python3 "$here/same_pixels.py" "$work/native/stroke.png" "$work/web/stroke.png" 0 195 1080 1320
