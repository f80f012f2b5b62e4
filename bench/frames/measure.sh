#!/usr/bin/env bash
# The longest frames of the real game on a player's journeys (bench/frames/Journeys.cpp), in a
# window and full screen on a virtual desktop of 1280 x 1024, each journey in a process of its
# own. docs/performance.md, "Frames of the game".
#
#   bench/frames/measure.sh [-n runs] [-j journeys] [-s settings] [-c] [-v] [build folder] [other build folder]
#
# (default: 3 runs of every journey in both settings, build/default). -j takes a comma-separated
# list of first-minute, screens, top-ten, chain; -s of window, full; -v prints every part of each
# journey, not only the whole journey, every piece of work over 16.7 ms and the pictures the main
# thread decoded. With a second build folder the two builds run in turn, journey by journey, A
# then B in odd runs and B then A in even ones, and the table gives both.
#
# Each cell is the median of the runs: the longest draw, the longest update and the longest replay
# of input (ms), the draws over 16.7 ms and over 33 ms, and the pictures the main thread decoded
# once the loading had been handed over to it.
#
# On a virtual machine the host may stop a guest's processor for tens of milliseconds at any
# time, and the guest counts that time as its thread's: a frame it falls in looks long, on the
# processor too. -c (needs perf, Debian's linux-perf) samples the main thread 1000 times a second
# of its running (perf record, whose clock stops with the guest) and adds the longest pieces of
# work as their samples count them ("busy"), leaving out the samples taken in an interrupt's work
# (a guest catching up with its timers after such a stop): what the game's own work took,
# whatever the host did.
# The lines of every run are kept in <build folder>/measure-frames/lines.txt.
#
# A build without the game's data (game/main.pak, the target main_pak) stops the script before
# it runs anything. A journey that measured no frame (the program ended at once, or found no
# data) is named at the end with the reason and the program's output (<build folder>/
# measure-frames/<build>-<run>-<journey>-<setting>.log), and the script then fails (status 1):
# the table gives only what was measured.
set -euo pipefail

runs=3
journeys="first-minute,screens,top-ten,chain"
settings="window,full"
verbose=0
busy=0
while getopts "n:j:s:cv" option; do
    case $option in
    n) runs=$OPTARG ;;
    j) journeys=$OPTARG ;;
    s) settings=$OPTARG ;;
    c) busy=1 ;;
    v) verbose=1 ;;
    *) sed -n '2,31p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
here=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=bench/measuring.sh
. "$here/bench/measuring.sh"
[[ $runs =~ ^[1-9][0-9]*$ ]] || { echo "measure: -n takes a number of runs, 1 or more" >&2; exit 2; }
for setting in ${settings//,/ }; do
    case $setting in window | full) ;; *) echo "measure: no setting '$setting' (window, full)" >&2; exit 2 ;; esac
done
builds=("${1:-$here/build/default}")
[ $# -ge 2 ] && builds+=("$2")
for build in "${builds[@]}"; do
    [ -x "$build/bench/kavo_frames" ] || { echo "measure: $build/bench/kavo_frames is missing: build kavo_frames" >&2; exit 1; }
    needArchive "$build"
done
if [ "$busy" = 1 ] && ! perf record -o /dev/null true >/dev/null 2>&1; then
    echo "measure: -c needs perf (apt-get install linux-perf) and the right to sample" >&2
    exit 1
fi

out="${builds[0]}/measure-frames"
mkdir -p "$out"
lines="$out/lines.txt"
: >"$lines"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
unmeasuredList=$scratch/unmeasured
rm -f "$out"/[AB]-*.log # the outputs of journeys that measured nothing, from a run before
frequency=1000

benchmark_of() {
    case $1 in
    first-minute) echo BM_FirstMinute ;;
    screens) echo BM_Screens ;;
    top-ten) echo BM_TopTen ;;
    chain) echo BM_Chain ;;
    *) echo "measure: no journey $1" >&2; exit 2 ;;
    esac
}

