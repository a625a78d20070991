#!/usr/bin/env bash
# One app per storage folder, with the first one really running: a window is opened under Xvfb on a storage folder,
# then a second window and a headless run are started on the same folder. Each must say so in one line and exit
# non-zero without a window, while the first runs on; once the first has quit, a start on the folder works again.
# Usage: one_app_per_storage_test.sh BUILD_DIR
set -euo pipefail
build="$1"
fail() { echo "one app per storage folder: $*" >&2; exit 1; }
# A cross build's programs run under its emulator (GLIMMER_EMULATOR, set by its CTest: tests/CMakeLists.txt).
read -r -a emulator <<< "${GLIMMER_EMULATOR:-}"
for tool in Xvfb xdotool; do command -v "$tool" > /dev/null || fail "$tool is missing (scripts/setup installs it)"; done

# shellcheck source=tests/install/window_session.sh
source "$(dirname "$0")/window_session.sh"
mkdir -p "$work/storage"
printf 'en,Droid Sans Fallback,true' > "$work/storage/lang.txt"
open_window "${emulator[@]}" "$build/glimmer" --storage "$work/storage" --offline --mute
first=$app

printf 'wait 1000\n' > "$work/script.txt"
for mode in window headless; do
  args=(--storage "$work/storage" --offline --mute)
  [ "$mode" = headless ] && args=(--headless --storage "$work/storage" --script "$work/script.txt")
  status=0
  timeout 60 "${emulator[@]}" "$build/glimmer" "${args[@]}" > "$work/$mode.out" 2> "$work/$mode.err" &
  second=$!
  wait "$second" || status=$?
  [ "$status" -ne 0 ] || fail "a second start ($mode) on the same folder ran"
  [ "$status" -ne 124 ] || fail "a second start ($mode) on the same folder did not end"
  [ "$(wc -l < "$work/$mode.err")" -eq 1 ] || { cat "$work/$mode.err" >&2; fail "a second start ($mode) said more or less than one line"; }
  grep -q "another Glimmer is running on the storage folder" "$work/$mode.err" || { cat "$work/$mode.err" >&2; fail "the $mode start did not say why"; }
  [ -z "$(xdotool search --pid "$second" 2> /dev/null || true)" ] || fail "the $mode start raised a window"
  kill -0 "$first" 2> /dev/null || fail "the first app ended when the second ($mode) started"
done

kill -TERM "$first"
wait "$first" || true
app=""
"${emulator[@]}" "$build/glimmer" --headless --storage "$work/storage" --script "$work/script.txt" > /dev/null 2> "$work/after.err" \
  || { cat "$work/after.err" >&2; fail "a start after the first app quit failed"; }
# A desktop named in the environment that cannot be reached is no display: the app says so and ends, instead of
# running on unseen (SDL would go on to a driver that shows nothing).
unreachable=1
while [ -e "/tmp/.X11-unix/X$unreachable" ] || [ -e "/tmp/.X$unreachable-lock" ]; do unreachable=$((unreachable + 1)); done
status=0
DISPLAY=":$unreachable" timeout 60 "${emulator[@]}" "$build/glimmer" --storage "$work/storage" --offline --mute \
  > /dev/null 2> "$work/unreachable.err" || status=$?
[ "$status" -ne 124 ] || fail "a start on a display that cannot be reached ran on unseen"
[ "$status" -ne 0 ] || fail "a start on a display that cannot be reached ended as if it had run"
grep -q "no display found" "$work/unreachable.err" || { cat "$work/unreachable.err" >&2; fail "a start on a display that cannot be reached did not say why"; }
echo "one app per storage folder: ok"
