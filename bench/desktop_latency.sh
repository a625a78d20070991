#!/usr/bin/env bash
# Move to screen as a child feels it, measured from outside under Xvfb: a small X client (bench/move_to_screen.c,
# XTest and XGetImage) presses on the canvas, moves in steps and times each step until the screen under the new
# segment changes. Glimmer and, when it is installed (`scripts/setup --bench`), Tux Paint in the same run, round after
# round by turns, then the median and the 90th percentile of all steps of each. Several build folders, separated by
# commas, are measured side by side (a build before and after a change, say).
#   bench/desktop_latency.sh [BUILD_DIR[,BUILD_DIR...]] [STEPS] [ROUNDS]
# Pin it to the cores to measure on, e.g. `taskset -c 12,13 bench/desktop_latency.sh build 150 3`.
set -euo pipefail
IFS=, read -r -a BUILDS <<<"${1:-build}"
STEPS="${2:-150}"
ROUNDS="${3:-3}"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/desktop_session.sh
source "$HERE/desktop_session.sh"

WORK="$(mktemp -d)"
trap 'cleanup; rm -rf "$WORK"' EXIT
cc -O2 -o "$WORK/move_to_screen" "$HERE/move_to_screen.c" -lX11 -lXtst ||
    { echo "the X client needs libx11-dev and libxtst-dev: scripts/setup --bench installs them" >&2; exit 1; }

start_display
TUX=0
command -v tuxpaint >/dev/null && TUX=1 || echo "Tux Paint is missing (scripts/setup --bench installs it): Glimmer only" >&2
for round in $(seq "$ROUNDS"); do
    for i in "${!BUILDS[@]}"; do
        start_blank_glimmer "${BUILDS[$i]}/glimmer" --mute
        "$WORK/move_to_screen" "$WIN" "$STEPS" >>"$WORK/glimmer$i"
        stop_program
    done
    if [[ "$TUX" -eq 1 ]]; then
        start_tuxpaint "$GEOMETRY"
        # Its canvas lies between the tool bars.
        "$WORK/move_to_screen" "$WIN" "$STEPS" 140 940 260 1360 >>"$WORK/tuxpaint"
        stop_program
        rm -rf "$TUX_HOME"
    fi
    echo "round $round done" >&2
done

python3 - "$WORK" "$GEOMETRY" "${BUILDS[@]}" <<'PY'
import os, statistics, sys
work, geometry, builds = sys.argv[1], sys.argv[2], sys.argv[3:]
names = [(f"glimmer{i}", f"glimmer ({b})") for i, b in enumerate(builds)] + [("tuxpaint", "tuxpaint")]
print(f"move to screen in ms, windows of {geometry}:")
for file, name in names:
    path = os.path.join(work, file)
    if not os.path.exists(path):
        continue
    lines = [l.strip() for l in open(path) if l.strip()]
    v = sorted(float(l) for l in lines if l != "miss")
    misses = len(lines) - len(v)
    if not v:
        print(f"  {name}: nothing changed on the screen ({misses} steps)")
        continue
    p90 = v[min(len(v) - 1, int(round(0.9 * (len(v) - 1))))]
    print(f"  {name:<28} median {statistics.median(v):6.2f}  p90 {p90:6.2f}  min {v[0]:6.2f}  max {v[-1]:6.2f}"
          f"  ({len(v)} steps, {misses} without a change)")
PY
