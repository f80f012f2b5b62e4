#!/usr/bin/env bash
# The real program of the ThreadSanitizer build starts on a virtual X server (1280 x 1024) as a new
# player, in a fresh home and per-user data folder, with SDL's dummy audio, and runs for a while:
# through the loading thread's work beside the title screen, the cursor thread and the sound
# mixer's. Then it is asked to close (SIGTERM, as the window's close). Fails on any
# ThreadSanitizer report (each is printed), when the loading did not finish, when the program
# ended by itself, or when it did not close with 0.
#
#   scripts/tsan-game-start.sh [build folder] [seconds]    (default: build/tsan, 25)
#
# Needs Xvfb (scripts/install-deps.sh installs it).
set -uo pipefail

here=$(dirname "$(realpath "$0")")
build=$(realpath "${1:-build/tsan}")
seconds=${2:-25}
program=$build/game/orlavintide

command -v Xvfb >/dev/null || { echo "tsan-game-start: Xvfb is missing (scripts/install-deps.sh)" >&2; exit 1; }
[ -x "$program" ] || { echo "tsan-game-start: build orlavintide in $build first" >&2; exit 1; }

if [ -z "${KAVO_TSAN_DISPLAY:-}" ]; then
    exec env KAVO_TSAN_DISPLAY=1 "$here/virtual-desktop.sh" 1280x1024x24 "$0" "$build" "$seconds"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime"
mkdir -p "$scratch/home" "$scratch/data" "$scratch/config" "$scratch/cache" "$scratch/work"

cd "$scratch/work" || exit 1
env HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" \
    XDG_CACHE_HOME="$scratch/cache" XDG_RUNTIME_DIR="$scratch/runtime" SDL_AUDIODRIVER=dummy \
    KAVO_DEBUG_OUTPUT=1 \
    TSAN_OPTIONS="log_path=$scratch/tsan:second_deadlock_stack=1" \
    "$program" >"$scratch/log.txt" 2>&1 &
pid=$!

failures=0
fail() { echo "tsan-game-start: $*" >&2; failures=$((failures + 1)); }

for _ in $(seq "$seconds"); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 1
done
if kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid"
    # Closing runs the shutdown and the sanitizer's last checks: give it time.
    for _ in $(seq 60); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 1
    done
    if kill -0 "$pid" 2>/dev/null; then
        fail "the game did not close within a minute of SIGTERM"
        kill -KILL "$pid" 2>/dev/null
    fi
    wait "$pid"
    status=$?
    [ "$status" -eq 0 ] || fail "the game ended with $status"
else
    wait "$pid"
    fail "the game ended by itself with $? before $seconds s"
fi

grep -a -q 'Resource Loading Time' "$scratch/log.txt" || fail "the loading did not finish within $seconds s"
reports=$(cat "$scratch"/tsan.* 2>/dev/null | grep -c 'WARNING: ThreadSanitizer')
if [ "$reports" -gt 0 ]; then
    cat "$scratch"/tsan.* >&2
    fail "$reports ThreadSanitizer reports"
fi
if [ "$failures" -gt 0 ]; then
    echo "tsan-game-start: the program's output:" >&2
    tail -n 20 "$scratch/log.txt" >&2
    exit 1
fi
echo "tsan-game-start: passed ($(grep -a -o 'Resource Loading Time: [0-9]*' "$scratch/log.txt" | head -1) ms)"
