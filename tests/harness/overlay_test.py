#!/usr/bin/env python3
"""The test of a Wine slot's prefix over the template: a file of the slot's
system folder written in place, by a test's program or from outside it,
leaves the template's file as it was, while the slot's check names the
change and starts the slot again from the template; the slot then holds
only what its tests changed; a listing's Wine leaves nothing running, not
even a Unix program that a Wine program started; and a test that fails on
a full disk says that the disk is full.

  overlay_test.py WINE-SLOT

It runs in a slot that ctest gives it, and runs tests there through
wine-slot as ctest would.
"""
import hashlib
import json
import os
import re
import subprocess
import sys
import tempfile
import time

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(wine_slot, *arguments, env=None):
    """wine-slot's exit code and output."""
    with tempfile.TemporaryFile('w+') as out:
        code = subprocess.run([wine_slot] + list(arguments), stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT, timeout=100, env=env).returncode
        out.seek(0)
        return code, out.read()


def fingerprint(path):
    """What would show a write through a link or an overlay that let it
    through: the bytes, the size, the modification time and the inode."""
    with open(path, 'rb') as data:
        digest = hashlib.sha256(data.read()).hexdigest()
    status = os.stat(path)
    return digest, status.st_size, status.st_mtime_ns, status.st_ino


def seen_prefix(home):
    """The slot's prefix as the slot's own processes see it."""
    try:
        with open(os.path.join(home, 'state', 'overlay')) as saved:
            pid = int(saved.read().split()[0])
        return '/proc/%d/root%s' % (pid, os.path.join(home, 'prefix'))
    except (OSError, ValueError, IndexError):
        return os.path.join(home, 'prefix')


def marked(mark):
    found = []
    for name in filter(str.isdigit, os.listdir('/proc')):
        try:
            with open('/proc/%s/environ' % name, 'rb') as environ:
                if mark.encode() in environ.read().split(b'\0'):
                    found.append(int(name))
        except OSError:
            continue
    return found


def overlaid(build):
    """Whether the run's slots are over the template, or copies of it."""
    with open(os.path.join(build, 'wine-slots', 'run.json')) as saved:
        return json.load(saved).get('overlay')


def disk_use(path):
    return int(subprocess.run(['du', '-sk', path], capture_output=True, text=True).stdout.split()[0]) << 10


def writes_in_place(wine_slot, build, home, slot):
    template = os.path.join(build, 'wine-template', 'drive_c', 'windows', 'system32', 'winver.exe')
    before = fingerprint(template)

    # A test's program appends to a system file: the write lands in the
    # slot's own copy, and the slot's check still sees it.
    code, out = run(wine_slot, 'cmd.exe', '/c', 'echo in place>>C:\\windows\\system32\\winver.exe')
    print(out)
    check(code != 0 and re.search(r'system32\\winver\.exe changed: \d+ bytes, the template\'s %d' % before[1], out)
          and 'slot %s starts again from the template' % slot in out,
          'an append to system32\\winver.exe: the test passed (%d) or did not name the change:\n%s' % (code, out))
    check(fingerprint(template) == before, 'an append in a slot reached the template\'s winver.exe')

    # Bytes written over in place, the size kept, from outside the test's
    # program; the next test's check finds them.
    code, out = run(wine_slot, 'cmd.exe', '/c', 'exit 0')
    check(code == 0, 'the slot did not start again from the template (%d):\n%s' % (code, out))
    with open(os.path.join(seen_prefix(home), 'drive_c/windows/system32/winver.exe'), 'r+b') as in_place:
        in_place.seek(64)
        was = in_place.read(4)
        in_place.seek(64)
        in_place.write(bytes(b ^ 0xFF for b in was))
    code, out = run(wine_slot, 'cmd.exe', '/c', 'exit 0')
    print(out)
    check(code != 0 and 'system32\\winver.exe changed: the same size (%d bytes), the first byte unlike the '
          'template\'s at offset 64' % before[1] in out,
          'bytes written over in place: the test passed (%d) or did not name the change:\n%s' % (code, out))
    check(fingerprint(template) == before, 'bytes written over in a slot reached the template\'s winver.exe')

    # The slot's next test finds the template's file, and the slot holds
    # only what its tests changed.
    code, out = run(wine_slot, 'cmd.exe', '/c', 'exit 0')
    check(code == 0, 'the slot did not start again from the template (%d):\n%s' % (code, out))
    seen = os.path.join(seen_prefix(home), 'drive_c/windows/system32/winver.exe')
    check(fingerprint(seen)[:2] == before[:2], 'the slot\'s winver.exe is not the template\'s again')
    if overlaid(build):
        check(disk_use(home) < 64 << 20, 'the slot takes %d MiB of the disk' % (disk_use(home) >> 20))


