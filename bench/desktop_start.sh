#!/usr/bin/env bash
# The desktop start as a user meets it, under Xvfb: from the spawn of the process to its first presented frame (the
# splash; Start/DesktopFirstFrame) and to the first presented frame of the usable main screen (every brush loaded,
# the main screen's art drawn: a press there draws), and the peak resident memory of that run. Median of RUNS
# (default 9), with the spread. Then the parts of the launch that the start's own sequence fixes and what lies
# beyond them: spawn to the start of loading, the main content's show after its minimum of 3000 ms, and the
# display frames from the show to the usable screen (the assets loader's steps) against their declared period.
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
python3 - "$BUILD/glimmer" "$STORAGE" "$RUNS" "$LOOPBACK_CONFIG" "${EXTRA[@]}" <<'PY'
import os, statistics, subprocess, sys, threading, time
app, storage, runs, config, extra = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5:]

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
    p = subprocess.Popen([app, "--storage", storage, "--config", config, "--mute", "--frame-stats", "/dev/stdout", *extra],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    guard = threading.Timer(30, p.kill)  # a start that never gets there ends the run
    guard.daemon = True
    guard.start()
    first = usable = began = shown = None
    noted = False
    frames = []  # the app's own times (ms) of the display frames from the show to the usable screen
    for line in p.stdout:
        now = (time.monotonic() - start) * 1000
        if line.startswith("# main screen usable"):
            noted = True
            continue
        if line.startswith("# loading began"):
            began = now
        if line.startswith("# main content shown"):
            shown = now
        if line.startswith("#"):
            continue
        fields = line.split("\t")
        if len(fields) < 7:
            continue
        # A picture drawn on demand (the window's, to show a frame) is written as a record of its own: no step, drawn
        # whole, handed on by nothing.
        on_demand = float(fields[2]) == 0 and int(fields[6]) > 0 and float(fields[4]) + float(fields[5]) <= 0
        if shown is not None and not noted and not on_demand:
            frames.append(float(fields[1]))
        # A frame the window showed: it took time to hand on or show (a frame drawn on demand shows nothing).
        if int(fields[6]) <= 0 or float(fields[4]) + float(fields[5]) <= 0:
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
    return first, usable, peak, began, shown, frames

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
# The parts. The show comes at the earliest 3000 ms after loading began; from there the assets loader steps once a
# display frame (two frames a brush, then the music's and the done frame), at the content's declared 30 frames a
# second, whose period the frame cycle rounds to whole ms.
PERIOD = round(1000 / 30)
def part(f):
    return [f(r) for r in results if None not in r[:5]]
show("  spawn to loading began", part(lambda r: r[3]))
show("  loading began to the main content shown (minimum 3000)", part(lambda r: r[4] - r[3]))
show("  shown to the usable main screen", part(lambda r: r[1] - r[4]))
show("  display frames from the show to the usable screen", part(lambda r: len(r[5])), "frames")
show(f"  their mean period (declared {PERIOD} ms)", part(lambda r: (r[5][-1] - r[5][0]) / max(1, len(r[5]) - 1)), "ms")
# The cadence catches up after a late frame, so a late one shows here rather than in the mean.
show("  the longest interval between them", part(lambda r: max(b - a for a, b in zip(r[5], r[5][1:]))))
PY
