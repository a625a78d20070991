#!/usr/bin/env bash
# The launcher entry's StartupWMClass must be the class the app's window really has, or docks and task bars show the
# running app beside its launcher instead of on it. Opens the window under Xvfb and reads its class with xprop.
# Usage: window_class_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
fail() { echo "window class test: $*" >&2; exit 1; }
# A cross build's programs run under its emulator (GLIMMER_EMULATOR, set by its CTest: tests/CMakeLists.txt).
read -r -a emulator <<< "${GLIMMER_EMULATOR:-}"
for tool in Xvfb xprop xdotool; do command -v "$tool" > /dev/null || fail "$tool is missing (scripts/setup installs it)"; done
want="$(sed -n 's/^StartupWMClass=//p' "$source/packaging/com.glimmer.drawing.desktop")"
[ -n "$want" ] || fail "the launcher entry has no StartupWMClass"

# shellcheck source=tests/install/window_session.sh
source "$(dirname "$0")/window_session.sh"
open_window "${emulator[@]}" "$build/glimmer" --storage "$work/storage" --offline --mute
class="$(xprop -id "$win" WM_CLASS)"
# WM_CLASS(STRING) = "instance", "class": the launcher entry is matched against the class.
[[ "$class" == *", \"$want\"" ]] || fail "the window's class is $class; the launcher entry says $want"
echo "window class test: ok ($want)"
