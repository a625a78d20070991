#!/usr/bin/env bash
# The manual page is written by hand; this keeps it whole: every option and every script command that
# glimmer --help lists is described in it, it has the sections a user looks for, it carries none of the command-line
# parser's type tags, and groff reads it without a warning.
# Usage: manpage_test.sh BUILD_DIR
set -euo pipefail
build="$1"
page="$build/packaging/glimmer.1"
fail() { echo "manual page test: $*" >&2; exit 1; }
# A cross build's programs run under its emulator (GLIMMER_EMULATOR, set by its CTest: tests/CMakeLists.txt).
read -r -a emulator <<< "${GLIMMER_EMULATOR:-}"
[ -s "$page" ] || fail "no $page"
[ -s "$page.gz" ] && gzip -t "$page.gz" || fail "no compressed $page.gz"

help="$("${emulator[@]}" "$build/glimmer" --help)"
# The page as text: roff's escaped hyphens as plain ones, font changes dropped.
text="$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$page")"
missing=""
for opt in $(grep -oE -- '--[a-z][a-z-]*' <<< "$help" | sort -u); do
  grep -qE -- "(^|[^a-z-])$opt([^a-z-]|$)" <<< "$text" || missing+=" $opt"
done
commands="$(sed -n '/^Headless script commands/,$p' <<< "$help" | sed -n '2,/^  [a-z]* FILE writes/p' | head -n -1 \
            | tr ',' '\n' | awk '{print $1}' | sort -u)"
[ -n "$commands" ] || fail "--help lists no script commands"
# Each command is the tag of an entry (a .B line) in the SCRIPT COMMANDS section.
tags="$(sed -n '/^\.SH SCRIPT COMMANDS/,/^\.SH [A-Z]/p' <<< "$text" | grep -E '^\.B')"
for cmd in $commands; do
  grep -qE "(^\.[BIR]+|[ \"])$cmd([ \",]|$)" <<< "$tags" || missing+=" $cmd"
done
[ -z "$missing" ] || fail "not described:$missing"

for section in SYNOPSIS DESCRIPTION OPTIONS KEYS "SCRIPT COMMANDS" FILES ENVIRONMENT EXAMPLES; do
  grep -q "^\.SH \"\?$section\"\?$" "$page" || fail "no $section section"
done
! grep -nE 'TEXT:|FLOAT:|INT:|\{test,none\}' "$page" || fail "type tags of the option parser"
if command -v groff > /dev/null; then
  warnings="$(groff -man -ww -z -Tutf8 "$page" 2>&1)"
  [ -z "$warnings" ] || fail "groff: $warnings"
fi
echo "manual page test: ok"
