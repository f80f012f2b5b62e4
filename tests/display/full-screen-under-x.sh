#!/usr/bin/env bash
# The real program in full screen on a real X server (a virtual one of 1280 x 1024, 24 or 16 bits,
# without or with a window manager), driven as a player drives it, and what the screen shows read
# back from the server. The 800 x 600 screen is scaled to 1280 x 960 there, with black bars of
# 1280 x 32 above and below it.
#
#   full-screen-under-x.sh <build folder> <case> <none|openbox> <24|16> [software|3d]
#
# Cases:
#   bars        The bars stay black: at the start; within 3 s after a window mapped over the top
#               bar, or one dragged down over the lower half, was taken away; and after each switch
#               from a window back to full screen. On the software road
#               (without 3D hardware) or the 3D road (Test3D\AcceptSoftwareRenderer).
#   held        Alt+Return held for 1.5 s switches once (the desktop repeats the key meanwhile);
#               the next press switches again, and so does each of six presses of 0.3 s (the
#               switch begins while Return is still down, and the key is let go over the new
#               window).
#   rest        In a window the program rests while the desktop is idle, from two seconds before
#               the screen saver's time-out (set to 4 s here); Alt+Return then shows the picture in
#               full screen (without it full screen stays empty for good).
#   unshared    On a server without shared memory (MIT-SHM): the picture shows in full screen and
#               in a window, and Xlib says nothing of the extension missing.
#   crossed     In a window, resting so, a window dragged across the game and taken away leaves no
#               trace: within 3 s after it is gone the game's window shows what it showed before.
#
# The switches are counted from the program's debug output (a "Display:" line each). Screenshots
# are kept in <build folder>/tests/display/full-screen-<case>-<wm>-<depth>[-<road>]/.
set -uo pipefail

build=$(realpath "${1:?build folder}")
case_name=${2:?case}
wm=${3:?none or openbox}
depth=${4:?24 or 16}
road=${5:-software}
program=$build/game/orlavintide
kavoreg=$build/tools/kavoreg

