#!/usr/bin/env bash
# Signals scripts/virtual-desktop.sh alone while its command runs, and checks that nothing of the
# run is left: not its X server, not the command, not the process the command started, not its
# folder; and that the script ended by the signal.
#
#   virtual-desktop-signals.sh <TERM|INT|HUP|KILL> <ends|held>
#
# With "ends" the command and its child each note the signal and end; with "held" the command
# notes it and goes on, so only the kill after the script's wait ends it. KILL goes to the
# script's process group, as timeout's does: the script's own, as it runs as a job here, the
# server and the command being in groups of their own. It leaves the script nothing to do: the
# server, the command and its child are to end by themselves as it goes, none of them noting a
# signal, and its folder stays (the test removes it with its own). The scratch folder is made in
# the working folder and removed.
set -uo pipefail

signal=${1:?signal}
mode=${2:?ends or held}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(pwd)/virtual-desktop-$signal-$mode
rm -rf "$scratch"
mkdir -p "$scratch/tmp"
command -v Xvfb >/dev/null || { echo "virtual-desktop-signals: Xvfb is missing (scripts/install-deps.sh)"; exit 1; }

script=
watched=() # "pid name": the run's processes, to be gone at the end
# Whether the process runs (a zombie has ended) as the program it was noted as.
alive() {
    local stat args
    stat=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [[ $stat != Z* ]] || return 1
    args=$(ps -o args= -p "$1" 2>/dev/null)
    [[ $args == *"$2"* ]]
}
# The run's other processes, as the script's own subshells: each names the scratch folder (given
# to awk through its environment, so as not to name it in its own arguments).
named() {
    ps -eo pid=,stat=,args= |
        folder=$scratch/ awk '$2 !~ /^Z/ && index($0, ENVIRON["folder"]) { print $1 }'
}
# Prints what of the run is left running, if anything.
left() {
    local entry pids
    pids=$({
        for entry in "${watched[@]}"; do
            # shellcheck disable=SC2086 # pid and name
            ! alive $entry || echo "${entry%% *}"
        done
        named
    } | sort -un | paste -sd,)
    [ -z "$pids" ] || ps -o pid=,args= -p "$pids"
}
finish() {
    local entry pid
    [ -z "$script" ] || kill -s KILL "$script" 2>/dev/null
    for entry in "${watched[@]}"; do
        # shellcheck disable=SC2086 # pid and name
        ! alive $entry || kill -s KILL "${entry%% *}"
    done
    for pid in $(named); do kill -s KILL "$pid" 2>/dev/null; done
    # This takes the script's folder in scratch/tmp along: a KILLed script cannot remove it.
    rm -rf "$scratch"
}
trap finish EXIT
fail() {
    echo "virtual-desktop-signals ($signal, $mode): $*"
    exit 1
}

# The command, and with "ends" its child: each notes its pid in started, and each signal it gets
# as "<name> <signal>" in signals. Their sleeps take INT and HUP as a terminal's programs do, not
# ignored as bash leaves them in a background process.
cat >"$scratch/waiter" <<WAITER
#!/usr/bin/env bash
name=\$1
for s in TERM INT HUP; do
    trap "echo \"\$name \$s\" >>'$scratch/signals'; [ $mode = held ] || exit 0" \$s
done
if [ \$name = command ] && [ $mode = ends ]; then
    env --default-signal=INT,HUP "\$0" child &
fi
echo "\$\$ \$0 \$name" >>'$scratch/started'
while :; do
    env --default-signal=INT,HUP sleep 1 &
    wait \$!
done
WAITER
chmod +x "$scratch/waiter"
: >"$scratch/signals"
: >"$scratch/started"

# Started as a job, so that INT is not ignored in it as in a background process of a script.
set -m
TMPDIR=$scratch/tmp env --default-signal=INT,HUP "$source_dir/scripts/virtual-desktop.sh" 320x240x24 \
    "$scratch/waiter" command &
script=$!
set +m
processes=$([ "$mode" = ends ] && echo 2 || echo 1)
for _ in $(seq 400); do
    [ "$(wc -l <"$scratch/started")" -lt "$processes" ] || break
    kill -0 "$script" 2>/dev/null || fail "the script ended before its command started"
    sleep 0.05
done
[ "$(wc -l <"$scratch/started")" -ge "$processes" ] || fail "the command did not start in 20 s"
while read -r pid path name; do watched+=("$pid $path $name"); done <"$scratch/started"
server=$(ps -o pid=,comm= --ppid "$script" | awk '$2 == "Xvfb" { print $1 }')
[ -n "$server" ] || fail "no X server started by the script"
watched+=("$server Xvfb")

if [ "$signal" = KILL ]; then kill -s KILL -- "-$script"; else kill -s "$signal" "$script"; fi
# The script's own waits are 10 s for the command and 5 s for the server; KILL ends it at once
# (and bash's note that its job was "Killed" is kept out of the output).
{
    for _ in $(seq 400); do
        kill -0 "$script" || break
        sleep 0.05
    done
    kill -0 "$script" && fail "the script had not ended 20 s after $signal"
    wait "$script"
    status=$?
} 2>/dev/null
script=
signalled=$((128 + $(kill -l "$signal")))
[ "$status" -eq "$signalled" ] || fail "the script ended with status $status, not $signalled"

expected="command $signal"
[ "$mode" = ends ] && expected="child $signal, command $signal"
[ "$signal" = KILL ] && expected=
got=$(sort "$scratch/signals" | paste -sd, | sed 's/,/, /g')
[ "$got" = "$expected" ] || fail "the signals noted were \"$got\", not \"$expected\""
# The script waits for the others to end before it ends by TERM, INT or HUP; after its KILL they
# end as it goes, within moments: 10 s is plenty.
if [ "$signal" = KILL ]; then
    for _ in $(seq 50); do
        [ -n "$(left)" ] || break
        sleep 0.2
    done
fi
leftover=$(left)
[ -z "$leftover" ] || fail "left running: $leftover"
if [ "$signal" != KILL ]; then
    [ -z "$(ls -A "$scratch/tmp")" ] || fail "left its folder: $(ls -A "$scratch/tmp")"
fi
echo "virtual-desktop-signals ($signal, $mode): nothing left, status $status"
