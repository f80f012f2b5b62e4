#!/usr/bin/env bash
# What the real game costs, still and in use: processor time of all its threads and peak resident
# memory, in a window and full screen, on the software and the 3D road, beside the floor of a
# static picture (bench/floor/StaticPicture.cpp) and beside other tile and arcade games where they
# are installed. docs/performance.md, "The running game".
#
#   bench/game/measure.sh [-n runs] [-s settings] [-p cases] [-a] [-P] [-q] [build folder [second]]
#
# (default: 3 runs of every setting and case, build/default). -p takes a comma-separated list of
# the cases below (the game still passes through the earlier ones of its run, unmeasured); -a is
# the active cases alone in the window setting, -P the peers alone (-a -P: both); -q is a quick
# look: one run, 5 s on each case instead of 10 (KAVO_MEASURE_SECONDS still rules), e.g.
# `bench/game/measure.sh -q -s window -p board` or `bench/game/measure.sh -q -s window -p dialog`.
#
# Two build folders compare their games in pairs, e.g. `bench/game/measure.sh -n 4 -s window,still
# -a build-before build-after`: in every run and setting one build's game and right after it the
# other's, the preset player's and then the new player's, so that both meet the same moments of a
# busy machine; the first build (A) goes first in odd runs and the second (B) in even ones, so
# that neither is always the one that meets the machine as the other left it (an even number of
# runs puts each first as often). The floor (the first build's program) and the peers run once a
# run. Each game cell then reads "A / B (B/A, low-high)": the median of each build, the ratio of
# the medians and the range of each run's pair, B over A of that run. Their screenshots, logs and
# chains go to A/ and B/ under the first build's measure-game/; results.txt ends each game's line
# with its build. A gain is claimed from such pairs, not from two runs apart.
#
# The game runs under a virtual X server of 1280 x 1024 (no GPU) as a player of its own: a
# scratch home and data folder, SDL's dummy audio, and settings preset with kavoreg. Each setting
# of the table is a new game, with a player "Nova" who skips the tutorial (so that neither the
# name dialog nor the tutorial stands in the way), the screen mode, the road and the twinkling
# stars preset; its cases, in the order a run passes through them:
#   title          the title, loaded and untouched
#   menu           the main menu after a click on the title, the mouse resting in an empty corner
#   menu-sweep     the pointer sweeping over the menu's six mode buttons, 60 moves a second: from
#                  the empty space right of the column across a button and back, then the next
#                  button, so that one is entered about every second and planets zoom in and out
#   dialog         the options dialog opened (its button under the menu) and closed (its Done
#                  button) over and over, a click a second
#   board          the board in play, Untimed level 1, after the two moves its first hints ask
#                  for (the first planet, the tutorial skipped), the mouse in a corner
#   board-pointer  the same board, the pointer moving over it 60 times a second in steps of 4 px,
#                  row after row
#   board-moves    moves played one after another, a click every 0.75 s: the two squares of the
#                  hints' column taken in turn, each sliding the pieces between them towards the
#                  empty square (a click the board refuses while pieces still move or explode is
#                  made good by the next one)
# and a second game of the same setting as a new player does (no player preset; the screen mode,
# road and stars still are):
#   typing         the name dialog the menu opens for a new player, letters typed and erased at 4
#                  keys a second (n, o, v, a, then four backspaces)
#   new-board      the board reached as a new player: the name typed, Enter, the first planet,
#                  the tutorial's Let's Play, the two hinted moves; its peak resident memory
# The active cases (menu-sweep to board-moves, typing, new-board) run in the window setting, and
# in any setting when -p names them. The pointer and the keys are driven from outside the game by
# xdotool, a second of the case's chain of moves, clicks and keys at a time, its pauses shortened
# by what the commands took beyond them (its own processor time, like the X server's, is not
# counted); drivers.txt gives the rate each chain kept within the measured window. Three
# screenshots are taken 0.6 s apart at the end of each active case, the driver still running.
#
# With KAVO_MEASURE_PROFILE=1 each case of the game is also profiled over its window with
# perf record (<build folder>/measure-game/<setting>-<run>-<case>.perf.data), for a look at where
# its time goes; the sampling costs time too, so such a run's figures are not for the table.
#
# Each case is measured over $KAVO_MEASURE_SECONDS s (10) after $KAVO_SETTLE_SECONDS s (3) on
# it: the processor time of every thread (nanoseconds, /proc/<pid>/task/*/schedstat; the clock
# ticks of /proc/<pid>/stat when a thread began or ended meanwhile) as a share of one core, and
# VmHWM, the process's peak resident memory so far. Screenshots go to <build folder>/measure-game/
# (look at them); the script checks that the window is there, that the display took the road and
# mode asked for (the line the display writes to stderr), and that each still screen differs from
# the one before. With several runs each cell is the median (and the range of the runs); a cell
# that could not be measured says why.
#
# A build without the game's data (game/main.pak, the target main_pak) stops the script before
# it runs anything: the game would show its error and wait. A case of a build's game or of the
# floor that measured nothing (no window, the program ended, the wrong road, a screen that did
# not change) is named at the end with the reason, and the script then fails (status 1) after
# its tables; a peer that is not installed or showed no window only says so in its cells. A
# program that has not ended 10 s after it was asked to (a game held by a message box) is killed
# with the processes it started.
#
# Settings of the table (-s takes a comma-separated list of their names; default all):
#   window   800 x 600 window, software road (surfaces), stars on
#   3d       the same on the 3D road
#   full     full screen on the 1280 x 1024 desktop, software road, stars on
#   still    800 x 600 window, software road, twinkling stars off: nothing moves unless a
#            screen animates on its own
#   floor    the static picture (bench/floor/StaticPicture.cpp): presented whole 62 times a second
#            through SDL's opengl and software renderers and the window surface without OpenGL,
#            and the window surface as SDL makes it by default (through OpenGL); presented once,
#            then waiting for events, through OpenGL, through the window surface, and on SDL's
#            dummy video driver
#   peers    other games a player could install instead, where installed (command -v, with
#            /usr/games on the path): gweled, swell-foop, ltris, lbreakout2. Each runs on the same
#            virtual desktop with a scratch home (its settings its own), a null ALSA device,
#            SDL's dummy audio, GSettings in memory and no session bus, and is measured still (on
#            its first screen, untouched), in play with the pointer moving over its board 60
#            times a second, and for its peak resident memory. Processor time counts the threads
#            of the process and of the processes it started; the peak is the main process's.
#            Only run and measured: nothing of theirs is read.
#
# The 3D road is asked for with the setting Is3D = 1. A 3D test that refuses the renderer (a
# software rasteriser such as llvmpipe) voids that wish; the setting named by force3d below
# (KAVO_FORCE_3D_SETTING overrides it: a path below the game's key, value name last; empty: none)
# forces the 3D road in spite of it, written as 1 on the 3D road only.
#
# Needs Xvfb, xdotool and ImageMagick (import, compare).
set -euo pipefail

