#!/usr/bin/env python3
"""Measures Kestrune.exe against its floors under Wine and writes the figures.

Run through scripts/bench, which builds everything first. Every figure is the
median of repeated whole-process runs, timed from inside Wine by kst_bench.exe
(tests/bench/bench_runner.cpp); each program and its floor run in the same
rounds, one after the other, so that both see the same machine. The ratio is
program / floor.
"""
import argparse
import datetime
import os
import platform
import random
import shlex
import shutil
import statistics
import subprocess
import sys
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(TOP, 'build')
WINE_RUN = os.path.join(BUILD, 'wine-run')

INSTALL_W = 'C:\\Program Files\\Vantrel Kestrune\\'
BENCH_W = 'C:\\kstbench\\'
KESTRUNE_W = '"' + INSTALL_W + 'Kestrune.exe"'
SHEET_TITLE = 'Vantrel Kestrune Configuration'
FLOOR_SHEET_TITLE = 'Floor Sheet'

MIB = 1024 * 1024
FILE_SIZES_MIB = (1, 8, 32)
FILE_STEPS = ('switch', 'copyfile', 'safecopy', 'compare', 'readboth', 'readpieces', 'readcompare')
DX9_VARIANT_BYTES = 1 * MIB  # the variant that the -dx9 runs find in place

# Targets: the highest ratio to the floor that counts as met.
TARGETS = {
    'filter': 1.15,
    'dx9': 1.15,
    'switch': 1.25,
    'compare': 1.25,
    'window': 1.2,
}
SIZE_TARGET_BYTES = 128 * 1024


def log(text):
    print(text, file=sys.stderr, flush=True)


def wine_environment():
    """The environment of the benchmark's own prefix, server and display."""
    env = dict(os.environ)
    env['KESTRUNE_WINEPREFIX'] = os.path.join(BUILD, 'bench-prefix')
    env['KESTRUNE_STATE'] = os.path.join(BUILD, 'bench-state')
    env.pop('KESTRUNE_HOST_DISPLAY', None)
    out = subprocess.run([WINE_RUN, '--env'], env=env, check=True, capture_output=True, text=True).stdout
    # "export A='x' B=y ..."
    for item in shlex.split(out)[1:]:
        name, _, value = item.partition('=')
        env[name] = value
    return env


