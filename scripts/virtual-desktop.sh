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
# Ends with the command's status; fails when Xvfb is missing or does not start. On TERM, INT or
# HUP it passes the signal to the command and the processes it started, kills those left 10 s
# later, ends the server, removes its folder and ends by the signal (status 128 + its number).
# KILLed, it takes the server, the command and the processes it started along; its folder stays.
# The server and the command run in process groups of their own, so the command cannot read from
# a terminal: its input is /dev/null there.
set -uo pipefail
screen=$1
shift
command -v Xvfb >/dev/null || { echo "virtual-desktop: Xvfb is missing (scripts/install-deps.sh)" >&2; exit 1; }
scratch=$(mktemp -d)
server=
program=
warden=

# Sends the signal to a process group, then KILL to what is left of it the given seconds later.
endGroup() { # group signal seconds what
    kill -s "$2" -- "-$1" 2>/dev/null || return 0
    for _ in $(seq $(($3 * 20))); do
        kill -0 -- "-$1" 2>/dev/null || return 0
        sleep 0.05
    done
    echo "virtual-desktop: $4 had not ended $3 s after $2: killed" >&2
    kill -s KILL -- "-$1" 2>/dev/null
}
stop() {
    [ -z "$warden" ] || { echo >&"$alive"; wait "$warden"; } 2>/dev/null
    [ -z "$server" ] || endGroup "$server" TERM 5 "the X server"
    wait "$server" 2>/dev/null
    rm -rf "$scratch"
}
# shellcheck disable=SC2317 # reached from the traps below
ended() { # signal
    trap '' TERM INT HUP
    # A signal between the command's start and the note of its pid.
    [ -n "$program" ] || [ "$!" = "$server" ] || program=$!
    [ -z "$program" ] || endGroup "$program" "$1" 10 "the command"
    stop
    trap - "$1"
    kill -s "$1" $$
    exit $((128 + $(kill -l "$1")))
}
trap 'ended TERM' TERM
trap 'ended INT' INT
trap 'ended HUP' HUP

: >"$scratch/display" # before the server's start, for the wait below to read
mkfifo "$scratch/alive"
# In a group of its own the server is out of reach of a kill of the script's group (timeout's):
# the kernel ends it as the script ends (--pdeathsig), for a KILL that leaves the script no time.
set -m
# shellcheck disable=SC2086 # the options are words
setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset ${KAVO_XVFB_OPTIONS:-} 3>"$scratch/display" 2>"$scratch/log" &
server=$!
set +m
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
[ ! -t 0 ] || exec </dev/null
set -m
DISPLAY=:$number "$@" &
program=$!
# The warden ends the command's group when the script ends without a word to it (stop's), as by
# KILL: it reads the pipe the script alone holds open, which the kernel closes as the script goes.
# The processes the command started go too, as they do on a signal; a parent-death signal would
# reach the command alone. In a group of its own, the warden outlives a kill of the script's.
exec {alive}<>"$scratch/alive"
{
    exec {alive}>&-
    read -r _ || kill -s KILL -- "-$program"
} <"$scratch/alive" 2>/dev/null &
warden=$!
set +m
# A trapped signal ends the wait at once; ended then ends the script.
wait "$program"
status=$?
stop
exit "$status"
