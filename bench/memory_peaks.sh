#!/usr/bin/env bash
# Peak resident memory (VmHWM) of the app, with the resident parts at each point (anonymous, files and shared
# libraries, shared memory), read from /proc: in the window under Xvfb after the start, after a finger's zigzag
# over the whole canvas and with the promotion form playing a campaign's video; headless after the same three
# (the peak of the whole run, from the kernel's count of the finished process).
#   bench/memory_peaks.sh [BUILD_DIR]
set -euo pipefail
BUILD="${1:-build}"
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/.." && pwd)"
# shellcheck source=bench/desktop_session.sh
source "$HERE/desktop_session.sh"

memory() { # PID LABEL
    awk -v label="$2" '/^VmHWM|^VmRSS|^RssAnon|^RssFile|^RssShmem/ {v[$1] = $2 / 1024}
        END {printf "%-28s peak %4.0f MB (now %4.0f MB: anonymous %4.0f, files %4.0f, shared %3.0f)\n", label,
             v["VmHWM:"], v["VmRSS:"], v["RssAnon:"], v["RssFile:"], v["RssShmem:"]}' "/proc/$1/status"
}
tap() { # WINDOW X Y, in device pixels of the 1080x1920 screen
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    read -r px py < <(python3 -c "
x0, y0, w, h = $X, $Y, $WIDTH, $HEIGHT
s = min(w / 1080, h / 1920)
print(int(x0 + (w - 1080 * s) / 2 + $2 * s), int(y0 + (h - 1920 * s) / 2 + $3 * s))")
    xdotool mousemove "$px" "$py" mousedown 1 sleep 0.05 mouseup 1
}

echo "window (Xvfb):"
start_display
start_app "$BUILD/glimmer" --mute
WIN="$(wait_for_window '^Glimmer')"
T0=$SECONDS
sleep 6 # the splash, then the main screen with every brush loaded
memory "$APP" "  after the start"
zigzag "$WIN"
sleep 2
memory "$APP" "  after drawing"
# The coloring-page button (row 1, at the right); the first press opens the chooser, which back (Escape) closes;
# a press 20 s after the screen's build brings the promotion form, whose first campaign plays its video.
tap "$WIN" 1020 1602
sleep 1
xdotool key --window "$WIN" Escape
sleep $((27 - (SECONDS - T0)))
tap "$WIN" 1020 1602
sleep 4
memory "$APP" "  with a video"
stop_app

echo "headless:"
SCRIPTS="$(mktemp -d)"
printf 'wait 5000\n' >"$SCRIPTS/start.txt"
python3 - "$SCRIPTS/drawing.txt" <<'PY'
import sys
lines = ["wait 5000", "down 60 260"]
for row in range(12):
    xs = range(60, 1021, 20) if row % 2 == 0 else range(1020, 59, -20)
    lines += [f"move {x} {260 + row * 100}\nwait 16" for x in xs]
lines += ["up 1020 1360", "wait 2000"]
open(sys.argv[1], "w").write("\n".join(lines) + "\n")
PY
python3 - "$BUILD/glimmer" "$STORAGE" "$SCRIPTS" "$ROOT/tests/scripts/promotion_seed.txt" "$LOOPBACK_CONFIG" <<'PY'
import os, shutil, subprocess, sys, tempfile
app, storage, scripts, video, config = sys.argv[1:]
for label, script in [("after the start", f"{scripts}/start.txt"), ("after drawing", f"{scripts}/drawing.txt"),
                      ("with a video", video)]:
    run = tempfile.mkdtemp()
    shutil.copy(f"{storage}/lang.txt", run)
    p = subprocess.Popen([app, "--headless", "--config", config, "--storage", run, "--script", script, "--shots", run],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    shutil.rmtree(run, ignore_errors=True)
    print(f"  {label:<26} peak {usage.ru_maxrss / 1024:4.0f} MB" + ("" if status == 0 else f" (exit status {status})"))
PY
rm -rf "$SCRIPTS"
