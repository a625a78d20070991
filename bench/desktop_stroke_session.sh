#!/usr/bin/env bash
# The desktop app as a child uses it, measured by the app itself: under Xvfb, one finger presses, draws across the
# whole canvas in many moves, lifts, and the canvas animates for 10 s. Prints the app's --frame-stats summary.
#   bench/desktop_stroke_session.sh [BUILD_DIR] [THREADS] [STATS_FILE]
# Needs Xvfb and xdotool (scripts/setup installs both). Run it on a quiet machine; pin it with taskset to compare.
set -euo pipefail
BUILD="${1:-build}"
THREADS="${2:-4}"
STATS="${3:-$(mktemp --suffix=.tsv)}"
DISPLAY_NUM=":$((90 + RANDOM % 100))"
STORAGE="$(mktemp -d)"
# A language already chosen, so that the session starts on the main screen.
printf 'en,Droid Sans Fallback,true' >"$STORAGE/lang.txt"

Xvfb "$DISPLAY_NUM" -screen 0 1200x2000x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
APP=
cleanup() {
    [[ -n "$APP" ]] && kill "$APP" 2>/dev/null || true
    kill "$XVFB" 2>/dev/null || true
    rm -rf "$STORAGE"
}
trap cleanup EXIT
export DISPLAY="$DISPLAY_NUM"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

"$BUILD/glimmer" --storage "$STORAGE" --threads "$THREADS" --mute --frame-stats "$STATS" >/dev/null 2>&1 &
APP=$!
WIN=
for _ in $(seq 100); do
    WIN="$(xdotool search --sync --onlyvisible --name '^Glimmer' 2>/dev/null | head -1 || true)"
    [[ -n "$WIN" ]] && break
    sleep 0.1
done
[[ -n "$WIN" ]] || { echo "the app's window did not show" >&2; exit 1; }
sleep 5 # the splash, then the main screen with every brush loaded

# The window shows the 1080x1920 device screen letterboxed. One xdotool run presses, zigzags over the whole canvas
# (device rows 260 to 1360) in many moves about 60 per second, and releases.
eval "$(xdotool getwindowgeometry --shell "$WIN")"
# shellcheck disable=SC2046
xdotool $(python3 - "$X" "$Y" "$WIDTH" "$HEIGHT" <<'PY'
import sys
x0, y0, w, h = map(int, sys.argv[1:])
s = min(w / 1080, h / 1920)
ox, oy = x0 + (w - 1080 * s) / 2, y0 + (h - 1920 * s) / 2
at = lambda x, y: f"{int(ox + x * s)} {int(oy + y * s)}"
steps = [f"mousemove {at(60, 260)} mousedown 1"]
for row in range(12):
    xs = range(60, 1021, 20) if row % 2 == 0 else range(1020, 59, -20)
    for x in xs:
        steps.append(f"mousemove {at(x, 260 + row * 100)} sleep 0.016")
steps.append("mouseup 1")
print(" ".join(steps))
PY
)
sleep 10 # everything drawn animates

kill -TERM "$APP" 2>/dev/null || true
wait "$APP" 2>/dev/null || true
APP=
grep '^#' "$STATS"
