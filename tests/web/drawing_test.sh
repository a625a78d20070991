#!/bin/bash
# The browser's text and editor graphics against the native build's: drawing-side-by-side run natively (from the
# native build folder) and in headless Chromium (the web build's page of it), then the two compared.
# Usage: drawing_test.sh SITE_DIR NATIVE_BUILD_DIR OUT_DIR
set -eu
site=$1 native_build=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
native_program="$native_build/tests/drawing-side-by-side"
if [ ! -x "$native_program" ]; then
  echo "no native build with drawing-side-by-side in $native_build (build it first): skipped"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out"
"$native_program" "$native_build/appdir" "$out/native" > /dev/null
node --no-experimental-fetch "$here/drawing_server.js" "$site" "index.html?drawing_side_by_side&/appdir&/out" "$out/web" 180
node --no-experimental-fetch "$here/drawing_compare.js" "$out/native" "$out/web"