arguments=("$@")
stillCases="title menu board"
activeCases="menu-sweep dialog board-pointer board-moves typing new-board"
presetRun="title menu menu-sweep dialog board board-pointer board-moves" # one game's cases in order
newPlayerRun="typing new-board"
allPeers="gweled swell-foop ltris lbreakout2"

runs=3
settings=
cases=
quick=
onlyActive=
onlyPeers=
while getopts "n:s:p:qaP" option; do
    case $option in
    n) runs=$OPTARG ;;
    s) settings=$OPTARG ;;
    p) cases=$OPTARG ;;
    q) quick=1 ;;
    a) onlyActive=1 ;;
    P) onlyPeers=1 ;;
    *) exit 2 ;;
    esac
done
[ -n "$quick" ] && runs=1
namedCases=$cases # the active cases run in every setting when -p names them
if [ -n "$onlyActive" ] && [ -z "$cases" ]; then cases=${activeCases// /,}; fi
if [ -z "$settings" ]; then
    if [ -n "$onlyActive$onlyPeers" ]; then
        settings=${onlyActive:+window}${onlyActive:+${onlyPeers:+,}}${onlyPeers:+peers}
    else
        settings=window,3d,full,still,floor,peers
    fi
fi
[ -n "$cases" ] || cases=${stillCases// /,},${activeCases// /,}
for case in ${cases//,/ }; do
    [[ " $stillCases $activeCases " == *" $case "* ]] ||
        { echo "measure: no case '$case' ($stillCases $activeCases)" >&2; exit 2; }
done
for setting in ${settings//,/ }; do
    case $setting in window | 3d | full | still | floor | peers) ;;
    *) echo "measure: no setting '$setting' (window, 3d, full, still, floor, peers)" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
[ $# -le 2 ] || { echo "measure: one build folder, or two to compare" >&2; exit 2; }
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "measure: -n takes a number of runs, 1 or more" >&2; exit 2; }
# shellcheck source=bench/measuring.sh
. "$(dirname "$0")/../measuring.sh"

# The builds whose games are measured: one, or two in pairs (A then B in odd runs, B then A in
# even ones), each with its label (none alone) and its folder of screenshots and logs.
builds=()
for given in "${@:-build/default}"; do builds+=("$(realpath "$given")"); done
build=${builds[0]}
floor=$build/bench/kavo_static_picture
out=$build/measure-game
if [ ${#builds[@]} = 2 ]; then
    labels=(A B)
    folders=("$out/A" "$out/B")
else
    labels=("")
    folders=("$out")
fi
measureSeconds=${KAVO_MEASURE_SECONDS:-$([ -n "$quick" ] && echo 5 || echo 10)}
settleSeconds=${KAVO_SETTLE_SECONDS:-3}
loadSeconds=${KAVO_LOAD_SECONDS:-8} # from the window's appearance to a loaded title
# The setting that forces the 3D road on a renderer its test refuses (a software rasteriser).
force3d=${KAVO_FORCE_3D_SETTING-'Test3D\AcceptSoftwareRenderer'}
PATH=$PATH:/usr/games # where Debian puts the peers

for tool in Xvfb xdotool import compare; do
    command -v "$tool" >/dev/null || { echo "measure: $tool is missing" >&2; exit 1; }
done
for file in "${builds[@]/%//game/orlavintide}" "${builds[@]/%//tools/kavoreg}" "$floor"; do
    [ -x "$file" ] || { echo "measure: $file is missing: build orlavintide, kavoreg and kavo_static_picture" >&2; exit 1; }
done
for given in "${builds[@]}"; do needArchive "$given"; done

# Run again inside a virtual display of 1280 x 1024.
if [ -z "${KAVO_MEASURE_DISPLAY:-}" ]; then
    exec env KAVO_MEASURE_DISPLAY=1 KAVO_MEASURE_SECONDS="$measureSeconds" KAVO_FORCE_3D_SETTING="$force3d" \
        "$(dirname "$0")/../../scripts/virtual-desktop.sh" 1280x1024x24 "$0" "${arguments[@]}"
fi

rm -rf "$out/A" "$out/B"
mkdir -p "${folders[@]}"
rm -f "$out"/*.png "$out"/*.log "$out"/*.chain "$out"/*.perf.data
results=$out/results.txt
drivers=$out/drivers.txt
: >"$results"
: >"$drivers"
scratch=$(mktemp -d)
unmeasuredList=$scratch/unmeasured
pid=
driver=
trap '[ -n "$driver" ] && kill "$driver" 2>/dev/null; [ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT

log() { echo "measure: $*" >&2; }
wanted() { [[ ,$cases, == *,$1,* ]]; }
# Whether a case runs in a setting: the still ones everywhere, the active ones in the window
# setting unless -p names them.
runsIn() { wanted "$2" && { [[ " $stillCases " == *" $2 "* ]] || [ "$1" = window ] || [ -n "$namedCases" ]; }; }

# The process and the processes it started, and theirs.
family() {
    local child
    echo "$1"
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do family "$child"; done
}
# Processor time of all threads of a process and its children, as "nanoseconds ticks threads":
# the threads' nanoseconds (/proc/<pid>/task/*/schedstat), the processes' clock ticks (utime and
# stime of /proc/<pid>/stat, which keep the time of threads that have ended), and the threads.
cputime() {
    local p t
    for p in $(family "$1"); do
        for t in /proc/"$p"/task/*; do
            echo "thread ${t##*/} $(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)"
        done
        echo "process $(sed 's/.*) //' /proc/"$p"/stat 2>/dev/null | cut -d' ' -f12,13 || echo 0 0)"
    done | awk '$1 == "thread" { ns += $3; threads = threads "," $2 }
                $1 == "process" { ticks += $2 + $3 }
                END { printf "%.0f %d %s\n", ns, ticks, threads == "" ? "-" : threads }'
}
ticksPerSecond=$(getconf CLK_TCK)
peakKb() { awk '/^VmHWM:/ { print $2 }' /proc/"$1"/status 2>/dev/null || echo 0; }
# Ends the process being measured: asked to (TERM), then, if it has not ended within 10 s (a
# game waiting for the answer to a message box), killed with the processes it started.
stop() {
    local started
    started=$(family "$pid")
    # The program may have ended by itself (a peer that found no display): not a failure of the run.
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
        log "$pid had not ended 10 s after TERM: killed, with the processes it started"
        # shellcheck disable=SC2086 # the processes' numbers
        kill -KILL $started 2>/dev/null || true
    fi
    wait "$pid" 2>/dev/null || true
    pid=
}

# One figure: share of a core over the window (its time as the clock shows it) and the peak so
# far, as "percent megabytes". With a screenshot prefix, three screenshots 0.6 s apart once the
# window is over (prefix-1.png to prefix-3.png; the driver of an active case still runs, and the
# X server's work on them does not hold up its pointer within the window).
measure() {
    local a b start end shots=${1:-} profile=${2:-${1:-}} i
    start=$(date +%s.%N)
    a=$(cputime "$pid")
    if [ -n "${KAVO_MEASURE_PROFILE:-}" ] && [ -n "$profile" ]; then
        # A profile of the window, to read with perf report -i <file> (the sampling costs the
        # program some time too: these figures are not for the table).
        perf record -q -F "${KAVO_MEASURE_PROFILE_HZ:-999}" -g -p "$pid" -o "$profile.perf.data" -- sleep "$measureSeconds" >/dev/null 2>&1 ||
            sleep "$measureSeconds"
    else
        sleep "$measureSeconds"
    fi
    b=$(cputime "$pid")
    end=$(date +%s.%N)
    echo "$start $end" >"$scratch/window"
    kill -0 "$pid" 2>/dev/null || { echo "exited"; return; }
    if [ -n "$shots" ]; then
        for i in 1 2 3; do
            shot "$shots-$i.png" || true
            [ "$i" = 3 ] || sleep 0.6
        done
    fi
    # The nanoseconds of the threads, unless a thread ended or began meanwhile: then the ticks.
    awk -v a="$a" -v b="$b" -v s="$start" -v e="$end" -v k="$(peakKb "$pid")" -v hz="$ticksPerSecond" '
        BEGIN {
            split(a, x, " "); split(b, y, " ")
            used = x[3] == y[3] ? (y[1] - x[1]) / 1e9 : (y[2] - x[2]) / hz
            printf "%.2f %.0f\n", used / (e - s) * 100, k / 1024
        }'
}

# The window of the program being measured, found by its name ($windowName); a new one after a
# change of mode. Searched again until it shows (without --sync, which races with a window
# replaced meanwhile).
windowName='^Orlavintide'
window() {
    local id
    for _ in $(seq 40); do
        id=$(xdotool search --onlyvisible --name "$windowName" 2>/dev/null | tail -1 || true)
        [ -n "$id" ] && xdotool getwindowgeometry "$id" >/dev/null 2>&1 && { echo "$id"; return; }
        sleep 0.5
    done
}
# The window and its size, as "id width height" (retried: the window may be replaced between).
geometry() {
    local id g
    for _ in 1 2 3 4 5; do
        id=$(window)
        if [ -n "$id" ] && g=$(xdotool getwindowgeometry --shell "$id" 2>/dev/null); then
            echo "$id $(sed -n 's/^WIDTH=//p' <<<"$g") $(sed -n 's/^HEIGHT=//p' <<<"$g")"
            return
        fi
        sleep 0.5
    done
}
# Points given in the game's 800 x 600 mapped into its window: a full-screen window shows the
# game stretched over the desktop. ($scaled 0: the peers' points are their windows' own.)
scaled=1
at() {
    local id w h
    read -r id w h <<<"$(geometry)"
    [ -n "$id" ] || return 0
    if [ "$scaled" = 1 ]; then
        xdotool mousemove --window "$id" $(($1 * w / 800)) $(($2 * h / 600))
    else
        xdotool mousemove --window "$id" "$1" "$2"
    fi
}
click() { at "$1" "$2"; sleep 0.2; xdotool click 1; }
shot() { import -window "$(window)" "$1"; }
differs() { # whether two screenshots differ by more than a little (RMSE above 2%)
    local rmse
    rmse=$(compare -metric RMSE "$1" "$2" null: 2>&1 | sed -n 's/.*(\(.*\)).*/\1/p')
    awk -v r="${rmse:-0}" 'BEGIN { exit !(r > 0.02) }'
}

# The chains of xdotool commands that drive the active cases, each lasting at least $2 s (one
# xdotool process runs a whole chain). Points are in the game's 800 x 600, or the peer's window.
# "sweep": the menu's mode column, row by row from the empty space right of it (x 360) to x 100
# and back, 8 px a move, 60 moves a second.
chainSweep() {
    local id=$1 seconds=$2 moves=0 row=0 x y step
    while ((moves < seconds * 60)); do
        y=$((197 + 39 * (row % 6)))
        for step in $(seq 0 65); do
            x=$((step <= 32 ? 360 - 8 * step : 104 + 8 * (step - 33)))
            point "$id" "$x" "$y"
            moves=$((moves + 1))
        done
        row=$((row + 1))
    done
}
# "over": the pointer over a rectangle (left top right bottom) 60 times a second in steps of
# 4 px, row after row 20 px apart, one row left to right and the next back.
chainOver() {
    local id=$1 seconds=$2 left=$3 top=$4 right=$5 bottom=$6 moves=0 x y=$4 direction=4
    x=$left
    while ((moves < seconds * 60)); do
        point "$id" "$x" "$y"
        moves=$((moves + 1))
        x=$((x + direction))
        if ((x > right || x < left)); then
            direction=$((-direction))
            x=$((x + direction))
            y=$((y + 20 > bottom ? top : y + 20))
        fi
    done
}
# A move of the pointer, then a pause to the next one 60th of a second on.
point() { echo "mousemove --window $1 $(mapX "$2") $(mapY "$3") sleep 0.0167"; }
mapX() { if [ "$scaled" = 1 ]; then echo $(($1 * chainWidth / 800)); else echo "$1"; fi; }
mapY() { if [ "$scaled" = 1 ]; then echo $(($1 * chainHeight / 600)); else echo "$1"; fi; }
# "clicks": clicks at the given points in turn, one every $3 s.
chainClicks() {
    local id=$1 seconds=$2 period=$3 count
    shift 3
    local points=("$@") i n=$(($# / 2))
    count=$(awk -v s="$seconds" -v p="$period" -v n="$n" 'BEGIN { c = int(s / p / n + 0.999) * n; print c }')
    for ((i = 0; i < count; ++i)); do
        local j=$((i % n * 2))
        echo "mousemove --window $id $(mapX "${points[j]}") $(mapY "${points[j + 1]}") click 1 sleep $period"
    done
}
# "typing": n, o, v, a and four backspaces at 4 keys a second, over and over.
chainTyping() {
    local seconds=$2 keys=0 key
    while ((keys < seconds * 4)); do
        for key in n o v a BackSpace BackSpace BackSpace BackSpace; do echo "key $key sleep 0.25"; done
        keys=$((keys + 8))
    done
}

# Runs a chain, a second of it (by its pauses) at a time, one xdotool process each: the pauses
# are shortened by what each command took beyond its pause in the seconds before, so that the
# chain keeps its rate (60 moves a second) on a busy desktop too. Each second's start goes to
# chain.times as "time commands-done".
runChain() {
    local chain=$1 overhead=0 from=1 count now last='' nominal=0 n=0
    count=$(wc -l <"$chain")
    : >"$chain.times"
    while ((from <= count)); do
        now=$(date +%s.%N)
        echo "$now $((from - 1))" >>"$chain.times"
        [ -z "$last" ] || overhead=$(awk -v o="$overhead" -v took="$(awk -v a="$last" -v b="$now" 'BEGIN { print b - a }')" \
            -v p="$nominal" -v n="$n" 'BEGIN { print o + (took - p) / n }')
        last=$now
        read -r nominal n < <(awk -v from="$from" -v o="$overhead" -v part="$chain.part" '
            NR < from { next }
            { p = $NF; $NF = p - o > 0 ? sprintf("%.4f", p - o) : 0; print > part; total += p; ++n }
            total >= 1 { exit }
            END { close(part); print total, n }' "$chain")
        # shellcheck disable=SC2046 # the chain is words, one command of xdotool's after another
        xdotool $(cat "$chain.part") >/dev/null 2>&1 || return 1
        from=$((from + n))
    done
    echo "$(date +%s.%N) $count" >>"$chain.times"
}
# Starts the driver of a case for settle + measure + 3 s (the screenshots after the window):
# "drive name kind arguments..." (a game's chain kept in its build's folder, its rate logged
# under its build's label).
drive() {
    local name=$1 kind=$2 id w h seconds
    shift 2
    read -r id w h <<<"$(geometry)"
    [ -n "$id" ] || { log "$name: no window to drive"; return 1; }
    chainWidth=$w chainHeight=$h
    seconds=$((settleSeconds + measureSeconds + 3))
    "chain$kind" "$id" "$seconds" "$@" >"$scratch/chain"
    driverName=${label:+$label: }$name
    cp "$scratch/chain" "${gameOut:-$out}/${name// /-}-$run.chain" # the commands, to look at
    runChain "$scratch/chain" &
    driver=$!
}
# Waits for the driver's chain to end and logs the rate it kept within the measured window.
driven() {
    [ -n "$driver" ] || return 0
    wait "$driver" 2>/dev/null || log "$driverName: the driver failed"
    driver=
    [ -s "$scratch/window" ] || return 0
    read -r windowStart windowEnd <"$scratch/window"
    rm -f "$scratch/window"
    awk -v a="$windowStart" -v b="$windowEnd" -v name="$driverName" '
        $1 >= a && $1 <= b { if (t0 == "") { t0 = $1; n0 = $2 } t1 = $1; n1 = $2 }
        END {
            if (t1 > t0) printf "%s: %d steps in %.1f s of the measured window, %.1f a second\n", name, n1 - n0, t1 - t0, (n1 - n0) / (t1 - t0)
            else printf "%s: too few steps in the measured window to tell a rate\n", name
        }' "$scratch/chain.times" | tee -a "$drivers" >&2
}

# A setting's values: screen mode, road, stars, and (unless "new") the player Nova.
preset() {
    local file=$1 key='SOFTWARE\VelquisGames\Orlavintide' mode=0 is3d=0 stars=1
    case $2 in
    3d) is3d=1 ;;
    full) mode=1 ;;
    still) stars=0 ;;
    esac
    if [ "${3:-}" != new ]; then
        "$kavoreg" "$file" "$key\\Users" DefaultName text NOVA
        "$kavoreg" "$file" "$key\\Users\\NOVA" DisplayName text Nova
        "$kavoreg" "$file" "$key\\Users\\NOVA" GuiFlags int 1 # the tutorial skipped
    fi
    "$kavoreg" "$file" "$key" ScreenMode int $mode
    "$kavoreg" "$file" "$key" Is3D int $is3d
    "$kavoreg" "$file" "$key" TwinklingStars int $stars
    if [ "$is3d" = 1 ] && [ -n "$force3d" ]; then
        local path="$key\\$force3d"
        "$kavoreg" "$file" "${path%\\*}" "${path##*\\}" int 1
    fi
}

# The display's line on stderr must name the road and the mode of the setting.
roadIs() {
    local line want="surfaces, shown through the window's surface" mode="in a window"
    line=$(grep -a '^Display: drawing through' "$1" | tail -1)
    case $2 in 3d) want="the 3D renderer," ;; full) mode="full screen" ;; esac
    [[ $line == *"through $want"* && $line == *"$mode"* ]]
}

