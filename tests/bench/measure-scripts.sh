#!/usr/bin/env bash
# The measuring scripts (bench/game/measure.sh, bench/frames/measure.sh) run on build folders of
# stand-ins: programs that note which build they belong to and measure nothing real, so that what
# is checked is the scripts' own work, not the machine's speed.
#
#   measure-scripts.sh <case>
#
# Cases:
#   frames-order        two builds, two runs: the builds go A B in the first run and B A in the
#                       second, and the table gives both
#   frames-no-archive   a build without game/main.pak: the script fails at once, naming the build
#                       and the archive, and runs nothing
#   frames-nothing      a journey that measured no frame (the program's own error, a crash, an
#                       exit without a journey): the script fails naming the build and the reason
#   game-order          two builds, two runs: the games go A B in the first run and B A in the
#                       second, and the summary says so
#   game-no-archive     as frames-no-archive, for the game's script
#   game-nothing        a game that ends at once: the script fails naming the build, the case
#                       and the reason
#   game-held           a game that does not end when asked (as one waiting for the answer to a
#                       message box): the script kills it and goes on
#
# Needs Xvfb, xdotool and ImageMagick (scripts/install-deps.sh); the scratch folder is made in
# the working folder and removed.
set -uo pipefail

case_name=${1:?case}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(pwd)/measure-scripts-$case_name
rm -rf "$scratch"
mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
record=$scratch/record # the stand-ins append their build's name, one line a start
export KAVO_STAND_IN_RECORD=$record
: >"$record"

for tool in Xvfb xdotool import compare display; do
    command -v "$tool" >/dev/null || { echo "measure-scripts: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

fail() {
    echo "measure-scripts ($case_name): $*"
    exit 1
}
# Fails unless the file holds the text.
holds() {
    grep -qF -- "$2" "$1" || { echo "--- $1:"; cat "$1"; fail "no \"$2\" in ${1##*/}"; }
}
# Fails unless the stand-ins started in this order (build names, blank-separated).
startedInOrder() {
    local got
    got=$(tr '\n' ' ' <"$record" | sed 's/ $//')
    [ "$got" = "$1" ] || fail "the builds started in the order \"$got\", not \"$1\""
}

# A build folder of stand-ins named $1, with the data archive unless $2 is "no-archive".
standInBuild() {
    local build=$scratch/$1
    mkdir -p "$build/game" "$build/tools" "$build/bench"
    [ "${2:-}" = no-archive ] || echo "archive" >"$build/game/main.pak"
    printf '#!/bin/sh\nexit 0\n' >"$build/tools/kavoreg"
    printf '#!/bin/sh\nexit 0\n' >"$build/bench/kavo_static_picture"
    chmod +x "$build/tools/kavoreg" "$build/bench/kavo_static_picture"
}

# The frame journeys' program: notes its build, then does what $2 says: "journey" prints a whole
# journey of 100 draws, the longest $3 ms, "error" the benchmark's error of a program without its
# data, "crash" ends by a segmentation fault, "nothing" ends at once without a word.
standInFrames() {
    local program=$scratch/$1/bench/kavo_frames
    cat >"$program" <<EOF
#!/usr/bin/env bash
echo $1 >>"\$KAVO_STAND_IN_RECORD"
case $2 in
journey) printf 'part\tchain\twindow\twhole journey\t${3:-}\t5.0\t3.0\t1\t0\t100\t0\n' ;;
error) echo "BM_Chain/1/iterations:1 ERROR OCCURRED: 'no game data beside the program'" ;;
crash) ulimit -c 0; kill -SEGV \$\$ ;;
nothing) ;;
esac
EOF
    chmod +x "$program"
}

# The game: notes its build and, with "window", says which road its display took and shows a
# window named as the game's until it is ended; with "held" the same, but deaf to TERM; with
# "nothing" it ends at once.
standInGame() {
    local program=$scratch/$1/game/orlavintide
    cat >"$program" <<EOF
#!/usr/bin/env bash
echo $1 >>"\$KAVO_STAND_IN_RECORD"
[ $2 = nothing ] && exit 0
[ $2 = held ] && trap '' TERM
echo "Display: drawing through surfaces, shown through the window's surface, 800 x 600 in a window" >&2
exec display -title "Orlavintide stand-in" -size 800x600 xc:gray
EOF
    chmod +x "$program"
}

