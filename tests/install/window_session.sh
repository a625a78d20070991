# Shared by the tests that open the app's window (sourced, after `fail` is defined): a private Xvfb display, a work
# folder, the app started on it and its window found, and everything cleaned up at exit.
work="$(mktemp -d)"
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2> /dev/null || true
  # The server is waited for, so that the next window test (they take turns) never meets this one's leftovers.
  [ -n "$xvfb" ] && { kill "$xvfb" 2> /dev/null; wait "$xvfb" 2> /dev/null; } || true
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display and writes its number on fd 3. It keeps running as it is when its last client leaves
# (-noreset): the polling below connects and leaves ten times a second, and a server resetting just then could turn
# away the app's own first connection.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3> "$work/display" > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# open_window PROGRAM ARGS...: starts the app (pid in $app, output in $work/app.log) and sets $win to its window.
open_window() {
  "$@" > "$work/app.log" 2>&1 &
  app=$!
  win=""
  # Up to 40 s: a sanitizer build on a loaded machine takes long to open its window; a cross build's app under its
  # emulator (GLIMMER_EMULATOR) on two busy cores takes longer still, up to 150 s.
  local tenths=400
  [ -n "${GLIMMER_EMULATOR:-}" ] && tenths=1500
  for _ in $(seq "$tenths"); do
    # The window is the one this process raised; on this private display it is also the only one named Glimmer.
    win="$(xdotool search --onlyvisible --pid "$app" 2> /dev/null | head -1 || true)"
    [ -n "$win" ] || win="$(xdotool search --onlyvisible --name '^Glimmer' 2> /dev/null | head -1 || true)"
    [ -n "$win" ] && break
    kill -0 "$app" 2> /dev/null || { cat "$work/app.log" >&2; fail "the app ended before its window showed"; }
    sleep 0.1
  done
  if [ -z "$win" ]; then
    cat "$work/app.log" >&2
    echo "the display's windows:" >&2
    xwininfo -root -tree 2>&1 | head -40 >&2 || true
    fail "the app's window did not show"
  fi
}
