#!/usr/bin/env bash
# What the desktop app costs the machine while a child draws and while the glow animates, read from /proc: the
# whole process and each of its threads, in percent of one core, per second of wall time.
#   [ZIGZAGS=N] bench/desktop_cpu.sh [BUILD_DIR] [SECONDS] [-- OTHER_PROGRAM ARGS...]
# Under Xvfb: the app starts on the main screen, one finger zigzags over the whole canvas (measured as "drawing";
# ZIGZAGS=N draws N of them one after the other, e.g. 8 for a full canvas), then the canvas animates for SECONDS
# (default 10, measured as "animating"). After `--`, another drawing program
# is measured the same way in the same run (its window gets the same zigzag), for a side-by-side figure.
# Pin it with taskset to measure on fewer cores, e.g. `taskset -c 0,1 bench/desktop_cpu.sh build`.
set -euo pipefail
BUILD="${1:-build}"
SECONDS_ANIMATING="${2:-10}"
OTHER=()
if [[ "${3:-}" == "--" ]]; then OTHER=("${@:4}"); fi
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/desktop_session.sh
source "$HERE/desktop_session.sh"

snapshot() { # PID -> lines "TID NAME TICKS", and "total TICKS"
    local pid="$1" t
    for t in /proc/"$pid"/task/*; do
        [[ -r "$t/stat" ]] || continue
        echo "$(basename "$t") $(cat "$t/comm" 2>/dev/null | tr ' ' '_') $(ticks_of "$t/stat")"
    done
    echo "total - $(ticks_of /proc/"$pid"/stat)"
}
# Prints the CPU between two snapshots: the process, then the threads grouped by name.
report() { # LABEL BEFORE AFTER SECONDS
    python3 - "$@" "$TICK" <<'PY'
import re, sys
label, before, after, seconds, tick = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5])
def read(text):
    out = {}
    for line in text.strip().splitlines():
        tid, name, t = line.split()
        out[tid] = (name, float(t))
    return out
b, a = read(before), read(after)
pct = lambda ticks: 100.0 * ticks / tick / seconds
total = a["total"][1] - b.get("total", ("", 0.0))[1]
print(f"{label}: process {pct(total):.1f} % of a core over {seconds:.1f} s")
groups = {}
for tid, (name, t) in a.items():
    if tid == "total":
        continue
    name = re.sub(r"[-:$#]*\d+$", "", name)  # numbered threads of one kind (llvmpipe-0, -1, ...) together
    groups.setdefault(name, [0, 0.0])
    groups[name][0] += 1
    groups[name][1] += t - b.get(tid, (name, 0.0))[1]
for name, (count, ticks) in sorted(groups.items(), key=lambda g: -g[1][1]):
    print(f"  {name:<16} {count:>2} thread(s) {pct(ticks):6.1f} %")
PY
}

# The X server's share: what it spends putting the window's pixels on its screen is part of what showing costs.
server_ticks() { ticks_of /proc/"$XVFB"/stat; }
server_report() { # LABEL BEFORE AFTER SECONDS
    echo "  (X server: $(python3 -c "import sys; print(round(100 * ($3 - $2) / $TICK / $4, 1))") % of a core)"
}

measure() { # LABEL PID WINDOW
    local label="$1" pid="$2" win="$3" before after t0 t1 s0 s1
    before="$(snapshot "$pid")"; s0="$(server_ticks)"; t0="$(date +%s.%N)"
    for _ in $(seq "${ZIGZAGS:-1}"); do zigzag "$win"; done
    after="$(snapshot "$pid")"; s1="$(server_ticks)"; t1="$(date +%s.%N)"
    report "$label drawing" "$before" "$after" "$(python3 -c "print($t1 - $t0)")"
    server_report "$label" "$s0" "$s1" "$(python3 -c "print($t1 - $t0)")"
    before="$after"; s0="$s1"; t0="$t1"
    sleep "$SECONDS_ANIMATING"
    after="$(snapshot "$pid")"; s1="$(server_ticks)"; t1="$(date +%s.%N)"
    report "$label animating" "$before" "$after" "$(python3 -c "print($t1 - $t0)")"
    server_report "$label" "$s0" "$s1" "$(python3 -c "print($t1 - $t0)")"
}

start_display
start_app "$BUILD/glimmer" --ads test --mute
WIN="$(wait_for_window '^Glimmer')"
sleep 5 # the splash, then the main screen with every brush loaded
measure glimmer "$APP" "$WIN"
stop_app

if [[ ${#OTHER[@]} -gt 0 ]]; then
    OTHER_STORAGE="$(mktemp -d)"
    HOME="$OTHER_STORAGE" start_app "${OTHER[@]}"
    WIN="$(wait_for_pid_window "$APP")"
    sleep 5
    measure "$(basename "${OTHER[0]}")" "$APP" "$WIN"
    stop_app
    rm -rf "$OTHER_STORAGE"
fi
