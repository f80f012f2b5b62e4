# shellcheck shell=bash
# What the measuring scripts (bench/game/measure.sh, bench/frames/measure.sh) share; they source
# it. The order two builds take in a run, the check that a build holds the game's data, and the
# list of what a run could not measure, which fails the run at its end.

# The builds' numbers (0, 1) in the order run $1 takes them, of $2 builds: with two, the first
# build first in odd runs and the second first in even ones, so that neither is always the one
# that meets a machine warmed (or loaded) by the other.
buildOrder() {
    if [ "$2" -lt 2 ]; then
        echo 0
    elif [ $(($1 % 2)) -eq 1 ]; then
        echo 0 1
    else
        echo 1 0
    fi
}

# Stops the script (status 1) unless build folder $1 holds the archive of the game's data that
# its programs read (game/main.pak, the target main_pak): without it the game shows an error and
# a journey ends at once, so a run would measure nothing.
needArchive() {
    [ -s "$1/game/main.pak" ] ||
        { echo "measure: build $1 has no game data: $1/game/main.pak is missing (build the target main_pak)" >&2; exit 1; }
}

# Notes one thing the run could not measure and why, for its end ($unmeasuredList, a file the
# script names once its scratch folder is made; appended, so that subshells can note too).
unmeasured() { echo "$*" >>"${unmeasuredList:?}"; }

# Ends a run that left something unmeasured: the list, and status 1.
failIfUnmeasured() {
    [ -s "${unmeasuredList:?}" ] || return 0
    echo "measure: the run failed: $(wc -l <"$unmeasuredList") measurement(s) measured nothing:" >&2
    sed 's/^/  /' "$unmeasuredList" >&2
    exit 1
}