# Brings the game from the case before to this one (the mouse then resting in a corner).
goTo() {
    case $1 in
    menu) click 400 300; sleep 1; at 790 10 ;; # on from the title
    board) # Untimed, level 1 (the tutorial skipped); the board's own first two moves, which
        # its hints ask for, put it in play (the empty square then in their column)
        click 160 197; sleep 4; click 481 354; sleep 1.5; click 481 224; sleep 1; at 790 10 ;;
    typing) click 400 300; sleep 3; at 790 10 ;; # the title clicked: the menu opens the name dialog
    new-board) # the name and Enter, the first planet (Untimed), the tutorial's Let's Play and the
        # two moves the hints ask for
        at 790 10; xdotool type --delay 250 Nova; xdotool key Return; sleep 1.5
        click 160 197; sleep 4; click 685 570; sleep 4
        click 481 354; sleep 1.5; click 481 224; sleep 1; at 790 10 ;;
    esac
}
# Starts the driver of an active case.
start() {
    case $1 in
    menu-sweep) drive "$setting menu-sweep" Sweep ;;
    dialog) drive "$setting dialog" Clicks 1 153 585 400 462 ;; # Options, then Done
    board-pointer) drive "$setting board-pointer" Over 330 75 770 575 ;;
    board-moves) drive "$setting board-moves" Clicks 0.75 481 354 481 224 ;;
    typing) drive "$setting typing" Typing ;;
    esac
}
# Puts the game at rest again after an active case.
leave() {
    driven
    case $1 in
    menu-sweep | board-pointer) at 790 10; sleep 1.5 ;; # a planet zooms out
    dialog | board-moves) at 790 10; sleep 1 ;;
    esac
}

