#!/usr/bin/env bash
# The longest frames of the real game on a player's journeys (bench/frames/Journeys.cpp), in a
# window and full screen on a virtual desktop of 1280 x 1024, each journey in a process of its
# own. docs/performance.md, "Frames".
#
#   bench/frames/measure.sh [-n runs] [-j journeys] [-s settings] [-v] [build folder] [other build folder]
#
# (default: 3 runs of every journey in both settings, build/default). -j takes a comma-separated
# list of first-minute, screens, top-ten, chain; -s of window, full; -v prints every part of each
# journey, not only the whole journey, and the pictures the main thread decoded. With a second
# build folder the two builds run in turn, A B A B, journey by journey, and the table gives both.
#
# Each cell is the median of the runs: the longest draw, the longest update and the longest replay
# of input (ms), the draws over 16.7 ms and over 33 ms, and the pictures the main thread decoded
# once the loading had been handed over to it; -v adds every piece of work over 16.7 ms. The lines
# of every run are kept in
# <build folder>/measure-frames/lines.txt.
set -euo pipefail

runs=3
journeys="first-minute,screens,top-ten,chain"
settings="window,full"
verbose=0
while getopts "n:j:s:v" option; do
    case $option in
    n) runs=$OPTARG ;;
    j) journeys=$OPTARG ;;
    s) settings=$OPTARG ;;
    v) verbose=1 ;;
    *) sed -n '2,16p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
here=$(cd "$(dirname "$0")/../.." && pwd)
builds=("${1:-$here/build/default}")
[ $# -ge 2 ] && builds+=("$2")
for build in "${builds[@]}"; do
    [ -x "$build/bench/kavo_frames" ] || { echo "measure: $build/bench/kavo_frames is missing: build kavo_frames" >&2; exit 1; }
done

out="${builds[0]}/measure-frames"
mkdir -p "$out"
lines="$out/lines.txt"
: >"$lines"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

benchmark_of() {
    case $1 in
    first-minute) echo BM_FirstMinute ;;
    screens) echo BM_Screens ;;
    top-ten) echo BM_TopTen ;;
    chain) echo BM_Chain ;;
    *) echo "measure: no journey $1" >&2; exit 2 ;;
    esac
}

for ((run = 1; run <= runs; ++run)); do
    for journey in ${journeys//,/ }; do
        for setting in ${settings//,/ }; do
            arg=$([ "$setting" = window ] && echo 1 || echo 0)
            for build in "${builds[@]}"; do
                label=$([ "$build" = "${builds[0]}" ] && echo A || echo B)
                rm -rf "$scratch/home" && mkdir -p "$scratch/home/run" && chmod 700 "$scratch/home/run"
                echo "run $run, $journey, $setting, build $label ($(cut -d' ' -f1 /proc/loadavg) load)" >&2
                HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/home/run" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 \
                    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/kavo_frames" \
                    --benchmark_filter="^$(benchmark_of "$journey")/$arg/" >"$scratch/output" 2>&1 || true
                grep -q 'did not go as' "$scratch/output" && echo "measure: $journey ($setting, build $label) went astray" >&2
                awk -v build="$label" -v run="$run" '$1 == "part" || $1 == "decoded" || $1 == "long" { print build "\t" run "\t" $0 }' \
                    "$scratch/output" >>"$lines"
            done
        done
    done
done

awk -F'\t' -v verbose="$verbose" -v two="$((${#builds[@]} > 1))" '
function sorted(list, v,    n, i, j, t) {
    n = split(list, v, " ")
    for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return n
}
function median(list,    n, v) {
    n = sorted(list, v)
    if (n == 0) return "-"
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
}
# $1 build, $2 run, $3 "part"/"decoded", $4 journey, $5 setting, $6 part, then the figures.
$3 == "part" {
    if ($6 == "whole journey") ran[$4 SUBSEP $5 SUBSEP $1] = ran[$4 SUBSEP $5 SUBSEP $1] " " $2
    if ($6 != "whole journey" && !verbose) next
    key = $4 SUBSEP $5 SUBSEP $6
    if (!(key in seen)) { seen[key] = 1; order[++n] = key }
    k = key SUBSEP $1
    draw[k] = draw[k] " " $7; update[k] = update[k] " " $8; input[k] = input[k] " " $9
    over16[k] = over16[k] " " $10; over33[k] = over33[k] " " $11
}
$3 == "decoded" && $7 == "after the loading" {
    decoded[$4 SUBSEP $5 SUBSEP $1 SUBSEP $2]++
    if (verbose) names[$4 SUBSEP $5 SUBSEP $1] = names[$4 SUBSEP $5 SUBSEP $1] " " $6 ":" $8
}
$3 == "long" { longs[++nlong] = $1 " " $2 " " $4 " " $5 " " $6 " " $7 " " $8 " (" $9 " on the processor)" }
# The pictures decoded on the main thread after the loading, median of the runs of a journey.
function decodes(journey, setting, build,    m, r, i, list) {
    m = split(ran[journey SUBSEP setting SUBSEP build], r, " ")
    list = ""
    for (i = 1; i <= m; ++i) list = list " " (0 + decoded[journey SUBSEP setting SUBSEP build SUBSEP r[i]])
    return median(list)
}
END {
    printf "| journey | setting | part |%s longest draw (ms) | longest update (ms) | longest input (ms) | draws > 16.7 ms | draws > 33 ms | pictures decoded on the main thread |\n", two ? " build |" : ""
    printf "|---|---|---|%s---|---|---|---|---|---|\n", two ? "---|" : ""
    for (i = 1; i <= n; ++i) {
        split(order[i], p, SUBSEP)
        for (b = 0; b <= two; ++b) {
            label = b ? "B" : "A"; k = order[i] SUBSEP label
            if (!(k in draw)) continue
            printf "| %s | %s | %s |%s %s | %s | %s | %s | %s | %s |\n", p[1], p[2], p[3], two ? " " label " |" : "",
                median(draw[k]), median(update[k]), median(input[k]), median(over16[k]), median(over33[k]),
                p[3] == "whole journey" ? decodes(p[1], p[2], label) : ""
        }
    }
    if (verbose) for (k in names) { split(k, p, SUBSEP); printf "\n%s, %s, build %s, decoded after the loading:%s\n", p[1], p[2], p[3], names[k] }
    if (verbose && nlong) { printf "\nWork over 16.7 ms (build, run, journey, setting, part, what, ms):\n"; for (i = 1; i <= nlong; ++i) print longs[i] }
}' "$lines"
