#!/bin/bash
# Checks scripts/run as a user without a display meets it: the program's own
# exit code, its first window (a message box too) photographed and closed,
# --help, and the prefix's Wine stopped by the last run only. Run by hand
# (about a minute; not part of scripts/test):
#
#   tests/scripts/check-run.sh
#
# It uses build/run-prefix as scripts/run does, and leaves the demo
# installation's active DLL writable again.
set -u
top=$(cd "$(dirname "$0")/../.." && pwd)
unset DISPLAY
export KESTRUNE_WINEPREFIX="$top/build/run-prefix" KESTRUNE_STATE="$top/build/run-state"
failures=0
out=$(mktemp)
trap 'rm -f "$out"' EXIT

fail() {
    echo "FAIL: $*"
    sed 's/^/    /' "$out"
    failures=$((failures + 1))
}

# The prefix's wineserver, when one is running (its zombie does not count).
server_running() {
    local pid
    pid=$(cat "$KESTRUNE_STATE/wineserver.pid" 2>/dev/null) || return 1
    case "$(ps -o stat= -p "$pid" 2>/dev/null)" in '' | Z*) return 1 ;; esac
}

# run EXPECTED-CODE EXPECTED-TEXT [ARGS...]: scripts/run ARGS must end with
# that code and print that text. Descriptor 5, the lock this check may hold,
# is not handed on.
run() {
    local expected=$1 text=$2 status=0
    shift 2
    timeout 120 "$top/scripts/run" "$@" >"$out" 2>&1 5>&- || status=$?
    if [ "$status" != "$expected" ]; then
        fail "scripts/run $* ended with $status, not $expected"
    elif ! grep -qF -- "$text" "$out"; then
        fail "scripts/run $* did not print: $text"
    else
        echo "ok: scripts/run $* -> $status"
    fi
}

# attrib FLAG: the read-only attribute of the active DLL, set or cleared.
attrib() {
    (eval "$("$top/build/wine-run" --env 5>&-)" &&
        wine attrib "$1" 'C:\windows\kestrune\opengl32.dll' </dev/null >/dev/null 2>&1 5>&-)
}

run 0 'usage: scripts/run' --help
run 2 'unknown Windows version' --windows=win31
run 1 'showed "Fatal Error!"' --windows=nt40
[ -s "$top/build/kestrune-window.png" ] || fail "no screenshot of the NT 4 box"
run 1 'showed no window' --windows=nt40 -dx9
run 0 'showed "Vantrel Kestrune Configuration"'
run 0 'showed no window' -dx9
run 0 'showed no window' --windows=win98 -default
server_running && fail "a run that ended alone left the prefix's wineserver running"

# Another user of the prefix, as a second scripts/run would be: the runs
# meanwhile leave its Wine running. A silent switch onto a read-only DLL
# fails with 1.
mkdir -p "$KESTRUNE_STATE"
exec 5>>"$KESTRUNE_STATE/users.lock"
flock -s 5
run 0 'its Wine stays up' -dx7
server_running || fail "a run beside another user stopped the prefix's wineserver"
attrib +r
run 1 'exit code 1' -dx9
attrib -r
exec 5>&-
run 0 'exit code 0' -dx9
server_running && fail "the last user of the prefix left its wineserver running"

if [ $failures -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "all checks passed"