# One game of one setting, through the cases of $2 in order (the player Nova preset, or a new
# player with "new"), of the build numbered $4 (0 or 1): a line "setting run case
# percent:megabytes" per case measured, the build's label after it when two builds are compared.
runGame() {
    local label=${labels[$4]} gameOut=${folders[$4]} program=${builds[$4]}/game/orlavintide
    local kavoreg=${builds[$4]}/tools/kavoreg
    local setting=$1 sequence=$2 who=${3:-} home=$scratch/${label:+$label-}$1-$run${3:+-new}
    local prefix=$gameOut/$1-$run case previous="" figure last=
    for case in $sequence; do runsIn "$setting" "$case" && last=$case; done
    [ -n "$last" ] || return 0
    [ -z "$label" ] || log "$setting, run $run: $label${who:+, a new player}"
    mkdir -p "$home/data/VelquisGames/Orlavintide" "$home/home"
    mkdir -m 700 "$home/runtime"
    preset "$home/data/VelquisGames/Orlavintide/settings.reg" "$setting" "$who"
    (cd "$home" && HOME=$home/home XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime \
        SDL_AUDIODRIVER=dummy exec "$program" >"$prefix${who:+-new}.log" 2>&1) &
    pid=$!
    windowName='^Orlavintide' scaled=1
    if [ -z "$(window)" ]; then
        log "$setting, run $run${label:+, $label}: no window"
        for case in $sequence; do runsIn "$setting" "$case" && echo "$setting $run $case no-window${label:+ $label}"; done
        stop
        return
    fi
    sleep "$loadSeconds"
    local road=ok
    roadIs "$prefix${who:+-new}.log" "$setting" || road=wrong-road
    for case in $sequence; do
        local still=
        [[ " $stillCases " == *" $case "* ]] && still=1
        local measured=
        runsIn "$setting" "$case" && measured=1
        goTo "$case"
        [ -z "$measured" ] || start "$case" || true # an active case not measured drives nothing
        if [ -z "$measured" ]; then
            figure=-
        elif [ "$road" != ok ]; then
            figure=$road
            sleep "$((settleSeconds + measureSeconds))"
        else
            sleep "$settleSeconds"
            figure=$(measure "$([ -z "$still" ] && echo "$prefix-$case")" "$prefix-$case" | tr ' ' ':')
        fi
        if [ -n "$still" ]; then
            shot "$prefix-$case.png" || true
            if [ -n "$previous" ] && [ -f "$prefix-$case.png" ] && ! differs "$previous" "$prefix-$case.png"; then
                figure=same-screen
            fi
            previous=$prefix-$case.png
        fi
        leave "$case"
        [ -n "$measured" ] && echo "$setting $run $case $figure${label:+ $label}"
        [ "$case" = "$last" ] && break
    done
    stop
}

