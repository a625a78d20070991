#!/usr/bin/env bash
# Glimmer beside Tux Paint (Debian's children's drawing program, `scripts/setup --bench`) in one run, under one Xvfb:
# each gets the same window size and the same finger zigzag over its canvas (xdotool), and the CPU of its process and
# of the X server is read from /proc, in percent of one core per second of wall time, while drawing and for SECONDS
# afterwards (Glimmer's glow animates, Tux Paint's picture stands still). ROUNDS rounds, the two programs taking turns,
# then the medians and ranges side by side.
#   bench/desktop_vs_tuxpaint.sh [BUILD_DIR] [ROUNDS] [SECONDS]
# Pin it to the cores to measure on, e.g. `taskset -c 12,13 bench/desktop_vs_tuxpaint.sh build 3 10`.
set -euo pipefail
BUILD="${1:-build}"
ROUNDS="${2:-3}"
SECONDS_AFTER="${3:-10}"
HERE="$(cd "$(dirname "$0")" && pwd)"
command -v tuxpaint >/dev/null || { echo "Tux Paint is missing: scripts/setup --bench installs it" >&2; exit 1; }
# shellcheck source=bench/desktop_session.sh
source "$HERE/desktop_session.sh"

now() { date +%s.%N; }
pct() { python3 -c "print(round(100 * ($2 - $1) / $TICK / ($4 - $3)))"; } # TICKS0 TICKS1 T0 T1

# measure WINDOW [LEFT RIGHT] -> "drawing drawing_X after after_X drawing_seconds" for the program in $APP
measure() {
    local win="$1" a0 a1 a2 x0 x1 x2 t0 t1 t2
    a0="$(ticks_of "/proc/$APP/stat")"; x0="$(ticks_of "/proc/$XVFB/stat")"; t0="$(now)"
    zigzag "$@"
    a1="$(ticks_of "/proc/$APP/stat")"; x1="$(ticks_of "/proc/$XVFB/stat")"; t1="$(now)"
    sleep "$SECONDS_AFTER"
    a2="$(ticks_of "/proc/$APP/stat")"; x2="$(ticks_of "/proc/$XVFB/stat")"; t2="$(now)"
    echo "$(pct "$a0" "$a1" "$t0" "$t1") $(pct "$x0" "$x1" "$t0" "$t1") $(pct "$a1" "$a2" "$t1" "$t2") $(pct "$x1" "$x2" "$t1" "$t2") $(python3 -c "print(round($t1 - $t0, 1))")"
}

start_display
# Glimmer's window is the device screen fitted to the display; Tux Paint gets a window of the same size.
RESULTS="$(mktemp)"
for round in $(seq "$ROUNDS"); do
    start_blank_glimmer "$BUILD/glimmer" --mute
    read -r gd gdx ga gax gs <<<"$(measure "$WIN")"
    stop_program

    start_tuxpaint "$GEOMETRY"
    # Its canvas lies between the tool bars: the zigzag keeps to device columns 140 to 940 there.
    read -r td tdx ta tax ts <<<"$(measure "$WIN" 140 940)"
    stop_program
    rm -rf "$TUX_HOME"

    printf 'round %d: drawing (%s s / %s s) glimmer %3d %% (X %3d %%)  tuxpaint %3d %% (X %3d %%) | after %s s: glimmer animating %3d %% (X %3d %%)  tuxpaint still %3d %% (X %3d %%)\n' \
        "$round" "$gs" "$ts" "$gd" "$gdx" "$td" "$tdx" "$SECONDS_AFTER" "$ga" "$gax" "$ta" "$tax"
    echo "$gd $gdx $td $tdx $ga $gax $ta $tax" >>"$RESULTS"
done

python3 - "$RESULTS" "$GEOMETRY" <<'PY'
import statistics, sys
rows = [list(map(float, line.split())) for line in open(sys.argv[1]) if line.strip()]
names = ["glimmer drawing", "  X server", "tuxpaint drawing", "  X server", "glimmer animating", "  X server",
         "tuxpaint still", "  X server"]
print(f"in percent of one core, {len(rows)} rounds, windows of {sys.argv[2]}:")
for i, name in enumerate(names):
    v = [r[i] for r in rows]
    print(f"  {name:<18} median {statistics.median(v):4.0f} %  (min {min(v):.0f}, max {max(v):.0f})")
PY
rm -f "$RESULTS"
