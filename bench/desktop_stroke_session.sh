#!/usr/bin/env bash
# The desktop app as a child uses it, measured by the app itself: under Xvfb, one finger presses, draws across the
# whole canvas in many moves, lifts, and the canvas animates for 10 s. Prints the app's --frame-stats summary.
#   bench/desktop_stroke_session.sh [BUILD_DIR] [THREADS] [STATS_FILE]
# Needs Xvfb and xdotool (scripts/setup installs both). Run it on a quiet machine; pin it with taskset to compare.
set -euo pipefail
BUILD="${1:-build}"
THREADS="${2:-4}"
STATS="${3:-$(mktemp --suffix=.tsv)}"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/desktop_session.sh
source "$HERE/desktop_session.sh"

start_display
start_app "$BUILD/glimmer" --ads test --threads "$THREADS" --mute --frame-stats "$STATS"
WIN="$(wait_for_window '^Glimmer')"
sleep 5 # the splash, then the main screen with every brush loaded
zigzag "$WIN"
sleep 10 # everything drawn animates
stop_app
grep '^#' "$STATS"