for tool in Xvfb xdotool xprop xset import convert compare display; do
    command -v "$tool" >/dev/null || { echo "full-screen: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
if [ "$wm" != none ]; then
    command -v "$wm" >/dev/null || { echo "full-screen: $wm is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
fi
[ -x "$program" ] && [ -x "$kavoreg" ] || { echo "full-screen: build orlavintide and kavoreg first" >&2; exit 1; }

if [ -z "${KAVO_FULL_SCREEN_DISPLAY:-}" ]; then
    [ "$case_name" = unshared ] && export KAVO_XVFB_OPTIONS="-extension MIT-SHM"
    exec env KAVO_FULL_SCREEN_DISPLAY=1 "$(dirname "$0")/../../scripts/virtual-desktop.sh" "1280x1024x$depth" "$0" "$@"
fi

name=$case_name-$wm-$depth
[ "$case_name" = bars ] && name=$name-$road
shots=$build/tests/display/full-screen-$name
rm -rf "$shots"
mkdir -p "$shots"
failures=0
fail() { echo "full-screen $name: $*" >&2; failures=$((failures + 1)); }
say() { echo "full-screen $name: $*"; }

wm_pid=
game_pid=
cover_pid=
userdata=$(mktemp -d)
finish() {
    [ -n "$cover_pid" ] && kill "$cover_pid" 2>/dev/null
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
    rm -rf "$userdata"
}
trap finish EXIT

if [ "$wm" != none ]; then
    wm_pid=$("$(dirname "$0")/../start-window-manager.sh" "$wm") || exit 1
fi

# The game, a new player, full screen (as it starts).
mkdir -m 700 "$userdata/runtime"
reg=$userdata/VelquisGames/Orlavintide/settings.reg
mkdir -p "$(dirname "$reg")"
if [ "$road" = 3d ]; then
    "$kavoreg" "$reg" 'SOFTWARE\VelquisGames\Orlavintide\Test3D' AcceptSoftwareRenderer int 1 >/dev/null
fi
# The rest compares the window's picture with full screen's: no stars twinkle between the two.
if [ "$case_name" = rest ] || [ "$case_name" = crossed ]; then
    "$kavoreg" "$reg" 'SOFTWARE\VelquisGames\Orlavintide' TwinklingStars int 0 >/dev/null
fi
log=$shots/log.txt
env XDG_DATA_HOME="$userdata" XDG_RUNTIME_DIR="$userdata/runtime" SDL_AUDIODRIVER=dummy KAVO_DEBUG_OUTPUT=1 \
    "$program" 2>"$log" &
game_pid=$!
# Keys go where the pointer is without a window manager: over the middle of the screen, which the
# game's window covers in either mode.
xdotool mousemove 640 512
# The game's visible window, looked for again while a search meets a window that is going away
# (a change of mode replaces it), for up to 60 s (a loaded machine starts the game slowly);
# nothing when there is none.
game_window() {
    local id
    for _ in $(seq 120); do
        id=$(xdotool search --onlyvisible --name '^Orlavintide' 2>/dev/null | tail -1)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.5
    done
}
if [ -z "$(game_window)" ]; then
    fail "no window; the game wrote: $(tail -5 "$log" | tr '\n' ' ')"
    exit 1
fi
switches() { grep -a -c '^Display:' "$log"; }
# Milliseconds of the clock.
now_ms() {
    local now=${EPOCHREALTIME//[!0-9]/}
    echo $((now / 1000))
}
# Runs the command every half second until it succeeds, for up to $1 seconds; fails when it never
# did. For what a busy machine shows late, and a faulty program never.
within() {
    local end=$(($(now_ms) + $1 * 1000))
    shift
    until "$@"; do
        [ "$(now_ms)" -lt "$end" ] || return 1
        sleep 0.5
    done
}
# The seconds a player waits at most for the game to draw again what a window uncovered.
redraw_s=3
# The pixels of the game's window that are not black, in the shot of it named $1.
lit() {
    import -window "$(game_window)" "$shots/$1.png"
    printf '%.0f' "$(convert "$shots/$1.png" -fill white +opaque black -format '%[fx:mean*w*h]' info:)"
}
# The game's window shows a picture (the shot of it named $1).
# shellcheck disable=SC2317 # run by within
drawn() { [ "$(lit "$1")" -gt 100000 ]; }
# The title screen, loaded and drawn.
for _ in $(seq 200); do
    grep -a -q "Resource Loading Time" "$log" && break
    sleep 0.1
done
within 30 drawn loaded || fail "the title screen shows no picture"

# Waits up to 10 s for the count of switches to reach $1, then for the new window to show its
# picture.
wait_switches() {
    for _ in $(seq 100); do
        [ "$(switches)" -ge "$1" ] && break
        sleep 0.1
    done
    within 30 drawn "switch-$1" || fail "the window of switch $1 shows no picture"
    # Keys typed next go to the focused window: under a window manager the new one is given the
    # focus a moment after it shows (longer on a loaded machine).
    [ "$wm" = none ] && return
    local id
    id=$(game_window)
    for _ in $(seq 50); do
        [ "$(xdotool getwindowfocus 2>/dev/null)" = "$id" ] && break
        sleep 0.1
    done
}
shot() { import -window root "$shots/$1.png"; }
# The pixels of a bar that are not black: bar <shot> <top|bottom>.
bar() {
    local y=0
    [ "$2" = bottom ] && y=992
    convert "$shots/$1.png" -crop "1280x32+0+$y" +repage -fill white +opaque black \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}
# Both bars of the screen black, in a new shot named $1.
# shellcheck disable=SC2317 # run by within
black_bars() {
    shot "$1"
    [ "$(bar "$1" top)" -eq 0 ] && [ "$(bar "$1" bottom)" -eq 0 ]
}
# Both bars of a shot black.
bars_black() {
    local top bottom
    top=$(bar "$1" top)
    bottom=$(bar "$1" bottom)
    say "$1: $top pixels of the top bar and $bottom of the bottom bar are not black"
    [ "$top" -eq 0 ] && [ "$bottom" -eq 0 ] || fail "$1: the bars are not black ($top and $bottom pixels)"
}
# A white window of the given size mapped at (0, 0), and drawn; its id in $cover.
cover=
# shellcheck disable=SC2317 # run by within
cover_drawn() {
    import -window "$cover" "$shots/cover.png" 2>/dev/null &&
        [ "$(convert "$shots/cover.png" -format '%[fx:int(mean*100)]' info:)" -ge 99 ]
}
map_cover() {
    convert -size "$1" xc:white "$shots/white.png"
    display -geometry +0+0 "$shots/white.png" &
    cover_pid=$!
    cover=$(timeout 10 xdotool search --sync --onlyvisible --name '^ImageMagick' | tail -1)
    within 30 cover_drawn || fail "the white window was not drawn"
}
# The white window taken away: it is gone from the server.
# shellcheck disable=SC2317 # run by within
cover_gone() { ! xwininfo -id "$cover" >/dev/null 2>&1; }
unmap_cover() {
    kill "$cover_pid" 2>/dev/null
    wait "$cover_pid" 2>/dev/null
    cover_pid=
    within 30 cover_gone || fail "the white window stayed"
}
started=$(switches)
[ "$started" -eq 1 ] || fail "the game did not start in full screen once ($started displays)"

# From full screen to a window, where the program rests while the desktop is idle, from two
# seconds before the screen saver's time-out (set to 4 s here).
rest_in_window() {
    # The title still before the rest can begin: its badge has filled (a slow build takes a
    # while, and a rest would hold the badge half filled until the next key).
    import -window "$(game_window)" "$shots/settling-a.png"
    for _ in $(seq 60); do
        sleep 0.5
        import -window "$(game_window)" "$shots/settling-b.png"
        compare -metric AE "$shots/settling-a.png" "$shots/settling-b.png" null: >/dev/null 2>&1 && break
        mv "$shots/settling-b.png" "$shots/settling-a.png"
    done
    # Set while the game is connected: the server forgets its settings once no client is left.
    xset s 4 0
    xdotool key alt+Return
    wait_switches $((started + 1))
    for _ in $(seq 150); do
        grep -a -q 'Resting: the desktop is idle' "$log" && break
        sleep 0.1
    done
    grep -a -q 'Resting: the desktop is idle' "$log" || fail "the program did not rest in the window"
}

case $case_name in
bars)
    say "$(grep -a -o 'Display: .*' "$log" | tail -1)"
    shot start
    bars_black start

    map_cover 1280x100
    shot top-covered
    [ "$(bar top-covered top)" -gt 30000 ] || fail "the window did not cover the top bar"
    unmap_cover
    # The program draws what the window uncovered once the server tells it; without that the bars
    # stay white for good.
    within "$redraw_s" black_bars top-uncovered
    bars_black top-uncovered

    map_cover 1280x512
    for y in 64 128 192 256 320 384 448 512; do
        xdotool windowmove "$cover" 0 "$y"
        sleep 0.2
    done
    # shellcheck disable=SC2317 # run by within
    bottom_covered() {
        shot bottom-covered
        [ "$(bar bottom-covered bottom)" -gt 30000 ]
    }
    within 30 bottom_covered || fail "the window was not dragged over the bottom bar"
    unmap_cover
    within "$redraw_s" black_bars bottom-uncovered
    bars_black bottom-uncovered

    for round in 1 2; do
        count=$(switches)
        xdotool key alt+Return
        wait_switches $((count + 1))
        xdotool key alt+Return
        wait_switches $((count + 2))
        [ "$(switches)" -eq $((count + 2)) ] || fail "switch $round: $(($(switches) - count)) switches, not 2"
        shot "switched-$round"
        bars_black "switched-$round"
    done
    ;;
held)
    for press in 1.5 0.1 0.3 0.3 0.3 0.3 0.3 0.3; do
        count=$(switches)
        xdotool keydown alt+Return
        sleep "$press"
        xdotool keyup alt+Return
        sleep 3 # a switch takes a fraction of that
        made=$(($(switches) - count))
        say "Alt+Return held for $press s: $made switches"
        [ "$made" -eq 1 ] || fail "Alt+Return held for $press s switched $made times"
    done
    shot end
    ;;
rest)
    rest_in_window
    # What the window shows while the program rests: the picture full screen must show.
    import -window "$(game_window)" "$shots/resting.png"
    convert "$shots/resting.png" -resize '1280x960!' "$shots/resting-scaled.png"
    # Scaled by the program and by ImageMagick, the two differ by less than a tenth in every
    # channel nearly everywhere.
    # shellcheck disable=SC2317 # run by within
    shows_picture() {
        shot back
        convert "$shots/back.png" -crop 1280x960+0+32 +repage "$shots/back-screen.png"
        differ=$(compare -metric AE -fuzz 10% "$shots/resting-scaled.png" "$shots/back-screen.png" null: 2>&1)
        differ=$(printf '%.0f' "$differ" 2>/dev/null) || differ=1228800
        [ "$differ" -lt 12288 ]
    }
    xdotool key alt+Return
    # The switch takes a fraction of a second, longer on a busy machine; without the picture full
    # screen stays empty for good.
    within 30 shows_picture
    say "after the switch $differ of the 1228800 pixels of the scaled screen differ from the window's"
    [ "$differ" -lt 12288 ] || fail "after the rest full screen does not show the picture ($differ pixels differ)"
    [ "$(switches)" -eq $((started + 2)) ] || fail "$(($(switches) - started)) switches, not 2"
    bars_black back
    ;;
