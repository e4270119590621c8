#!/bin/bash
# Checks that the test command refuses to start on a disk too small for a
# run: one line that says how much is free and about how much a run needs,
# exit code 28, and nothing built or written. The disk is a filesystem of
# 16 MiB in a mount namespace of this check's own, which needs root (it is
# skipped elsewhere, with 77).
#
#   check-short-disk.sh SOURCE-DIR
set -u
source=$(cd "$1" && pwd)
if [ "$(id -u)" -ne 0 ] || ! unshare --mount true 2>/dev/null; then
    echo "skipped: a filesystem of its own needs root"
    exit 77
fi
[ -n "${KESTRUNE_SHORT_DISK:-}" ] || exec env KESTRUNE_SHORT_DISK=1 unshare --mount --propagation private "$0" "$@"

disk=$(mktemp -d)
mount -t tmpfs -o size=16m tmpfs "$disk" || exit 1
checkout=$disk/checkout
# The test command as a fresh clone holds it, as far as the check goes.
mkdir -p "$checkout/scripts" "$checkout/tests/harness"
cp "$source/scripts/test" "$checkout/scripts/"
cp "$source/tests/harness/can-overlay" "$checkout/tests/harness/"
(cd "$checkout" && find . | sort) >"$disk/before"

KESTRUNE_TEST_WORKERS=4 "$checkout/scripts/test" >"$disk/out" 2>"$disk/err" </dev/null
status=$?
failures=0
fail() {
    echo "FAIL: $*"
    sed 's/^/    stderr: /' "$disk/err"
    sed 's/^/    stdout: /' "$disk/out"
    failures=$((failures + 1))
}
[ "$status" -eq 28 ] || fail "it ended with $status, not 28"
[ "$(wc -l <"$disk/err")" -eq 1 ] && [ ! -s "$disk/out" ] || fail "it did not say so in one line"
grep -Eq "^scripts/test: the disk of $checkout has 1[0-9] MiB free, and a run needs about [0-9]+ MiB \(.*4 Wine slots" \
    "$disk/err" || fail "its line does not give the free space and the space a run of 4 slots needs"
(cd "$checkout" && find . | sort) | diff "$disk/before" - >/dev/null || fail "it wrote into the checkout"
[ "$failures" -eq 0 ] && echo "the test command refused a disk of 16 MiB: $(cat "$disk/err")"
umount "$disk"
rmdir "$disk"
exit $((failures > 0))
