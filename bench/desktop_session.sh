# Shared by the desktop benchmarks (sourced): a private Xvfb display, the app started on it with a language already
# chosen, its window found, a finger's zigzag over the whole canvas, and everything cleaned up at exit.
DISPLAY_NUM=":$((90 + RANDOM % 100))"
STORAGE="$(mktemp -d)"
# A language already chosen, so that the session starts on the main screen.
printf 'en,Droid Sans Fallback,true' >"$STORAGE/lang.txt"
XVFB=
APP=
cleanup() {
    [[ -n "$APP" ]] && kill "$APP" 2>/dev/null || true
    [[ -n "$XVFB" ]] && kill "$XVFB" 2>/dev/null || true
    rm -rf "$STORAGE"
}
trap cleanup EXIT

TICK="$(getconf CLK_TCK)"
# utime + stime, in clock ticks, of a /proc stat file (the fields after the command name, which may hold spaces).
ticks_of() { sed 's/^.*) //' "$1" 2>/dev/null | awk '{print $12 + $13}'; }

# The desktop's size (GLIMMER_XVFB_SCREEN, default 1200x2000): the window opens as the device screen scaled to fit it,
# e.g. 559x994 on a 1920x1080 desktop.
start_display() {
    Xvfb "$DISPLAY_NUM" -screen 0 "${GLIMMER_XVFB_SCREEN:-1200x2000}x24" -nolisten tcp >/dev/null 2>&1 &
    XVFB=$!
    export DISPLAY="$DISPLAY_NUM"
    for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
}

# Every server the app would ask lies on a loopback port (loopback.ini), so a benchmark sends nothing past this
# machine, not even a question to the name server for the app's hosts.
LOOPBACK_CONFIG="$(dirname "${BASH_SOURCE[0]}")/loopback.ini"
# start_app PROGRAM ARGS...: the app gets the private storage folder and the loopback servers; another program is
# started as given.
start_app() {
    if [[ "$(basename "$1")" == glimmer ]]; then
        "$1" --storage "$STORAGE" --config "$LOOPBACK_CONFIG" "${@:2}" >/dev/null 2>&1 &
    else
        "$@" >/dev/null 2>&1 &
    fi
    APP=$!
}

stop_app() {
    kill -TERM "$APP" 2>/dev/null || true
    wait "$APP" 2>/dev/null || true
    APP=
}

# Tux Paint quits only after asking whether to keep the picture: a program that does not end on TERM is killed.
stop_program() {
    kill -TERM "$APP" 2>/dev/null || true
    for _ in $(seq 20); do kill -0 "$APP" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$APP" 2>/dev/null || true
    wait "$APP" 2>/dev/null || true
    APP=
}

# start_blank_glimmer GLIMMER ARGS...: the app on a blank canvas (the picture kept from an earlier run let go), its
# window in WIN and the window's size in GEOMETRY, once the main screen has every brush loaded.
start_blank_glimmer() {
    local X Y WIDTH HEIGHT SCREEN WINDOW
    find "$STORAGE" -mindepth 1 ! -name lang.txt -delete
    start_app "$@"
    WIN="$(wait_for_window '^Glimmer')"
    eval "$(xdotool getwindowgeometry --shell "$WIN")"
    GEOMETRY="${WIDTH}x${HEIGHT}"
    sleep 5 # the splash, then the main screen
}

# start_tuxpaint GEOMETRY: Tux Paint in a window of that size with a home of its own (TUX_HOME), its window in WIN,
# once its tools show. No stamps: loading them takes many seconds and a stroke does not use them. No sound, as
# Glimmer's --mute.
start_tuxpaint() {
    TUX_HOME="$(mktemp -d)"
    HOME="$TUX_HOME" start_app tuxpaint --windowed "--$1" --nosound --nostamps --nolockfile --startblank \
        --noautosave --nosysconfig
    WIN="$(wait_for_pid_window "$APP")"
    sleep 8 # its title screen, then the tools
}

# poll_window TRIES COMMAND...: runs COMMAND every 0.1 s until it prints a window id, and prints it.
poll_window() {
    local tries="$1" win=
    shift
    for _ in $(seq "$tries"); do
        win="$("$@" 2>/dev/null || true)"
        [[ -n "$win" ]] && break
        sleep 0.1
    done
    [[ -n "$win" ]] || { echo "the window did not show" >&2; exit 1; }
    echo "$win"
}
first_named() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
last_of_pid() { xdotool search --onlyvisible --pid "$1" | tail -1; }
wait_for_window() { poll_window 100 first_named "$1"; }       # NAME_PATTERN -> window id
wait_for_pid_window() { poll_window 200 last_of_pid "$1"; }   # PID -> its largest visible window

# The window shows the 1080x1920 device screen letterboxed. One xdotool run presses, zigzags over the whole canvas
# (device rows 260 to 1360) in many moves about 60 per second, and releases. Another program's canvas may lie
# elsewhere in its window: LEFT and RIGHT (device columns, default 60 and 1020) narrow the zigzag to it, in as many
# moves.
zigzag() { # WINDOW [LEFT RIGHT]
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    # shellcheck disable=SC2046
    xdotool $(python3 - "$X" "$Y" "$WIDTH" "$HEIGHT" "${2:-60}" "${3:-1020}" <<'PY'
import sys
x0, y0, w, h, left, right = map(int, sys.argv[1:])
s = min(w / 1080, h / 1920)
ox, oy = x0 + (w - 1080 * s) / 2, y0 + (h - 1920 * s) / 2
at = lambda x, y: f"{int(ox + x * s)} {int(oy + y * s)}"
columns = [left + (right - left) * k / 48 for k in range(49)]
steps = [f"mousemove {at(left, 260)} mousedown 1"]
for row in range(12):
    for x in columns if row % 2 == 0 else reversed(columns):
        steps.append(f"mousemove {at(x, 260 + row * 100)} sleep 0.016")
steps.append("mouseup 1")
print(" ".join(steps))
PY
)
}