# One journey of one build; its lines, with the build and the run in front, go to $lines.
measure() { # build label run journey setting
    local build=$1 label=$2 run=$3 journey=$4 setting=$5
    local arg program
    arg=$([ "$setting" = window ] && echo 1 || echo 0)
    program=("$build/bench/kavo_frames" "--benchmark_filter=^$(benchmark_of "$journey")/$arg/")
    [ "$busy" = 1 ] && program=(perf record -q -g -F "$frequency" -k CLOCK_MONOTONIC -o "$scratch/perf.data" -- "${program[@]}")
    rm -rf "$scratch/home" && mkdir -p "$scratch/home/run" && chmod 700 "$scratch/home/run"
    echo "run $run, $journey, $setting, build $label ($(cut -d' ' -f1 /proc/loadavg) load)" >&2
    local status=0
    HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/home/run" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 \
        "$here/scripts/virtual-desktop.sh" 1280x1024x24 "${program[@]}" >"$scratch/output" 2>&1 || status=$?
    grep -q 'did not go as' "$scratch/output" && echo "measure: $journey ($setting, build $label) went astray" >&2
    # A journey whose whole counts no draw measured nothing: why (the program's own error, or how
    # it ended), with its output kept to look at.
    if ! awk -F'\t' '$1 == "part" && $4 == "whole journey" && $10 > 0 { drawn = 1 } END { exit !drawn }' "$scratch/output"; then
        local why kept="$out/$label-$run-$journey-$setting.log"
        why=$(sed -n "s/.*ERROR OCCURRED: '\(.*\)'.*/\1/p" "$scratch/output" | head -n 1)
        if [ -z "$why" ] && [ "$status" -ne 0 ]; then why="the program ended with status $status"; fi
        cp "$scratch/output" "$kept"
        unmeasured "run $run, $journey, $setting, build $label ($build): no frame measured: ${why:-the program ended without a journey}; its output: $kept"
        echo "measure: $journey ($setting, build $label) measured no frame" >&2
    fi
    # With samples: each long piece gains the main thread's samples inside it (as ms), but for
    # those taken in an interrupt's work (a sample's stack goes through an interrupt's entry).
    : >"$scratch/samples"
    [ "$busy" = 1 ] && perf script -i "$scratch/perf.data" -F pid,tid,time,ip,sym 2>/dev/null |
        awk 'function flush() { if (have && main && !interrupt) print time; have = 0 }
            /^[^\t]/ && NF { flush(); split($1, id, "/"); main = id[1] == id[2]; time = $2
                sub(":", "", time); interrupt = 0; have = 1; next }
            /asm_sysvec_|asm_common_interrupt/ { interrupt = 1 }
            END { flush() }' >"$scratch/samples"
    awk -F'\t' -v build="$label" -v run="$run" -v per="$((1000 / frequency))" -v counted="$busy" '
        FILENAME == ARGV[1] { sample[++n] = $1 + 0; next }
        $1 == "part" || $1 == "decoded" { print build "\t" run "\t" $0 }
        $1 == "long" {
            from = $8 + 0; to = from + $6 / 1000; count = 0
            for (i = 1; i <= n; ++i) if (sample[i] >= from && sample[i] <= to) ++count
            print build "\t" run "\t" $0 "\t" (counted ? count * per : "-")
        }' "$scratch/samples" "$scratch/output" >>"$lines"
}

