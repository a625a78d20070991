#!/usr/bin/env bash
# The launcher entry's StartupWMClass must be the class the app's window really has, or docks and task bars show the
# running app beside its launcher instead of on it. Opens the window under Xvfb and reads its class with xprop.
# Usage: window_class_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
source="$2"
fail() { echo "window class test: $*" >&2; exit 1; }
for tool in Xvfb xprop xdotool; do command -v "$tool" > /dev/null || fail "$tool is missing (scripts/setup installs it)"; done
want="$(sed -n 's/^StartupWMClass=//p' "$source/packaging/com.glimmer.drawing.desktop")"
[ -n "$want" ] || fail "the launcher entry has no StartupWMClass"

work="$(mktemp -d)"
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number on fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

"$build/glimmer" --storage "$work/storage" --mute > "$work/app.log" 2>&1 &
app=$!
win=""
# Up to 40 s: a sanitizer build on a loaded machine takes long to open its window.
for _ in $(seq 400); do
  win="$(xdotool search --onlyvisible --pid "$app" 2> /dev/null | head -1 || true)"
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { cat "$work/app.log" >&2; fail "the app's window did not show"; }
class="$(xprop -id "$win" WM_CLASS)"
# WM_CLASS(STRING) = "instance", "class": the launcher entry is matched against the class.
[[ "$class" == *", \"$want\"" ]] || fail "the window's class is $class; the launcher entry says $want"
echo "window class test: ok ($want)"