unshared)
    [ "$(lit full)" -gt 100000 ] || fail "full screen shows no picture"
    xdotool key alt+Return
    wait_switches $((started + 1))
    [ "$(lit window)" -gt 100000 ] || fail "the window shows no picture"
    if grep -a -q '^Xlib:' "$log"; then
        fail "Xlib wrote: $(grep -a '^Xlib:' "$log" | sort -u | tr '\n' ' ')"
    fi
    ;;
crossed)
    rest_in_window
    window=$(game_window)
    import -window "$window" "$shots/resting.png"
    # A white window dragged down across the game, then taken away.
    map_cover 1280x300
    for y in 100 200 300 400 500 600; do
        xdotool windowmove "$cover" 0 "$y"
        sleep 0.2
    done
    import -window "$window" "$shots/crossed.png"
    crossed=$(compare -metric AE "$shots/resting.png" "$shots/crossed.png" null: 2>&1)
    crossed=$(printf '%.0f' "$crossed" 2>/dev/null) || crossed=0
    [ "$crossed" -gt 30000 ] || fail "the window did not cross the game ($crossed pixels changed)"
    unmap_cover
    # The game draws what the window uncovered once the server tells it; without that the trace
    # stays for good.
    # shellcheck disable=SC2317 # run by within
    as_before() {
        import -window "$window" "$shots/after.png"
        differ=$(compare -metric AE "$shots/resting.png" "$shots/after.png" null: 2>&1)
        differ=$(printf '%.0f' "$differ" 2>/dev/null) || differ=480000
        [ "$differ" -eq 0 ]
    }
    within "$redraw_s" as_before
    say "after the window went $differ of the game's pixels differ from before"
    [ "$differ" -eq 0 ] || fail "the window crossing the game left a trace ($differ pixels)"
    grep -a -q 'Rest over' "$log" && fail "the rest ended meanwhile: the game was not crossed while it rested"
    ;;
*)
    echo "full-screen: no case $case_name" >&2
    exit 2
    ;;
esac

[ "$failures" -eq 0 ] && say passed
exit $((failures > 0))
