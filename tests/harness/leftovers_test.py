#!/usr/bin/env python3
"""The test of a Wine slot's end of a test: a program that a test left
running is ended and named in that test's failure, the slot's next test
finds none of it, a program that ends just after the test's own is not
counted, one of Wine's own programs that a test started and that runs on
does not keep the test's output open, and the slot's server, Wine's services and the stand-in helper
driver go on running.

  leftovers_test.py WINE-SLOT KST_LEAVER.EXE

It runs in a slot that ctest gives it, and runs tests there through
wine-slot as ctest would.
"""
import os
import re
import subprocess
import sys
import tempfile

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def run(wine_slot, *arguments):
    """wine-slot's exit code and output. The output goes to a file: a
    program left running holds on to whatever its test wrote to."""
    with tempfile.TemporaryFile('w+') as out:
        code = subprocess.run([wine_slot] + list(arguments), stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT, timeout=100).returncode
        out.seek(0)
        return code, out.read()


def alive(pid):
    try:
        with open('/proc/%d/stat' % pid) as stat:
            return stat.read().rsplit(')', 1)[1].split()[0] != 'Z'
    except (OSError, IndexError):
        return False


def environment(pid):
    try:
        with open('/proc/%d/environ' % pid, 'rb') as environ:
            return environ.read().split(b'\0')
    except OSError:
        return []


def slot_processes(prefix, tests_too=False):
    """Linux pid -> command line of the slot's own Wine processes: those of
    its prefix that no test started (with tests_too, those of its tests as
    well)."""
    found = {}
    for name in filter(str.isdigit, os.listdir('/proc')):
        env = environment(int(name))
        if ('WINEPREFIX=' + prefix).encode() in env and (
                tests_too or not any(v.startswith(b'KESTRUNE_SLOT_TEST=') for v in env)):
            try:
                with open('/proc/%s/cmdline' % name, 'rb') as cmdline:
                    found[int(name)] = cmdline.read().replace(b'\0', b' ').decode(errors='replace').strip()
            except OSError:
                continue
    return found


def main(wine_slot, leaver):
    slot = dict(f.split(':', 1) for f in os.environ.get('CTEST_RESOURCE_GROUP_0_WINE', '').split(',') if ':' in f)
    if 'id' not in slot:
        print('leftovers_test.py runs in a Wine slot that ctest gives it')
        return 1
    home = os.path.join(os.path.dirname(wine_slot), 'wine-slots', slot['id'])
    prefix = os.path.join(home, 'prefix')

    code, out = run(wine_slot, 'sc.exe', 'query', 'KstHelper')
    check(code == 0 and 'RUNNING' in out, 'before: the stand-in helper driver does not run:\n' + out)
    before = slot_processes(prefix)
    with open(os.path.join(home, 'state', 'wineserver.pid')) as saved:
        server = int(saved.read())
    check(any('winedevice.exe' in c for c in before.values()), 'before: no winedevice.exe in the slot: %s' % before)

    # A test whose program leaves a copy of itself running fails, and says
    # which program it left and that it was ended.
    code, out = run(wine_slot, leaver, 'leave')
    print(out)  # what the slot said, in this test's output
    left = re.search(r'wine-slot: it left a program running when its own program ended, which slot %s has ended: '
                     r'kst_leaver\.exe \(Linux pid (\d+), command line "[^"]*kst_leaver\.exe held"\)' % slot['id'], out)
    check(code != 0 and left, 'a program left running: the test passed (%d) or did not name it:\n%s' % (code, out))
    if left:
        check(not alive(int(left.group(1))), 'the program left running, Linux pid %s, still runs' % left.group(1))

    # The next test finds nothing of it: no process holds its mutex.
    code, out = run(wine_slot, leaver, 'check')
    check(code == 0 and 'left' not in out, 'the next test found the left program (%d):\n%s' % (code, out))

    # A program that ends just after the test's own is none left running.
    code, out = run(wine_slot, leaver, 'finishing')
    check(code == 0 and 'left' not in out,
          'a program that ended 100 ms after its test\'s counted as left running (%d):\n%s' % (code, out))

    # A program of Wine's own that a test's program started and the slot
    # leaves running (the desktop's explorer.exe, started by a test's first
    # window) holds on to the test's output; the test ends all the same: its
    # output is at its end once its program has ended.
    read_end, write_end = os.pipe()
    code = subprocess.run([wine_slot, leaver, 'disguised'], stdin=subprocess.DEVNULL, stdout=write_end,
                          stderr=subprocess.STDOUT, timeout=100).returncode
    os.close(write_end)
    os.set_blocking(read_end, False)
    out = b''
    try:
        while True:
            data = os.read(read_end, 65536)
            if not data:
                break
            out += data
        held = False
    except BlockingIOError:
        held = True
    os.close(read_end)
    disguised = [p for p, line in slot_processes(prefix, tests_too=True).items()
                 if line.lower().startswith('c:\\windows\\system32\\explorer.exe held')]
    check(code == 0 and disguised, 'the program under explorer.exe\'s name did not start or was ended (%d):\n%s'
          % (code, out.decode(errors='replace')))
    check(not held, 'the test\'s output was still held when it ended: CTest would wait for the program under '
          'explorer.exe\'s name, which the slot leaves running')
    for pid in disguised:
        os.kill(pid, 9)

    # The slot's server, Wine's services and the helper driver were spared.
    check(alive(server), 'the slot\'s wineserver (Linux pid %d) was ended' % server)
    # (The desktop's explorer.exe ends when no program has a window.)
    gone = sorted('%s (Linux pid %d)' % (c, p) for p, c in before.items()
                  if not alive(p) and 'explorer.exe' not in c)
    check(not gone, 'the slot\'s own Wine processes were ended: %s' % ', '.join(gone))
    code, out = run(wine_slot, 'sc.exe', 'query', 'KstHelper')
    check(code == 0 and 'RUNNING' in out, 'after: the stand-in helper driver does not run:\n' + out)

    if failures:
        # What this test's failure left must not fail the slot's next test.
        for pid, line in slot_processes(prefix, tests_too=True).items():
            if 'kst_leaver.exe' in line:
                os.kill(pid, 9)
    for failure in failures:
        print('FAILED: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:3]))