labels=(A B)
for ((run = 1; run <= runs; ++run)); do
    for journey in ${journeys//,/ }; do
        for setting in ${settings//,/ }; do
            for b in $(buildOrder "$run" ${#builds[@]}); do
                measure "${builds[b]}" "${labels[b]}" "$run" "$journey" "$setting"
            done
        done
    done
done

# Nothing measured, no table.
awk -F'\t' '$3 == "part" { found = 1; exit } END { exit !found }' "$lines" || failIfUnmeasured
awk -F'\t' -v verbose="$verbose" -v two="$((${#builds[@]} > 1))" -v counted="$busy" \
    -f "$here/bench/median.awk" -f /dev/stdin "$lines" <<'AWK'
# The median over the runs of a part (key) of a figure kept per run under name (0 for a run
# without it).
function perRun(table, name, key, build,    m, r, i, list) {
    m = split(ran[key SUBSEP build], r, " ")
    list = ""
    for (i = 1; i <= m; ++i) list = list " " (0 + table[name SUBSEP build SUBSEP r[i]])
    return median(list)
}
# The longest busy piece of a kind, median of the runs; below 16.7 when no long piece had more.
function busiest(key, build, what,    m) {
    m = perRun(busiest_, key SUBSEP what, key, build)
    return m < 16.7 ? "< 16.7" : m
}
# $1 build, $2 run, $3 "part"/"decoded"/"long", $4 journey, $5 setting, $6 part, then the figures.
$3 == "part" {
    key = $4 SUBSEP $5 SUBSEP $6
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    ran[key SUBSEP $1] = ran[key SUBSEP $1] " " $2
    k = key SUBSEP $1
    draw[k] = draw[k] " " $7; update[k] = update[k] " " $8; input[k] = input[k] " " $9
    over16[k] = over16[k] " " $10; over33[k] = over33[k] " " $11
}
$3 == "decoded" && $7 == "after the loading" {
    decoded[$4 SUBSEP $5 SUBSEP "whole journey" SUBSEP $1 SUBSEP $2]++
    if (verbose) names[$4 SUBSEP $5 SUBSEP $1] = names[$4 SUBSEP $5 SUBSEP $1] " " $6 ":" $8
}
# $7 what, $8 ms, $9 ms on the processor, $10 start, $11 busy ms.
$3 == "long" {
    longs[++nlong] = $1 " " $2 " " $4 " " $5 " " $6 " " $7 " " $8 " (" $9 " on the processor" (counted ? ", " $11 " busy" : "") ")"
    what = $7 == "hand-over" ? "input" : $7
    for (w = 1; w <= 2; ++w) {
        b = (w == 1 ? $4 SUBSEP $5 SUBSEP $6 : $4 SUBSEP $5 SUBSEP "whole journey") SUBSEP what SUBSEP $1 SUBSEP $2
        if ($11 + 0 > busiest_[b] + 0) busiest_[b] = $11 + 0
    }
}
END {
    printf "| journey | setting | part |%s longest draw | longest update | longest input |%s draws > 16.7 ms | draws > 33 ms | pictures decoded on the main thread |\n",
        two ? " build |" : "", counted ? " busy draw | busy update | busy input |" : ""
    printf "|---|---|---|%s---|---|---|%s---|---|---|\n", two ? "---|" : "", counted ? "---|---|---|" : ""
    for (i = 1; i <= n; ++i) {
        split(order[i], p, SUBSEP)
        if (p[3] != "whole journey" && !verbose) continue
        for (b = 0; b <= two; ++b) {
            label = b ? "B" : "A"; k = order[i] SUBSEP label
            if (!(k in draw)) continue
            printf "| %s | %s | %s |%s %s | %s | %s |", p[1], p[2], p[3], two ? " " label " |" : "",
                median(draw[k]), median(update[k]), median(input[k])
            if (counted)
                printf " %s | %s | %s |", busiest(order[i], label, "draw"), busiest(order[i], label, "update"),
                    busiest(order[i], label, "input")
            printf " %s | %s | %s |\n", median(over16[k]), median(over33[k]),
                p[3] == "whole journey" ? perRun(decoded, order[i], order[i], label) : ""
        }
    }
    if (verbose) for (k in names) { split(k, p, SUBSEP); printf "\n%s, %s, build %s, decoded after the loading:%s\n", p[1], p[2], p[3], names[k] }
    if (verbose && nlong) { printf "\nWork over 16.7 ms (build, run, journey, setting, part, what, ms):\n"; for (i = 1; i <= nlong; ++i) print longs[i] }
}
AWK
failIfUnmeasured
