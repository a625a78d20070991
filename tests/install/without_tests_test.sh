#!/usr/bin/env bash
# -DGLIMMER_BUILD_TESTS=OFF, as a packager configures: the test and benchmark libraries are hidden from CMake
# (GoogleTest, Google Benchmark, OpenCV), and the build still has the app and the maintainer tool, and no test
# program. With --build the two are built as well (CI does; it takes minutes).
# Usage: without_tests_test.sh SOURCE_DIR [--build]
set -euo pipefail
source="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "build without tests: $*" >&2; exit 1; }

# The targets of the configured build, from CMake's file API.
mkdir -p "$work/.cmake/api/v1/query" && touch "$work/.cmake/api/v1/query/codemodel-v2"
cmake -S "$source" -B "$work" -DGLIMMER_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_GMock=ON \
      -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_OpenCV=ON \
      -DCMAKE_UNITY_BUILD="${GLIMMER_UNITY_BUILD:-OFF}" > "$work/configure.log" 2>&1 \
  || { cat "$work/configure.log" >&2; fail "configure failed"; }
targets="$(python3 -c '
import json, pathlib, sys
reply = pathlib.Path(sys.argv[1], ".cmake/api/v1/reply")
model = json.loads(next(reply.glob("codemodel-v2-*.json")).read_text())
for t in model["configurations"][0]["targets"]:
    print(t["name"])
' "$work")"
has() { grep -qx -- "$1" <<< "$targets"; }
for t in glimmer glimmer-tool; do has "$t" || fail "no $t target"; done
for t in $(grep -E '_tests$|bench|testsupport|promo-server' <<< "$targets"); do
  fail "$t is configured although tests are off"
done
if [ "${2:-}" = "--build" ]; then
  cmake --build "$work" -j"$(nproc)" --target glimmer glimmer-tool > "$work/build.log" 2>&1 \
    || { tail -40 "$work/build.log" >&2; fail "the build failed"; }
  "$work/glimmer" --version | grep -q '^glimmer ' || fail "the built app does not run"
fi
echo "build without tests: ok"