# The floor: the static picture presented whole, or once, through a renderer or the window's
# surface, under X; and once more on SDL's dummy video driver for the memory without a display.
runFloor() { # how, renderer [, video driver]; the run's number in $run
    local how=$1 renderer=$2 video=${3:-}
    local name="floor-$how-${renderer:-default}${video:+-$video}"
    env ${video:+SDL_VIDEODRIVER=$video} "$floor" "$how" $renderer >"$out/$name-$run.log" 2>&1 &
    pid=$!
    sleep "$settleSeconds"
    echo "$name $run - $(measure | tr ' ' ':')"
    stop
}

# A peer: how it starts a game (what is clicked in its window, which is its own size, not scaled)
# and the rectangle of its board the pointer then moves over.
peerName() {
    case $1 in gweled) echo '^Gweled$' ;; swell-foop) echo '^Swell Foop$' ;; ltris) echo '^LTris' ;; lbreakout2) echo '^LBreakout2' ;; esac
}
peerPlay() {
    case $1 in
    gweled) click 60 180 ;; # the first screen's "Normal": a board of gems, the game waiting for a move
    swell-foop) click 188 270 ;; # "Let's Play" under the welcome: the board of blocks
    ltris) # New Game, its Game row from Demo to Classic, Start Game: pieces fall (the pointer plays no part)
        click 160 268; sleep 1; click 160 327; sleep 1; click 160 225 ;;
    lbreakout2) # Local Game, Start Original Set, a click past the level's title and one to launch the
        # ball: the paddle follows the pointer
        click 180 270; sleep 1; click 180 280; sleep 2; click 320 440; sleep 1; click 320 440 ;;
    esac
}
peerBoard() {
    case $1 in
    gweled) echo 10 36 374 400 ;;
    swell-foop) echo 45 55 335 295 ;;
    ltris) echo 70 20 270 400 ;;
    lbreakout2) echo 60 430 580 450 ;;
    esac
}

