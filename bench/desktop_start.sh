#!/usr/bin/env bash
# The desktop start as a user meets it, under Xvfb: from the spawn of the process to its first presented frame (the
# splash; Start/DesktopFirstFrame) and to the first presented frame of the usable main screen (every brush loaded,
# the main screen's art drawn: a press there draws), and the peak resident memory of that run. Median of RUNS
# (default 9), with the spread.
#   bench/desktop_start.sh [BUILD_DIR] [RUNS] [APP ARGUMENTS...]
# Pin it to measure on fewer cores, e.g. `taskset -c 0,1 bench/desktop_start.sh build`.
set -euo pipefail
BUILD="${1:-build}"
RUNS="${2:-9}"
EXTRA=("${@:3}")
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/desktop_session.sh
source "$HERE/desktop_session.sh"
start_display
python3 - "$BUILD/glimmer" "$STORAGE" "$RUNS" "${EXTRA[@]}" <<'PY'
import os, statistics, subprocess, sys, threading, time
app, storage, runs, extra = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]

def peak_kb(pid):
    try:
        for line in open(f"/proc/{pid}/status"):
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0

def one_run():
    # The frame statistics come line by line through a pipe: a frame's line is written once it is presented.
    start = time.monotonic()
    p = subprocess.Popen([app, "--storage", storage, "--mute", "--frame-stats", "/dev/stdout", *extra],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    guard = threading.Timer(30, p.kill)  # a start that never gets there ends the run
    guard.daemon = True
    guard.start()
    first = usable = None
    noted = False
    for line in p.stdout:
        now = (time.monotonic() - start) * 1000
        if line.startswith("# main screen usable"):
            noted = True
            continue
        if line.startswith("#"):
            continue
        fields = line.split("\t")
        # A frame the window showed: it took time to hand on or show (a frame drawn on demand shows nothing).
        if len(fields) < 7 or int(fields[6]) <= 0 or float(fields[4]) + float(fields[5]) <= 0:
            continue
        if first is None:
            first = now
        if noted:
            usable = now
            break
    time.sleep(0.3)  # the peak of the first frames of the main screen
    peak = peak_kb(p.pid)
    p.terminate()
    p.wait()
    guard.cancel()
    return first, usable, peak

results = [one_run() for _ in range(runs)]
def show(name, values, unit="ms", scale=1.0):
    values = [v * scale for v in values if v is not None]
    if not values:
        print(f"{name}: not reached")
        return
    print(f"{name}: median {statistics.median(values):.0f} {unit} (min {min(values):.0f}, max {max(values):.0f}, {len(values)} runs)")
show("Start/DesktopFirstFrame (spawn to the first presented frame)", [r[0] for r in results])
show("launch to the usable main screen", [r[1] for r in results])
show("peak resident memory at the main screen (VmHWM)", [r[2] for r in results], "MB", 1 / 1024)
PY
