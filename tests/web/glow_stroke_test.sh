#!/usr/bin/env bash
# The web build's app, run headless in node, draws a stroke with the same pixels as the native app.
#   glow_stroke_test.sh NODE_APP_JS NATIVE_APP APPDIR
set -euo pipefail
web_app="$1" native_app="$2" appdir="$3"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/web" "$work/native"
# The region of the stroke, clear of text.
region=(200 600 700 320)
GLIMMER_APP_DIR="$appdir" "$native_app" --headless --offline --langs en-US --storage "$work/native/storage" \
  --script "$here/glow_stroke.txt" --shots "$work/native" >"$work/native.log" 2>&1 || { cat "$work/native.log"; exit 1; }
GLIMMER_APP_DIR="$appdir" node --no-experimental-fetch "$web_app" --headless --offline --langs en-US \
  --storage "$work/web/storage" --script "$here/glow_stroke.txt" --shots "$work/web" >"$work/web.log" 2>&1 ||
  { cat "$work/web.log"; exit 1; }
python3 "$here/same_pixels.py" "$work/native/stroke.png" "$work/web/stroke.png" "${region[@]}"