# One run of a peer: lines "peer run still|play|peak percent megabytes".
runPeer() {
    local peer=$1 home=$scratch/$1-$run prefix=$out/$1-$run figure
    if ! command -v "$peer" >/dev/null; then
        for case in still play peak; do echo "$peer $run $case not-installed"; done
        return
    fi
    mkdir -p "$home"
    mkdir -m 700 "$home/runtime"
    printf 'pcm.!default { type null }\n' >"$home/.asoundrc" # no sound card here
    (cd "$home" && HOME=$home XDG_RUNTIME_DIR=$home/runtime SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory \
        DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-bus exec "$peer" >"$prefix.log" 2>&1) &
    pid=$!
    windowName=$(peerName "$peer") scaled=0
    if [ -z "$(window)" ]; then
        log "$peer, run $run: no window"
        for case in still play peak; do echo "$peer $run $case no-window"; done
        stop
        return
    fi
    sleep "$loadSeconds"
    sleep "$settleSeconds"
    figure=$(measure | tr ' ' ':')
    shot "$prefix-still.png" || true
    echo "$peer $run still $figure"
    peerPlay "$peer"
    sleep 1
    # shellcheck disable=SC2046 # the board's rectangle
    if drive "$peer play" Over $(peerBoard "$peer"); then
        sleep "$settleSeconds"
        figure=$(measure "$prefix-play" | tr ' ' ':')
        driven
    else
        figure=no-window
    fi
    echo "$peer $run play $figure"
    echo "$peer $run peak $([ -e /proc/"$pid" ] && awk -v k="$(peakKb "$pid")" 'BEGIN { printf "-:%.0f", k / 1024 }' || echo exited)"
    stop
}

