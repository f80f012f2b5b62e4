#!/usr/bin/env bash
# Starts a window manager on $DISPLAY and prints its process id once it manages new windows:
#   wm_pid=$(start-window-manager.sh openbox)
# A manager that has claimed the screen may still be starting, and one started beside other
# virtual desktops now and then ends or never maps a window. So a small window is opened until
# the manager maps it and lists it as its client, then closed again; a manager that ends or maps
# nothing within its time is started anew, three times at most, and what it wrote is told.
set -uo pipefail
wm=${1:?the window manager}
for tool in "$wm" xprop xmessage; do
    command -v "$tool" >/dev/null || { echo "start-window-manager: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -c "window id"; }

# Whether the manager of that process manages a window within about 15 s.
manages() {
    local pid=$1 probe managed
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 1
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    for _ in $(seq 5); do
        kill -0 "$pid" 2>/dev/null || return 1
        xmessage -name start-window-manager "ready?" >/dev/null 2>&1 &
        probe=$!
        managed=0
        for _ in $(seq 20); do
            [ "$(clients)" -gt 0 ] && { managed=1; break; }
            sleep 0.1
        done
        kill "$probe" 2>/dev/null
        wait "$probe" 2>/dev/null
        if [ "$managed" = 1 ]; then
            # Gone from the manager's list before anything else opens.
            for _ in $(seq 50); do
                [ "$(clients)" -eq 0 ] && break
                sleep 0.1
            done
            return 0
        fi
    done
    return 1
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
for attempt in 1 2 3; do
    "$wm" >"$log" 2>&1 </dev/null &
    pid=$!
    if manages "$pid"; then
        echo "$pid"
        exit 0
    fi
    echo "start-window-manager: $wm on $DISPLAY (try $attempt) managed no window; it wrote:" >&2
    sed 's/^/    /' "$log" >&2
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
done
exit 1
