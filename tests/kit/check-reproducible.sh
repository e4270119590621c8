#!/bin/bash
# Checks that a build gives the same bytes elsewhere: the checkout's files
# are copied to another directory and built there in a build tree of their
# own, and the second Kestrune.exe and release zip must equal the first
# build's, byte for byte; the zip's Kestrune.exe must be the build's, and
# its SHA256.TXT must hold the sums of its files. With --kit the test kit's
# zip is built and compared as well (all the test programs: minutes more).
#
#   tests/kit/check-reproducible.sh SOURCE-DIR BUILD-DIR [--kit]
set -eu
source=$(cd "$1" && pwd) build=$(cd "$2" && pwd) kit=${3:-}
programs=(Kestrune)
targets=(kestrune_release_zip)
zips=(kestrune-4.0-win32.zip)
if [ "$kit" = --kit ]; then
    programs=(all)
    targets=(release)
    zips+=(kestrune-4.0-tests-win32.zip)
fi
# Both builds date their zips from the checkout's last commit (the copy has
# no history). The programs are linked without it: the linker would take it
# for the image's time stamp, which must be fixed without it.
epoch=$(git -C "$source" log -1 --format=%ct)

# A line as each stage begins, and every few seconds while a build runs
# with its output in LOG (the last percentage CMake wrote there): with
# --kit the second build takes minutes.
say() { echo "check-reproducible: $*"; }
while_building() {
    local log=$1 p
    shift
    "$@" >"$log" 2>&1 &
    local pid=$!
    while ! wait_for "$pid" 8; do
        p=$(grep -o '^\[ *[0-9]*%\]' "$log" 2>/dev/null | tail -n 1 | tr -dc '0-9')
        say "  ${p:-0}% ($(basename "$(dirname "$log")")/$(basename "$log"))"
    done
    wait "$pid"
}
# Whether the process ended within the seconds given.
wait_for() {
    local i
    for ((i = 0; i < $2 * 5; ++i)); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.2
    done
    return 1
}

other=$build/reproduce
say "copying the checkout to $other/checkout"
rm -rf "$other"
mkdir -p "$other/checkout"
# The files of the checkout as they are now, committed or not.
(cd "$source" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$other/checkout")
say "configuring the copy in $other/build"
"$other/checkout/scripts/configure-tree" "$other/checkout" "$other/build" -DCMAKE_TOOLCHAIN_FILE="$other/checkout/cmake/i686-w64-mingw32.cmake" \
    >"$other/configure.log" 2>&1 || { cat "$other/configure.log"; exit 1; }
# The second build links at least two seconds after the first, so that a
# time stamp in the image cannot come out the same by chance.
build_tree() {
    cmake --build "$1" -j"$(nproc)" --target "${programs[@]}" &&
        SOURCE_DATE_EPOCH=$epoch cmake --build "$1" --target "${targets[@]}"
}
for tree in "$build" "$other/build"; do
    [ "$tree" = "$build" ] || sleep 2
    say "building ${programs[*]} and ${targets[*]} in $tree"
    while_building "$other/build.log" build_tree "$tree" ||
        { tail -n 40 "$other/build.log"; exit 1; }
done

status=0
same() {
    if cmp -s "$1" "$2"; then
        echo "same bytes: $3 ($(sha256sum <"$1" | cut -d' ' -f1))"
    else
        echo "DIFFERENT: $3, $1 and $2 (cmp -l: $(cmp -l "$1" "$2" | wc -l) bytes)"
        status=1
    fi
}
same "$build/Kestrune.exe" "$other/build/Kestrune.exe" "Kestrune.exe of two builds"
for zip in "${zips[@]}"; do
    same "$build/dist/$zip" "$other/build/dist/$zip" "$zip of two builds"
done
unpacked=$other/unpacked
mkdir -p "$unpacked"
(cd "$unpacked" && unzip -q "$build/dist/kestrune-4.0-win32.zip")
same "$build/Kestrune.exe" "$unpacked/Kestrune.exe" "the release's Kestrune.exe and the build's"
(cd "$unpacked" && tr -d '\r' <SHA256.TXT | sha256sum --quiet -c -) || { echo "SHA256.TXT does not match"; status=1; }
[ $status -eq 0 ] && rm -rf "$other"
exit $status
