#!/usr/bin/env bash
# Runs a command (a test or benchmark script that starts the app, and everything it starts) under strace and fails
# when any process of it connects or sends to an address past loopback: the suite and the benchmarks talk only to
# this machine. A Unix socket, netlink and a loopback address are this machine; a name server is not.
# Usage: loopback_only.sh COMMAND [ARGS...]
set -euo pipefail
fail() { echo "loopback only: $*" >&2; exit 1; }
command -v strace > /dev/null || fail "strace is missing (scripts/setup installs it)"
[ "$#" -gt 0 ] || fail "no command given"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The leak checker cannot run under ptrace; leaks are the rest of the suite's business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
status=0
strace -f -qq -e trace=connect,sendto,sendmsg,sendmmsg -e signal=none -o "$work/trace" "$@" || status=$?
[ "$status" -eq 0 ] || fail "the command failed (status $status): $*"
python3 - "$work/trace" <<'PY' || exit 1
import ipaddress, re, sys

def loopback(text):
    try:
        a = ipaddress.ip_address(text)
    except ValueError:
        return False
    if a.version == 6 and a.ipv4_mapped:
        a = a.ipv4_mapped
    return a.is_loopback or a.is_unspecified

family = re.compile(r"sa_family=(AF_INET6?)\b")
v4 = re.compile(r'inet_addr\("([^"]*)"\)')
v6 = re.compile(r'inet_pton\(AF_INET6, "([^"]*)"')
outside = []
seen = 0
for line in open(sys.argv[1], errors="replace"):
    if not family.search(line):
        continue
    seen += 1
    addrs = v4.findall(line) + v6.findall(line)
    if not addrs or not all(loopback(a) for a in addrs):
        outside.append(line.strip())
for line in outside[:20]:
    print("past loopback: " + line, file=sys.stderr)
if outside:
    sys.exit(1)
print(f"loopback only: ok ({seen} internet-family calls, all to loopback)")
PY
