#!/bin/bash
# Runs the test kit as a tester would on a real machine, under Wine: the
# kit unpacked into C:\KSTTESTS of a fresh prefix that holds nothing but
# Wine's own Windows (no stand-ins, no settings of the test harness),
# Wine's version set to VERSION for the whole prefix, and RUNTESTS.BAT run
# by `wine cmd /c`. Before and after, the prefix's files outside the kit's
# folder and its registry are recorded; what changed is printed, and the
# check fails when anything did, or when RESULTS.TXT does not say PASSED.
#
#   tests/kit/check-kit.sh BUILD-DIR VERSION [RUNTESTS-ARGUMENT]
#
# VERSION is a Wine version name (win98, winxp, ...). Everything stays in
# BUILD-DIR/kit-check/VERSION (VERSION-scratch-machine with an argument):
# the prefix, RESULTS.TXT and the two records.
set -eu
build=$(cd "$1" && pwd) version=$2 argument=${3:-}
kit=$build/dist/kestrune-4.0-tests-win32.zip
[ -f "$kit" ] || { echo "check-kit.sh: no $kit (cmake --build $build --target release)" >&2; exit 2; }
work=$build/kit-check/$version${argument:+-scratch-machine}
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
unset WINESERVER

fifo=$work/display.fifo
mkfifo "$fifo"
setsid Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 number <"$fifo"
rm -f "$fifo"
export DISPLAY=:$number
trap 'wineserver -k 2>/dev/null; kill $xvfb 2>/dev/null' EXIT

wineboot -i </dev/null >/dev/null 2>&1
wineserver -w
# The Windows version, and no crash dialog waiting for a click.
cat >"$work/settings.reg" <<EOF
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine]
"Version"="$version"

[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]
"ShowCrashDialog"=dword:00000000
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

mkdir -p "$WINEPREFIX/drive_c/KSTTESTS"
(cd "$WINEPREFIX/drive_c/KSTTESTS" && unzip -q "$kit")
(cd "$WINEPREFIX/drive_c/KSTTESTS" && wine cmd /c RUNTESTS.BAT $argument </dev/null >"$work/console.txt" 2>&1) || true
wineserver -w
cp "$WINEPREFIX/drive_c/KSTTESTS/RESULTS.TXT" "$work/RESULTS.TXT"
record after

status=0
echo "== $version: files of the prefix that changed (outside C:\\KSTTESTS)"
diff "$work/before.files" "$work/after.files" && echo "none" || status=1
for hive in system.reg user.reg userdef.reg; do
    echo "== $version: $hive, what changed"
    diff "$work/before.$hive" "$work/after.$hive" && echo "none" || status=1
done
echo "== $version: $(tail -n 3 "$work/RESULTS.TXT" | tr -d '\r' | grep '^RESULT:' || echo 'RESULT: missing')"
grep -q '^RESULT: PASSED' "$work/RESULTS.TXT" || status=1
exit $status
