#!/bin/bash
# Runs the test kit as a tester would on a real machine, under Wine: the
# kit unpacked into C:\KSTTESTS of a fresh prefix that holds nothing but
# Wine's own Windows (no stand-ins, no settings of the test harness),
# Wine's version set to VERSION for the whole prefix, and RUNTESTS.BAT run
# by `wine cmd /c`. Then once more without TESTS\fake_d3d9.dll, as a kit
# unpacked in part: that run must name the file as missing, on the console
# and in RESULTS.TXT, and fail. Before and after, the prefix's files outside
# the kit's folder and its registry are recorded; what changed is printed,
# and the check fails when anything did, or when RESULTS.TXT of the whole
# kit does not say PASSED. RUNTESTS' own lines are shown as they come, each
# after "VERSION|", and the counts of each part of the plan at the end.
#
#   tests/kit/check-kit.sh BUILD-DIR VERSION [RUNTESTS-ARGUMENT]
#
# VERSION is a Wine version name (win95, win98, winme, nt40, win2k, winxp).
# Everything stays in BUILD-DIR/kit-check/VERSION (VERSION-scratch-machine
# with an argument): RESULTS.TXT, the console's lines and the two records,
# missing-file/ with the second run's, and, after a check that failed, the
# prefix. A passed check removes its prefix (600 MB of Wine's own Windows
# for each version, which nothing reads again); KESTRUNE_KEEP_KIT_PREFIX=1
# keeps it. Exit code 0 when
# the kit passed, the missing file was named, and nothing changed; 1 when
# not; 2 when it could not be checked. Whatever it started has ended when
# it returns, also after a failure or an interrupt.
set -eu
build=$(cd "$1" && pwd) version=$2 argument=${3:-}
kit=$build/dist/kestrune-4.0-tests-win32.zip
[ -f "$kit" ] || { echo "check-kit.sh: no $kit (cmake --build $build --target release)" >&2; exit 2; }
work=$build/kit-check/$version${argument:+-scratch-machine}
say() { echo "check-kit $version: $*"; }

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset WINESERVER
# Mesa's software renderer draws in the calling thread: nothing here uses
# its drawing threads, and every DirectX start would start them.
export LP_NUM_THREADS=0

# Whether the process ended within the seconds given.
wait_for() {
    local i
    for ((i = 0; i < $2 * 5; ++i)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}

xvfb=
# The prefix's Wine ends first (the server saves the registry as it goes),
# then the display. Neither step may end the shell early: a server that
# has gone already is no failure.
finish() {
    local status=$?
    trap - EXIT INT TERM
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    if [ "$status" -eq 0 ] && [ -z "${KESTRUNE_KEEP_KIT_PREFIX:-}" ]; then
        rm -rf "$WINEPREFIX"
    fi
    exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

fifo=$work/display.fifo
mkfifo "$fifo"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
xvfb=$!
number=
read -r -t 20 number <"$fifo" || true
rm -f "$fifo"
[ -n "$number" ] || { say "Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$number

say "booting a fresh 32-bit prefix (about 10 s)"
wineboot -i </dev/null >/dev/null 2>&1 &
boot=$!
started=$SECONDS
while ! wait_for "$boot" 5; do
    say "booting ($((SECONDS - started)) s)"
done
wait "$boot"
wineserver -w
say "setting the Windows version, then recording the prefix's files and registry"
# The Windows version; no crash dialog waiting for a click; and windows
# not handed to a window manager, which Xvfb has none of: Wine would wait
# two seconds for one each time a window is hidden, and the sheet's tests
# hide many.
cat >"$work/settings.reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine]
"Version"="$version"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000

[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]
"Managed"="N"
EOF
wine regedit /S "$(winepath -w "$work/settings.reg")" </dev/null >/dev/null 2>&1
wineserver -w

# The prefix as a record: every file outside the kit's folder with its
# sum, and the registry without Wine's time stamps. Wine's display driver
# writes the time it started as the display adapter's "DriverDateData" at
# every start of the prefix: that value is left out too.
record() {
    (cd "$WINEPREFIX/drive_c" && find . -path ./KSTTESTS -prune -o -type f -print0 | sort -z |
        xargs -0 sha1sum) >"$work/$1.files"
    for hive in system.reg user.reg userdef.reg; do
        sed -e '/^#time=/d' -e 's/^\(\[.*\]\) [0-9]*$/\1/' -e '/^"DriverDateData"=/d' \
            "$WINEPREFIX/$hive" >"$work/$1.$hive"
    done
}
record before

say "unpacking the kit into C:\\KSTTESTS"
mkdir -p "$WINEPREFIX/drive_c/KSTTESTS"
(cd "$WINEPREFIX/drive_c/KSTTESTS" && unzip -q "$kit")
kit_dir=$WINEPREFIX/drive_c/KSTTESTS
# RUNTESTS.BAT as the tester types it, its console line by line as it
# comes; RESULTS.TXT and the console's lines kept in the directory given.
run_kit() {
    rm -f "$kit_dir/RESULTS.TXT"
    (cd "$kit_dir" && wine cmd /c RUNTESTS.BAT $argument </dev/null 2>&1) |
        sed -u 's/\r$//' | tee "$1/console.txt" | sed -u "s/^/$version| /"
    wineserver -w
    if [ -f "$kit_dir/RESULTS.TXT" ]; then
        tr -d '\r' <"$kit_dir/RESULTS.TXT" >"$1/RESULTS.TXT"
    fi
}
say "running RUNTESTS.BAT${argument:+ $argument} there"
run_kit "$work"
missing='TESTS\fake_d3d9.dll'
say "running it again without $missing"
mkdir -p "$work/missing-file"
rm "$kit_dir/TESTS/fake_d3d9.dll"
run_kit "$work/missing-file"
record after

# What changed, each line after "VERSION|" as RUNTESTS' own.
status=0
compare() {
    if diff "$work/before.$1" "$work/after.$1" >"$work/changed.$1"; then
        say "$2: unchanged"
    else
        say "$2: CHANGED"
        sed "s/^/$version| /" "$work/changed.$1"
        status=1
    fi
}
compare files "the prefix's files outside C:\\KSTTESTS"
for hive in system.reg user.reg userdef.reg; do
    compare "$hive" "the registry's $hive"
done
if [ -f "$work/RESULTS.TXT" ]; then
    grep -E '^(Planned:|Cases:|RESULT:)' "$work/RESULTS.TXT" | sed "s/^/check-kit $version: /"
    tail -n 1 "$work/RESULTS.TXT" | grep -q '^RESULT: PASSED' || status=1
else
    say "no RESULTS.TXT"
    status=1
fi
# The second run names the file it lacks, as missing, where the tester
# looks: on the console and in RESULTS.TXT; and it does not pass.
named="$missing is missing: unpack the kit again"
if grep -qxF "RUNTESTS: $named" "$work/missing-file/console.txt" &&
    grep -qxF "$named" "$work/missing-file/RESULTS.TXT" 2>/dev/null &&
    tail -n 1 "$work/missing-file/RESULTS.TXT" | grep -q '^RESULT: FAILED'; then
    say "without $missing: named as missing, RESULT: FAILED"
else
    say "without $missing: NOT named as missing on the console and in RESULTS.TXT, or not FAILED"
    status=1
fi
say "$([ $status -eq 0 ] && echo passed || echo FAILED) (everything in $work)"
exit $status