def wine(env, *args, cwd=None, check=True):
    return subprocess.run(['wine', *args], env=env, cwd=cwd, check=check, stdin=subprocess.DEVNULL,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def random_file(path, size, seed):
    rng = random.Random(seed)
    with open(path, 'wb') as file:
        left = size
        while left:
            piece = min(left, MIB)
            file.write(rng.randbytes(piece))
            left -= piece


def prepare_machine(env):
    """The installation as the installer leaves it, and the data of the file steps."""
    drive = os.path.join(env['WINEPREFIX'], 'drive_c')
    install = os.path.join(drive, 'Program Files', 'Vantrel Kestrune')
    bench = os.path.join(drive, 'kstbench')
    shutil.rmtree(bench, ignore_errors=True)
    os.makedirs(install, exist_ok=True)
    os.makedirs(os.path.join(drive, 'windows', 'kestrune'), exist_ok=True)
    for seed, name in enumerate(('opengl32.dx7', 'opengl32.dx8', 'opengl32.dx9', 'opengl32.ms')):
        random_file(os.path.join(install, name), DX9_VARIANT_BYTES, seed)
    shutil.copy(os.path.join(BUILD, 'Kestrune.exe'), install)
    os.makedirs(bench)
    for program in ('bench_empty.exe', 'bench_filter_floor.exe', 'bench_dx9_floor.exe', 'bench_sheet_floor.exe',
                    'bench_files.exe', 'kst_bench.exe'):
        shutil.copy(os.path.join(BUILD, 'bench', program), bench)
    for size in FILE_SIZES_MIB:
        files = os.path.join(bench, 'files', str(size))
        os.makedirs(os.path.join(files, 'system'))
        random_file(os.path.join(files, 'opengl32.dx9'), size * MIB, 100 + size)
        random_file(os.path.join(files, 'previous.dll'), size * MIB, 200 + size)
        random_file(os.path.join(files, 'a.bin'), size * MIB, 300 + size)
        shutil.copy(os.path.join(files, 'a.bin'), os.path.join(files, 'b.bin'))

    # A clean settings key with the install location; a first "-dx9" run then
    # saves the settings and puts the variant in place, as the measured runs
    # expect to find them.
    wine(env, 'reg', 'delete', 'HKLM\\Software\\Vantrel Software\\Kestrune', '/f', check=False)
    wine(env, 'reg', 'delete', 'HKCU\\Software\\Vantrel Software\\Kestrune', '/f', check=False)
    wine(env, 'reg', 'add', 'HKLM\\Software\\Vantrel Software\\Kestrune', '/v', 'InstallLocation', '/d',
         INSTALL_W, '/f')
    set_version(env, 'Kestrune.exe', 'win98')
    wine(env, INSTALL_W + 'Kestrune.exe', '-dx9', cwd=install)
    return drive, install, bench


def set_version(env, program, version):
    wine(env, 'reg', 'add', 'HKCU\\Software\\Wine\\AppDefaults\\' + program, '/v', 'Version', '/d', version, '/f')


def plan_cases():
    """(name, Windows version, window title, preparation, command line), in run order."""
    # The short runs come three times a round, for a steadier median.
    cases = [
        ('filter', 'winxp', '-', '-', KESTRUNE_W + ' -filter'),
        ('empty', 'winxp', '-', '-', BENCH_W + 'bench_empty.exe'),
        ('filter-work-floor', 'winxp', '-', '-', BENCH_W + 'bench_filter_floor.exe'),
    ] * 3 + [
        ('dx9', 'win98', '-', '-', KESTRUNE_W + ' -dx9'),
        ('dx9-floor', 'win98', '-', '-', BENCH_W + 'bench_dx9_floor.exe "' + INSTALL_W +
         'opengl32.dx9" C:\\windows\\system\\opengl32.dll'),
        ('window', 'winxp', SHEET_TITLE, '-', KESTRUNE_W),
        ('window-floor', 'winxp', FLOOR_SHEET_TITLE, '-', BENCH_W + 'bench_sheet_floor.exe'),
        ('window-probe-floor', 'winxp', FLOOR_SHEET_TITLE, '-', BENCH_W + 'bench_sheet_floor.exe -probe'),
    ]
    for size in FILE_SIZES_MIB:
        files = BENCH_W + 'files\\%d\\' % size
        restore = 'copy:' + files + 'previous.dll|' + files + 'system\\opengl32.dll'
        steps = BENCH_W + 'bench_files.exe '
        cases += [
            ('switch-%d' % size, 'win98', '-', restore,
             steps + 'switch %s %ssystem\\ %sswitch.txt' % (files, files, files)),
            ('copyfile-%d' % size, 'win98', '-', restore,
             steps + 'copyfile %sopengl32.dx9 %ssystem\\opengl32.dll %scopyfile.txt' % (files, files, files)),
            ('safecopy-%d' % size, 'win98', '-', restore,
             steps + 'safecopy %sopengl32.dx9 %ssystem\\opengl32.dll %ssafecopy.txt' % (files, files, files)),
            ('compare-%d' % size, 'win98', '-', '-',
             steps + 'compare %sa.bin %sb.bin %scompare.txt' % (files, files, files)),
            ('readboth-%d' % size, 'win98', '-', '-',
             steps + 'readboth %sa.bin %sb.bin %sreadboth.txt' % (files, files, files)),
            ('readpieces-%d' % size, 'win98', '-', '-',
             steps + 'readpieces %sa.bin %sb.bin %sreadpieces.txt' % (files, files, files)),
            ('readcompare-%d' % size, 'win98', '-', '-',
             steps + 'readcompare %sa.bin %sb.bin %sreadcompare.txt' % (files, files, files)),
        ]
    return cases


def run_rounds(env, bench, rounds):
    cases = plan_cases()
    plan = os.path.join(bench, 'plan.txt')
    with open(plan, 'w') as file:
        for case in cases:
            file.write('\t'.join(case) + '\n')
    results = os.path.join(bench, 'results.txt')
    log('Timing %d cases, %d rounds after one warm-up round...' % (len(cases), rounds))
    started = time.monotonic()
    subprocess.run(['wine', BENCH_W + 'kst_bench.exe', BENCH_W + 'plan.txt', str(rounds), BENCH_W + 'results.txt'],
                   env=env, cwd=bench, check=True, stdin=subprocess.DEVNULL)
    log('... done in %.0f s' % (time.monotonic() - started))
    times = {name: [] for name, *_ in cases}
    failures = []
    with open(results) as file:
        for line in file:
            name, round_number, micros, exit_code = line.rstrip('\n').split('\t')
            if int(micros) < 0 or int(exit_code) != 0:
                failures.append('%s, round %s: time %s, exit code %s' % (name, round_number, micros, exit_code))
            else:
                times[name].append(int(micros) / 1000.0)
    if failures:
        raise SystemExit('scripts/bench: runs failed:\n  ' + '\n  '.join(failures))
    steps = {}
    for size in FILE_SIZES_MIB:
        for step in FILE_STEPS:
            with open(os.path.join(bench, 'files', str(size), step + '.txt')) as file:
                values = [int(line) / 1000.0 for line in file if line.strip()]
            steps['%s-%d' % (step, size)] = values[1:]  # the first is the warm-up round's
    return times, steps


def peak_memory(env, install, bench, runs):
    """The peak resident size (MiB) of each run of a silent "-dx9" and of its floor, as the kernel saw it."""
    set_version(env, 'Kestrune.exe', 'win98')
    set_version(env, 'bench_dx9_floor.exe', 'win98')
    commands = {
        'dx9': ([INSTALL_W + 'Kestrune.exe', '-dx9'], install),
        'dx9-floor': ([BENCH_W + 'bench_dx9_floor.exe', INSTALL_W + 'opengl32.dx9',
                       'C:\\windows\\system\\opengl32.dll'], bench),
    }
    peaks = {name: [] for name in commands}
    for _ in range(runs):
        for name, (args, cwd) in commands.items():
            process = subprocess.Popen(['wine', *args], env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(process.pid, 0)
            process.returncode = os.waitstatus_to_exitcode(status)
            if process.returncode != 0:
                raise SystemExit('scripts/bench: %s ended with %d while measuring memory' % (name, process.returncode))
            peaks[name].append(usage.ru_maxrss / 1024.0)
    return peaks


def image_size():
    path = os.path.join(BUILD, 'Kestrune.exe')
    size = os.path.getsize(path)
    resources = 0
    headers = subprocess.run(['i686-w64-mingw32-objdump', '-h', path], capture_output=True, text=True).stdout
    for line in headers.splitlines():
        fields = line.split()
        if len(fields) > 2 and fields[1] == '.rsrc':
            resources = int(fields[2], 16)
    return size, resources


def median(values):
    return statistics.median(values)


def spread(values):
    quartiles = statistics.quantiles(values, n=4)
    return '%.1f–%.1f' % (quartiles[0], quartiles[2])


def verdict(ratio, target):
    return 'met' if ratio <= target else '**missed**'


def machine_facts():
    cpu = ''
    try:
        with open('/proc/cpuinfo') as file:
            for line in file:
                if line.startswith('model name'):
                    cpu = line.split(':', 1)[1].strip()
                    break
    except OSError:
        pass
    wine_version = subprocess.run(['wine', '--version'], capture_output=True, text=True).stdout.strip()
    return os.cpu_count(), cpu, wine_version, platform.release()


def report(times, steps, peaks, image_bytes, resources, rounds, command):
    lines = []
    add = lines.append
    cores, cpu, wine_version, kernel = machine_facts()
    add('# Benchmarks')
    add('')
    add('Kestrune.exe measured against floors of its own under Wine, on this machine:')
    add('')
    add('| | |')
    add('|---|---|')
    add('| date | %s |' % datetime.date.today().isoformat())
    add('| cores (`nproc`) | %d |' % cores)
    add('| processor | %s |' % (cpu or 'unknown'))
    add('| Wine | %s (32-bit prefix, Xvfb display, llvmpipe) |' % wine_version)
    add('| Linux | %s |' % kernel)
    add('| command | `%s` |' % command)
    add('| rounds | %d per case, after one warm-up round |' % rounds)
    add('')
    add('Each figure is the median of whole-process runs in milliseconds, from '
        'CreateProcessA to the end of the process (or to its visible window), timed by '
        '`kst_bench.exe` inside Wine; p25–p75 gives the middle half of the runs. A program '
        'and its floor run in the same rounds, one right after the other. The ratio is '
        'program / floor. The floors are under `tests/bench/`, linked as Kestrune.exe is.')
    add('')
    add('## Runs against their floors')
    add('')
    add('| Run | Program ms (p25–p75) | Floor | Floor ms (p25–p75) | Ratio | Target | |')
    add('|---|---|---|---|---|---|---|')
    rows = [
        ('"-filter" (Windows XP)', 'filter', 'empty Win32 program', 'empty', 'filter'),
        ('silent "-dx9", DLL in place (Windows 98)', 'dx9', 'DirectDraw, Direct3D 9 probe of adapter 0, '
         'file comparison, 26 values', 'dx9-floor', 'dx9'),
        ('start to visible window (Windows XP)', 'window', 'three-page property sheet', 'window-floor', 'window'),
    ]
    for label, program, floor_label, floor, target in rows:
        ratio = median(times[program]) / median(times[floor])
        add('| %s | %.1f (%s) | %s | %.1f (%s) | %.2f | ≤ %.2f | %s |' % (
            label, median(times[program]), spread(times[program]), floor_label, median(times[floor]),
            spread(times[floor]), ratio, TARGETS[target], verdict(ratio, TARGETS[target])))
    add('')
    add('What a "-filter" run cannot leave out, under Wine: reading "CurrentDriver" from the '
        'registry loads ADVAPI32 (with the libraries it brings), and on Windows XP the helper '
        'driver\'s open sequence and redirection request each make a round trip to the driver. '
        'A program that does only that (`bench_filter_floor.exe`) takes %.1f ms (p25–p75 %s), '
        '%.2f times the empty program; Kestrune.exe\'s ratio to it is %.2f.' % (
            median(times['filter-work-floor']), spread(times['filter-work-floor']),
            median(times['filter-work-floor']) / median(times['empty']),
            median(times['filter']) / median(times['filter-work-floor'])))
    add('')
    probe_ratio = median(times['window']) / median(times['window-probe-floor'])
    add('Where the time to the window goes: before its window an interactive run must load '
        'DirectDraw and probe Direct3D 9 (the saved variant here is DirectX 9), and under Wine '
        'Direct3DCreate9 alone sets up an OpenGL context on llvmpipe. The same three-page '
        'sheet with that platform work done first (`bench_sheet_floor.exe -probe`) takes '
        '%.1f ms (p25–p75 %s), the sheet alone %.1f ms: Kestrune.exe\'s ratio to that floor '
        'is %.2f.' % (median(times['window-probe-floor']), spread(times['window-probe-floor']),
                      median(times['window-floor']), probe_ratio))
    add('')
    add('## File steps: the DLL switch and the comparison')
    add('')
    add('`bench_files.exe` runs one step per process. The DLL switch is the program\'s own '
        '`ActivateDriver(DRIVER_DX9)` with Windows 98 emulated: it compares, then copies '
        'into a new file beside "opengl32.dll" and puts that in place of the previous DLL, '
        'which every run starts from (restored before the run, outside the time). Its floor '
        'is CopyFileA of the same file over the same previous DLL. The comparison is '
        '`FilesMatch` of two equal files; its floor reads both once (ReadFile, 64 KiB at a '
        'time). "Process" is the whole-process time, "step" the time of the step alone, '
        'measured inside the process.')
    add('')

    def file_table(program, floor, platform, program_label, floor_label, platform_label):
        add('| Size | %s: process ms | %s: process ms | Ratio | %s: step ms | %s: step ms | Step ratio | %s: step ms | Step ratio to it |' % (
            program_label, floor_label, program_label, floor_label, platform_label))
        add('|---|---|---|---|---|---|---|---|---|')
        for size in FILE_SIZES_MIB:
            p, f, q = ('%s-%d' % (name, size) for name in (program, floor, platform))
            add('| %d MiB | %.1f | %.1f | %.2f | %.2f | %.2f | %.2f | %.2f | %.2f |' % (
                size, median(times[p]), median(times[f]), median(times[p]) / median(times[f]),
                median(steps[p]), median(steps[f]), median(steps[p]) / median(steps[f]),
                median(steps[q]), median(steps[p]) / median(steps[q])))
        add('')

    file_table('switch', 'copyfile', 'safecopy', 'Switch', 'CopyFileA', 'Safe copy by the platform')
    add('"Safe copy by the platform" is CopyFileA into a new file beside the destination, then '
        'MoveFileA of the old file aside, of the new one into place, and DeleteFileA of the old '
        'one: the platform\'s part of a switch that never leaves a cut "opengl32.dll" behind.')
    add('')
    file_table('compare', 'readboth', 'readcompare', 'FilesMatch', 'Read both', 'ReadFile and memcmp in pieces')
    add('"ReadFile and memcmp in pieces" reads both files side by side in 32767-byte pieces (the '
        'program\'s buffer) and compares each pair with memcmp: the platform\'s part of a '
        'byte-for-byte comparison. Only reading in such pieces, without memcmp, takes %s ms at '
        '1, 8 and 32 MiB (64 KiB at a time: %s ms).' % (
            ', '.join('%.2f' % median(steps['readpieces-%d' % size]) for size in FILE_SIZES_MIB),
            ', '.join('%.2f' % median(steps['readboth-%d' % size]) for size in FILE_SIZES_MIB)))
    add('')
    for step, floor, target, label in (('switch', 'copyfile', 'switch', 'The DLL switch'),
                                       ('compare', 'readboth', 'compare', 'The comparison')):
        process_ratio = median(times['%s-8' % step]) / median(times['%s-8' % floor])
        step_ratio = median(steps['%s-8' % step]) / median(steps['%s-8' % floor])
        add('- %s of 8 MiB: whole-process ratio %.2f (target ≤ %.2f: %s); the step alone %.2f (%s).' % (
            label, process_ratio, TARGETS[target], verdict(process_ratio, TARGETS[target]), step_ratio,
            verdict(step_ratio, TARGETS[target])))
    add('')
    safe_share = median(steps['safecopy-8']) / median(steps['copyfile-8'])
    add('Where the steps\' time goes, at 8 MiB: a switch that never leaves a cut DLL behind '
        'costs the platform itself %.2f times a CopyFileA over the old file (it writes a new '
        'file and deletes the old one instead of overwriting it); the program\'s switch takes '
        '%.2f times that: %.1f ms more for its comparison of the two DLLs and its checks '
        'at this size (%.1f ms at 1 MiB, %.1f ms at 32 MiB). A byte-for-byte '
        'comparison costs the platform itself %.2f times reading both files (memcmp touches '
        'every byte again); `FilesMatch`, streaming through the C library, takes %.2f times '
        'that.' % (
            safe_share, median(steps['switch-8']) / median(steps['safecopy-8']),
            median(steps['switch-8']) - median(steps['safecopy-8']),
            median(steps['switch-1']) - median(steps['safecopy-1']),
            median(steps['switch-32']) - median(steps['safecopy-32']),
            median(steps['readcompare-8']) / median(steps['readboth-8']),
            median(steps['compare-8']) / median(steps['readcompare-8'])))
    add('')
    add('Cost per MiB of the step alone (milliseconds), between the sizes measured; a linear '
        'cost gives about the same figure in both columns:')
    add('')
    add('| Step | 1 → 8 MiB | 8 → 32 MiB |')
    add('|---|---|---|')
    for step, label in (('switch', 'DLL switch'), ('copyfile', 'CopyFileA'), ('safecopy', 'safe copy by the platform'),
                        ('compare', 'FilesMatch'), ('readboth', 'read both'),
                        ('readcompare', 'ReadFile and memcmp in pieces')):
        one, eight, thirty_two = (median(steps['%s-%d' % (step, size)]) for size in FILE_SIZES_MIB)
        add('| %s | %.3f | %.3f |' % (label, (eight - one) / 7, (thirty_two - eight) / 24))
    add('')
    add('## Size and memory')
    add('')
    add('| | Kestrune.exe | Target | |')
    add('|---|---|---|---|')
    add('| file size | %d bytes (%.1f KiB), of which resources %.1f KiB | ≤ 128 KiB | %s |' % (
        image_bytes, image_bytes / 1024.0, resources / 1024.0,
        'met' if image_bytes <= SIZE_TARGET_BYTES else '**missed**'))
    ratio = median(peaks['dx9']) / median(peaks['dx9-floor'])
    add('| peak resident memory of a silent "-dx9" run | %.1f MiB; floor %.1f MiB; ratio %.2f | (reported) | |' % (
        median(peaks['dx9']), median(peaks['dx9-floor']), ratio))
    add('')
    add('The peak resident size is the kernel\'s maximum resident set of the Wine process '
        '(`wait4`, median of %d runs each), Wine\'s own libraries included.' % len(peaks['dx9']))
    add('')
    return '\n'.join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--rounds', type=int, default=21, help='timed runs of each case (default 21)')
    parser.add_argument('--memory-runs', type=int, default=5, help='runs for the peak memory (default 5)')
    parser.add_argument('--output', default=os.path.join(TOP, 'docs', 'benchmarks.md'),
                        help='where to write the figures (default docs/benchmarks.md)')
    arguments = parser.parse_args()
    command = 'scripts/bench' + ('' if arguments.rounds == 21 else ' --rounds=%d' % arguments.rounds)

    env = wine_environment()
    log('Preparing the installation in %s...' % env['WINEPREFIX'])
    _, install, bench = prepare_machine(env)
    times, steps = run_rounds(env, bench, arguments.rounds)
    log('Measuring peak memory...')
    peaks = peak_memory(env, install, bench, arguments.memory_runs)
    image_bytes, resources = image_size()
    text = report(times, steps, peaks, image_bytes, resources, arguments.rounds, command)
    with open(arguments.output, 'w') as file:
        file.write(text)
    print(text)
    log('Written to %s' % os.path.relpath(arguments.output, TOP))


if __name__ == '__main__':
    main()
