#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (Xvfb), the display's number chosen by the
# server itself (-displayfd) as it takes it: servers started at once never share a number, as
# two xvfb-run -a can (each finds a free number first and starts its server after), and then the
# loser's programs knock at the winner's server. The server keeps going when its last client
# leaves (-noreset): one that starts afresh then refuses a program that comes in at that moment,
# as a test's next start of the game after it closed the last.
#
#   scripts/virtual-desktop.sh <width>x<height>x<depth> <command> [arguments...]
#
# KAVO_XVFB_OPTIONS adds options of the server's own ("-extension MIT-SHM": a server without
# shared memory).
# Ends with the command's status; fails when Xvfb is missing or does not start.
set -uo pipefail
screen=$1
shift
command -v Xvfb >/dev/null || { echo "virtual-desktop: Xvfb is missing (scripts/install-deps.sh)" >&2; exit 1; }
scratch=$(mktemp -d)
# shellcheck disable=SC2086 # the options are words
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset ${KAVO_XVFB_OPTIONS:-} 3>"$scratch/display" 2>"$scratch/log" &
server=$!
stop() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$scratch"
}
# The server writes the number and a newline once it takes connections.
number=
for _ in $(seq 400); do
    if [ "$(wc -l <"$scratch/display")" -ge 1 ]; then
        number=$(head -n 1 "$scratch/display")
        break
    fi
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [ -z "$number" ]; then
    echo "virtual-desktop: the X server did not start: $(tail -n 3 "$scratch/log")" >&2
    stop
    exit 1
fi
DISPLAY=:$number "$@"
status=$?
stop
exit "$status"
