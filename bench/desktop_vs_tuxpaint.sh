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

# Tux Paint quits only after asking whether to keep the picture: a program that does not end on TERM is killed.
stop_program() {
    kill -TERM "$APP" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$APP" 2>/dev/null || true
    wait "$APP" 2>/dev/null || true
    APP=
}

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
GEOMETRY=
RESULTS="$(mktemp)"
for round in $(seq "$ROUNDS"); do
    # Each round starts from a blank canvas: the picture kept from the last one is let go.
    find "$STORAGE" -mindepth 1 ! -name lang.txt -delete
    start_app "$BUILD/glimmer" --mute
    WIN="$(wait_for_window '^Glimmer')"
    if [[ -z "$GEOMETRY" ]]; then
        eval "$(xdotool getwindowgeometry --shell "$WIN")"
        GEOMETRY="${WIDTH}x${HEIGHT}"
    fi
    sleep 5 # the splash, then the main screen with every brush loaded
    read -r gd gdx ga gax gs <<<"$(measure "$WIN")"
    stop_program

    TUX_HOME="$(mktemp -d)"
    # No stamps: loading them takes many seconds and the zigzag does not use them. No sound, as Glimmer's --mute.
    HOME="$TUX_HOME" start_app tuxpaint --windowed "--$GEOMETRY" --nosound --nostamps --nolockfile --startblank \
        --noautosave --nosysconfig
    WIN="$(wait_for_pid_window "$APP")"
    sleep 8 # its title screen, then the tools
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