def listing_leaves_nothing(build):
    """A Unix program that a Wine program starts is none of the processes
    that the server ends with itself."""
    mark = 'KESTRUNE_OVERLAY_TEST=%d.%d' % (os.getpid(), time.time())
    home = tempfile.mkdtemp(prefix='overlay-test.', dir=os.path.join(build, 'wine-slots'))
    try:
        env = dict(os.environ, KESTRUNE_WINEPREFIX=os.path.join(home, 'prefix'),
                   KESTRUNE_STATE=os.path.join(home, 'state'), KESTRUNE_PREFIX_CHANGES=os.path.join(home, 'changes'))
        env.update([mark.split('=', 1)])
        code = subprocess.run([os.path.join(build, 'wine-run'), '--transient', 'cmd.exe', '/c',
                               'start /unix /bin/sleep 600'], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT, timeout=100).returncode
        check(code == 0, 'the listing\'s program ended with %d' % code)
        time.sleep(0.5)
        left = marked(mark)
        check(not left, 'a listing\'s Wine left %d processes running (Linux pids %s)' % (len(left), left))
        for pid in left:
            os.kill(pid, 9)
    finally:
        subprocess.run(['rm', '-rf', home])


def full_disk(wine_slot, build, home):
    """In a mount namespace of this test's own, the slot's changes lie on a
    filesystem of 1 MiB (the slot is started again over it, and again after
    it), and a test's program copies 4 MiB into the prefix."""
    if os.geteuid() != 0 or not overlaid(build):
        print('(the full disk is a filesystem of its own under the slot\'s overlay, which needs root)')
        return
    slot_env = dict(os.environ, KESTRUNE_WINEPREFIX=os.path.join(home, 'prefix'),
                    KESTRUNE_STATE=os.path.join(home, 'state'))
    big = tempfile.NamedTemporaryFile(prefix='kst-full-disk.', dir='/tmp')
    big.truncate(4 << 20)
    script = '''
        set -e
        "$1" --stop
        mkdir -p "$2"
        mount -t tmpfs -o size=1m tmpfs "$2"
        set +e
        "$3" cmd.exe /c copy "Z:$4" "C:\\\\full-disk.bin"
        status=$?
        "$1" --stop
        exit $status
    '''
    completed = subprocess.run(['unshare', '--mount', '--propagation', 'private', 'sh', '-c', script, 'full-disk',
                                os.path.join(build, 'wine-run'), os.path.join(home, 'changes'), wine_slot,
                                big.name.replace('/', '\\')], env=slot_env, stdin=subprocess.DEVNULL,
                               capture_output=True, text=True, timeout=100)
    out = completed.stdout + completed.stderr
    print(out)
    # The slot's next test starts it from the template.
    if os.path.exists(os.path.join(home, 'run-id')):
        os.remove(os.path.join(home, 'run-id'))
    check(completed.returncode != 0 and 'wine-slot: the disk is full: ' in out,
          'a test that failed on a full disk did not say so (%d):\n%s' % (completed.returncode, out))


def main(wine_slot):
    slot = dict(f.split(':', 1) for f in os.environ.get('CTEST_RESOURCE_GROUP_0_WINE', '').split(',') if ':' in f)
    if 'id' not in slot:
        print('overlay_test.py runs in a Wine slot that ctest gives it')
        return 1
    build = os.path.dirname(os.path.abspath(wine_slot))
    home = os.path.join(build, 'wine-slots', slot['id'])
    writes_in_place(wine_slot, build, home, slot['id'])
    listing_leaves_nothing(build)
    full_disk(wine_slot, build, home)
    for failure in failures:
        print('FAILED: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