log "load: $(cut -d' ' -f1-3 /proc/loadavg) at the start"
for run in $(seq "$runs"); do
    for setting in ${settings//,/ }; do
        log "$setting, run $run"
        case $setting in
        floor)
            for floorCase in "whole opengl" "whole software" "whole surface" "whole default-surface" \
                "once opengl" "once surface" "once surface dummy"; do
                runFloor $floorCase >"$scratch/lines"
                tee -a "$results" <"$scratch/lines" >&2
            done
            ;;
        peers)
            for peer in $allPeers; do
                runPeer "$peer" >"$scratch/lines"
                tee -a "$results" <"$scratch/lines" >&2
            done
            ;;
        *) # each build's game in turn (A B in odd runs, B A in even ones), so that both meet the
            # same moments of the machine and neither always meets it after the other
            for who in "" new; do
                sequence=$presetRun
                if [ -n "$who" ]; then sequence=$newPlayerRun; fi
                for b in $(buildOrder "$run" ${#builds[@]}); do
                    runGame "$setting" "$sequence" "$who" "$b" >"$scratch/lines"
                    tee -a "$results" <"$scratch/lines" >&2
                done
            done
            ;;
        esac
    done
done
log "load: $(cut -d' ' -f1-3 /proc/loadavg) at the end"

# The tables: medians of the runs, "percent of a core (peak MB)", and the game in use beside the
# peers and the floor; with two builds, each game cell gives A / B and B over A.
awk -v runs="$runs" -v peers="$allPeers" -v buildA="${builds[0]}" -v buildB="${builds[1]:-}" \
    -f "$(dirname "$0")/../median.awk" -f /dev/stdin "$results" <<'AWK'
function range(list, format,    n, v) { # " (low-high)" with several runs
    n = sorted(list, v)
    return n > 1 ? sprintf(" (" format "-" format ")", v[1], v[n]) : ""
}
# A cell some runs could not measure (a peer that showed no window) gives the median of the
# others and how many they were; one that no run measured says why.
function fewer(key) { return nbad[key] ? sprintf(", %d of %d runs", runs - nbad[key], runs) : "" }
function cell(key) {
    if (cpu[key] == "") return bad[key] != "" ? bad[key] : "-"
    return sprintf("%.1f%% (%d MB)", median(cpu[key]), median(mem[key])) fewer(key)
}
function cpuCell(key) {
    if (cpu[key] == "") return bad[key] != "" ? bad[key] : "-"
    return sprintf("%.1f%%", median(cpu[key])) range(cpu[key], "%.1f") fewer(key)
}
function memCell(key) {
    if (mem[key] == "") return bad[key] != "" ? bad[key] : "-"
    return sprintf("%d MB", median(mem[key])) range(mem[key], "%d") fewer(key)
}
# Two builds: a game cell of one figure ("cpu" or "mem") as the median of build A / that of B
# (what stopped a build that no run measured), then B over A: the ratio of the medians and, with
# several runs, the range of each run's pair, B over A of that run; and how many pairs of the
# runs were whole if some were not.
function share(v) { return v >= 100 ? sprintf("%.0f", v) : v >= 10 ? sprintf("%.1f", v) : sprintf("%.2f", v) }
function pair(key, what,    b, r, k, got, v, list, m, n, ratios, text) {
    n = 0
    ratios = list[1] = list[2] = text = ""
    for (r = 1; r <= runs; ++r) {
        for (b = 1; b <= 2; ++b) {
            k = key SUBSEP label[b] SUBSEP r
            got[b] = what == "cpu" ? (k in pcpu) : (k in pmem)
            if (got[b]) { v[b] = (what == "cpu" ? pcpu[k] : pmem[k]) + 0; list[b] = list[b] " " v[b] }
        }
        if (got[1] && got[2] && v[1] > 0) { ratios = ratios " " v[2] / v[1]; ++n }
    }
    if (list[1] == "" && list[2] == "" && !((key SUBSEP "A") in pbad) && !((key SUBSEP "B") in pbad)) return "-"
    for (b = 1; b <= 2; ++b) {
        text = text (b == 2 ? " / " : "")
        if (list[b] == "") { m[b] = 0; k = key SUBSEP label[b]; text = text (k in pbad ? pbad[k] : "-"); continue }
        m[b] = median(list[b])
        text = text (what == "cpu" ? share(m[b]) "%" : sprintf("%d MB", m[b]))
    }
    if (m[1] <= 0 || list[2] == "") return text
    text = text sprintf(" (%.2f", m[2] / m[1])
    if (n > 1) { sorted(ratios, v); text = text sprintf(", %.2f-%.2f", v[1], v[n]) }
    return text (n < runs ? sprintf(", %d of %d pairs", n, runs) : "") ")"
}
function pairCell(key) { # the still screens: processor time; peak resident
    return pair(key, "cpu") (has[key] ? "; " pair(key, "mem") : "")
}
{
    key = $1 SUBSEP $3
    measured[$3] = 1
    if (NF > 4) { # a game of one of two builds, labelled A or B, by run
        paired = 1
        if (split($4, f, ":") == 2) { pcpu[key, $5, $2] = f[1]; pmem[key, $5, $2] = f[2]; has[key] = 1 }
        else pbad[key, $5] = $4
    }
    else if (split($4, f, ":") == 2) { cpu[key] = cpu[key] (f[1] == "-" ? "" : " " f[1]); mem[key] = mem[key] " " f[2] }
    else { bad[key] = $4; ++nbad[key] }
    if (index(" " peers " ", " " $1 " ")) { if (!($1 in peer)) { peer[$1] = 1; ++peers_seen }; next }
    if (!($1 in seen) && $1 !~ /^floor/) { seen[$1] = 1; order[++n] = $1 }
    if ($1 ~ /^floor/ && !($1 in fseen)) { fseen[$1] = 1; forder[++fn] = $1 }
}
END {
    label[1] = "A"; label[2] = "B"
    if (paired) printf "\nTwo builds in pairs, A then B in odd runs and B then A in even ones:\nA %s\nB %s\n", buildA, buildB
    names["window"] = "800 x 600 window, software road"; names["3d"] = "window, 3D road"
    names["full"] = "full screen, software road"; names["still"] = "window, software road, stars off"
    split("title menu board", screens, " ")
    split("title, loaded, untouched|main menu|board, Untimed level 1", labels, "|")
    still = 0
    for (s = 1; s <= 3; ++s) if (screens[s] in measured) still = 1
    if (n > 0 && still) {
        if (paired) {
            printf "\nThe game, median of %d run(s) of each build, A / B (B/A of the medians, range of each run's B/A):\n", runs
            printf "processor time of all threads, share of one core; peak resident\n\n"
        } else
            printf "\nThe game, median of %d run(s): processor time of all threads, share of one core (peak resident)\n\n", runs
        printf "| screen |"; for (i = 1; i <= n; ++i) printf " %s |", names[order[i]]; printf "\n|---|"
        for (i = 1; i <= n; ++i) printf "---|"; printf "\n"
        for (s = 1; s <= 3; ++s) {
            if (!(screens[s] in measured)) continue
            printf "| %s |", labels[s]
            for (i = 1; i <= n; ++i) printf " %s |", paired ? pairCell(order[i] SUBSEP screens[s]) : cell(order[i] SUBSEP screens[s])
            printf "\n"
        }
    }
    floors["floor-whole-opengl"] = "presented whole 62 times a second, the opengl renderer"
    floors["floor-whole-software"] = "presented whole 62 times a second, the software renderer, no OpenGL"
    floors["floor-whole-surface"] = "presented whole 62 times a second, the window surface, no OpenGL"
    floors["floor-whole-default-surface"] = "the same, the window surface as SDL makes it (through OpenGL)"
    floors["floor-once-opengl"] = "presented once, then waiting for events, the opengl renderer"
    floors["floor-once-surface"] = "presented once, then waiting for events, the window surface"
    floors["floor-once-surface-dummy"] = "the same on the dummy video driver of SDL (no display; it polls)"
    if (fn > 0) {
        printf "\nThe floor: one static 800 x 600 picture (bench/floor/StaticPicture.cpp)\n\n"
        printf "| program | share of one core (peak resident) |\n|---|---|\n"
        for (i = 1; i <= fn; ++i) printf "| %s | %s |\n", floors[forder[i]], cell(forder[i] SUBSEP "-")
    }

    # The game in use: ours in the window setting, each peer, the floor presented whole.
    np = split(peers, peerList, " ")
    use = ("window" in seen) || peers_seen > 0
    if (!use) exit
    rows = split("menu|menu-sweep|board-pointer|board-moves|typing|dialog|new-board", rowCase, "|")
    split("menu, still|pointer sweeping the menu's buttons|board, pointer moving 60 times a second|" \
          "board, pieces sliding after moves|name dialog, typing|dialog opened and closed|" \
          "resident at the board's peak, as a new player", rowLabel, "|")
    split("still||play||||peak", peerCase, "|")
    printf "\nThe game in use, median of %d run(s) (range): processor time of all threads, share of one core;\n", runs
    if (paired) printf "ours A / B (B/A of the medians, range of each run's B/A); "
    printf "peak resident memory (VmHWM)\n\n"
    printf "| case | ours (window) |"
    for (p = 1; p <= np; ++p) printf " %s |", peerList[p]
    printf " floor: one picture presented whole 62/s |\n|---|---|"
    for (p = 1; p <= np; ++p) printf "---|"
    printf "---|\n"
    for (r = 1; r <= rows; ++r) {
        ours = "window" SUBSEP rowCase[r]
        if (paired) printf "| %s | %s |", rowLabel[r], pair(ours, rowCase[r] == "new-board" ? "mem" : "cpu")
        else printf "| %s | %s |", rowLabel[r], rowCase[r] == "new-board" ? memCell(ours) : cpuCell(ours)
        for (p = 1; p <= np; ++p) {
            c = peerCase[r]
            if (c == "") { printf " |"; continue }
            k = peerList[p] SUBSEP c
            printf " %s |", c == "peak" ? memCell(k) : cpuCell(k)
        }
        fk = "floor-whole-surface" SUBSEP "-"
        printf " %s |\n", rowCase[r] == "menu" ? cpuCell(fk) : rowCase[r] == "new-board" ? memCell(fk) : ""
    }
}
AWK
echo
if [ ${#builds[@]} = 2 ]; then
    echo "screenshots and logs: $out (the games of A in A/, of B in B/; drivers: $drivers)"
else
    echo "screenshots and logs: $out (drivers: $drivers)"
fi

# What the builds' games and the floor could not measure, and why; the peers' cells say theirs.
while read -r name run case figure label; do
    [[ $figure == *:* || " $allPeers " == *" $name "* ]] && continue
    case $figure in
    no-window) why="no window showed" ;;
    exited) why="the program had ended by the end of the measured window" ;;
    wrong-road) why="the display took another road or mode than the setting asks for (see the game's log)" ;;
    same-screen) why="the screen was the same as the case before (see the screenshots)" ;;
    *) why=$figure ;;
    esac
    if [[ $name == floor* ]]; then
        unmeasured "$name, run $run (${builds[0]}): $why"
    else
        given=${builds[$([ "$label" = B ] && echo 1 || echo 0)]}
        unmeasured "build ${label:+$label (}$given${label:+)}, $name, run $run, $case: $why"
    fi
done <"$results"
failIfUnmeasured