frames() { "$source_dir/bench/frames/measure.sh" -n "$1" -j chain -s window "${@:2}" </dev/null >"$scratch/out" 2>"$scratch/err"; }
# The game's script, quickly: no load or settle time, a second a case; failed when it has not
# ended within 60 s.
game() {
    local status=0
    KAVO_LOAD_SECONDS=0 KAVO_SETTLE_SECONDS=0 KAVO_MEASURE_SECONDS=1 timeout -k 5 60 \
        "$source_dir/bench/game/measure.sh" -n "$1" -s window -p title "${@:2}" </dev/null >"$scratch/out" 2>"$scratch/err" ||
        status=$?
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        cat "$scratch/err"
        fail "the script had not ended after 60 s"
    fi
    return "$status"
}

case $case_name in
frames-order)
    standInBuild A && standInFrames A journey 20.5
    standInBuild B && standInFrames B journey 30.5
    frames 2 "$scratch/A" "$scratch/B" || { cat "$scratch/err"; fail "the script failed"; }
    startedInOrder "A B B A"
    holds "$scratch/out" "| chain | window | whole journey | A | 20.5 | 5 | 3 | 1 | 0 | 0 |"
    holds "$scratch/out" "| chain | window | whole journey | B | 30.5 | 5 | 3 | 1 | 0 | 0 |"
    ;;
frames-no-archive)
    standInBuild A && standInFrames A journey 20.5
    standInBuild B no-archive && standInFrames B journey 30.5
    frames 1 "$scratch/A" "$scratch/B" && fail "the script succeeded"
    holds "$scratch/err" "build $scratch/B has no game data: $scratch/B/game/main.pak is missing"
    startedInOrder ""
    ;;
frames-nothing)
    # What each way of measuring nothing is reported as.
    while IFS='|' read -r how why; do
        rm -rf "$scratch/A" && : >"$record"
        standInBuild A && standInFrames A "$how"
        frames 1 "$scratch/A" && fail "the script succeeded on a journey that ended with \"$how\""
        holds "$scratch/err" "run 1, chain, window, build A ($scratch/A): no frame measured: $why"
        holds "$scratch/err" "its output: $scratch/A/measure-frames/A-1-chain-window.log"
        [ -s "$scratch/out" ] && { cat "$scratch/out"; fail "a table of nothing (\"$how\")"; }
        startedInOrder "A"
    done <<'CASES'
error|no game data beside the program
crash|the program ended with status 139
nothing|the program ended without a journey
CASES
    # A journey measured beside one that was not: the table of the one, and a failure.
    rm -rf "$scratch/A" && : >"$record"
    standInBuild A && standInFrames A journey 20.5
    standInBuild B && standInFrames B nothing
    frames 1 "$scratch/A" "$scratch/B" && fail "the script succeeded with build B's journey unmeasured"
    holds "$scratch/out" "| chain | window | whole journey | A | 20.5 | 5.0 | 3.0 | 1 | 0 | 0 |"
    holds "$scratch/err" "run 1, chain, window, build B ($scratch/B): no frame measured"
    ;;
game-order)
    standInBuild A && standInGame A window
    standInBuild B && standInGame B window
    game 2 "$scratch/A" "$scratch/B" || { cat "$scratch/err"; fail "the script failed"; }
    startedInOrder "A B B A"
    holds "$scratch/out" "Two builds in pairs, A then B in odd runs and B then A in even ones"
    ;;
game-no-archive)
    standInBuild A && standInGame A window
    standInBuild B no-archive && standInGame B window
    game 1 "$scratch/A" "$scratch/B" && fail "the script succeeded"
    holds "$scratch/err" "build $scratch/B has no game data: $scratch/B/game/main.pak is missing"
    startedInOrder ""
    ;;
game-nothing)
    standInBuild A && standInGame A nothing
    game 1 "$scratch/A" && fail "the script succeeded on a game that ended at once"
    holds "$scratch/err" "build $scratch/A, window, run 1, title: no window showed"
    startedInOrder "A"
    ;;
game-held)
    standInBuild A && standInGame A held
    game 1 "$scratch/A" || { cat "$scratch/err"; fail "the script failed"; }
    holds "$scratch/err" "had not ended 10 s after TERM: killed, with the processes it started"
    holds "$scratch/out" "| title, loaded, untouched |"
    ;;
*)
    fail "no such case"
    ;;
esac
echo "measure-scripts ($case_name): passed"
