#!/usr/bin/env python3
"""Measures Kestrune.exe against its floors under Wine and writes the figures.

Run through scripts/bench, which builds everything first. Every figure is the
median of repeated whole-process runs, timed from inside Wine by kst_bench.exe
(tests/bench/bench_runner.cpp); each program and its floor run in the same
rounds, one right after the other, each first in every other round, so that
both see the same machine. Each round gives a ratio, program / floor; the
figure is the median of the rounds' ratios, with a 95% interval from a
bootstrap over the rounds; a target is met only when the whole
interval lies at or below it, missed when it lies wholly above it, and
undecided otherwise.
"""
import argparse
import datetime
import fcntl
import os
import platform
import random
import re
import math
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
FILE_STEPS = ('switch', 'safeswitch', 'safecopy', 'compare', 'readcompare')
REPEATS = 3  # runs a round of each short run, the window and each file step
DX9_VARIANT_BYTES = 1 * MIB  # the variant that the -dx9 runs find in place

# Targets: the highest ratio to the floor that counts as met.
TARGETS = {
    'filter': 1.05,
    'dx9': 1.10,
    'window': 1.05,
    'switch': 1.05,
    'compare': 1.10,
}
BOOTSTRAP_RESAMPLES = 4000
SIZE_TARGET_BYTES = 128 * 1024
# The line after which docs/benchmarks.md holds figures measured by hand.
BY_HAND = '<!-- Measured by hand: scripts/bench keeps what follows. -->'
BENCH_HOME_BYTES = 1536 * MIB  # the prefix and the files of the steps take about 800 MiB


def log(text):
    print(text, file=sys.stderr, flush=True)


def pin_to_one_cpu():
    """Keeps the benchmark's whole Wine world on one processor.

    Every Win32 call that reaches the wineserver wakes it and waits for its
    answer. On a machine of many processors a new process and the server
    often run on different ones, and each such wake-up then costs far more:
    runs of the same program were seen to take either 25 or 45-70 ms by that
    alone, program and floor alike, unpaired within a round. On one
    processor shared by the server, Wine's services and desktop, the runner
    and every program it starts, the spread is a few milliseconds. Children
    inherit the setting, so it is made before anything of Wine starts."""
    cpus = sorted(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpus[-1]})
    return cpus[-1]


def bench_home():
    """Where the benchmark's prefix lives: in memory (/dev/shm) when the
    machine has it, so that the file steps read and write the page cache
    alone and a flush to the disk costs what the file system's own work
    costs, not what the disk happens to be doing; else in the build."""
    shm = '/dev/shm'
    if os.path.isdir(shm) and os.access(shm, os.W_OK) and shutil.disk_usage(shm).free > BENCH_HOME_BYTES:
        return os.path.join(shm, 'kestrune-bench-%d' % os.getuid())
    return BUILD


def wine_environment():
    """The environment of the benchmark's own prefix, server and display,
    started afresh on the processor the benchmark keeps to."""
    env = dict(os.environ)
    home = bench_home()
    os.makedirs(home, exist_ok=True)
    env['KESTRUNE_WINEPREFIX'] = os.path.join(home, 'bench-prefix')
    env['KESTRUNE_STATE'] = os.path.join(home, 'bench-state')
    env.pop('KESTRUNE_HOST_DISPLAY', None)
    subprocess.run([WINE_RUN, '--stop'], env=env, check=False, capture_output=True)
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
    """(name, Windows version, window title, preparation, command line), in run order.

    A program and its floor stand one right after the other; the runner
    takes the plan backwards in every other round, so that each of the two
    runs first in half the rounds."""
    floor_files = '"' + INSTALL_W + 'opengl32.dx9" C:\\windows\\system\\opengl32.dll'
    # The short runs, the window and the file steps come REPEATS times a
    # round, for a steadier median of the round: the window's ratio lies
    # close enough to its target that one pair a round left its interval
    # reaching past it in one run of three.
    cases = [
        ('filter', 'winxp', '-', '-', KESTRUNE_W + ' -filter'),
        ('filter-floor', 'winxp', '-', '-', BENCH_W + 'bench_filter_floor.exe'),
        ('empty', 'winxp', '-', '-', BENCH_W + 'bench_empty.exe'),
    ] * REPEATS + [
        ('dx9', 'win98', '-', '-', KESTRUNE_W + ' -dx9'),
        ('dx9-floor', 'win98', '-', '-', BENCH_W + 'bench_dx9_floor.exe ' + floor_files),
    ] + [
        ('window', 'winxp', SHEET_TITLE, '-', KESTRUNE_W),
        ('window-floor', 'winxp', FLOOR_SHEET_TITLE, '-', BENCH_W + 'bench_sheet_floor.exe -probe'),
    ] * REPEATS + [
        ('sheet', 'winxp', FLOOR_SHEET_TITLE, '-', BENCH_W + 'bench_sheet_floor.exe'),
    ]
    for size in FILE_SIZES_MIB:
        files = BENCH_W + 'files\\%d\\' % size
        restore = 'copy:' + files + 'previous.dll|' + files + 'system\\opengl32.dll'
        steps = BENCH_W + 'bench_files.exe '
        dll = '%sopengl32.dx9 %ssystem\\opengl32.dll' % (files, files)
        pair = '%sa.bin %sb.bin' % (files, files)
        cases += REPEATS * [
            ('switch-%d' % size, 'win98', '-', restore, steps + 'switch %s %ssystem\\ %sswitch.txt' % (files, files, files)),
            ('safeswitch-%d' % size, 'win98', '-', restore, steps + 'safeswitch %s %ssafeswitch.txt' % (dll, files)),
            ('safecopy-%d' % size, 'win98', '-', restore, steps + 'safecopy %s %ssafecopy.txt' % (dll, files)),
            ('compare-%d' % size, 'win98', '-', '-', steps + 'compare %s %scompare.txt' % (pair, files)),
            ('readcompare-%d' % size, 'win98', '-', '-', steps + 'readcompare %s %sreadcompare.txt' % (pair, files)),
        ]
    return cases


MEMORY_CASES = ('dx9', 'dx9-floor', 'window', 'window-floor')


def write_plan(bench, name, cases):
    with open(os.path.join(bench, name), 'w') as file:
        for case in cases:
            file.write('\t'.join(case) + '\n')


def read_results(path):
    """{case: {round: [figure, ...]}} and the runs that failed."""
    figures, failures = {}, []
    with open(path) as file:
        for line in file:
            name, round_number, figure, exit_code = line.rstrip('\n').split('\t')
            if int(figure) < 0 or int(exit_code) != 0:
                failures.append('%s, round %s: figure %s, exit code %s' % (name, round_number, figure, exit_code))
            else:
                figures.setdefault(name, {}).setdefault(int(round_number), []).append(int(figure))
    return figures, failures


def run_runner(env, bench, arguments, results, per_round, rounds, what):
    """Runs kst_bench.exe, which writes each round to results whole; while it
    runs, a line every few seconds tells how many rounds it has written. The
    look at the file is rare and small beside the runs on the processor this
    shares with them."""
    process = subprocess.Popen(['wine', BENCH_W + 'kst_bench.exe'] + arguments, env=env, cwd=bench,
                               stdin=subprocess.DEVNULL)
    started = time.monotonic()
    while True:
        try:
            process.wait(timeout=8)
            break
        except subprocess.TimeoutExpired:
            try:
                with open(os.path.join(bench, results)) as file:
                    written = sum(1 for _ in file) // per_round
            except OSError:
                written = 0
            log('  %s: %d of %d rounds (%.0f s)' % (what, written, rounds, time.monotonic() - started))
    if process.returncode != 0:
        raise subprocess.CalledProcessError(process.returncode, process.args)


def run_rounds(env, bench, rounds):
    cases = plan_cases()
    write_plan(bench, 'plan.txt', cases)
    log('Timing %d cases, %d rounds after one warm-up round...' % (len(cases), rounds))
    started = time.monotonic()
    run_runner(env, bench, [BENCH_W + 'plan.txt', str(rounds), BENCH_W + 'results.txt'], 'results.txt',
               len(cases), rounds, 'timing')
    log('... done in %.0f s' % (time.monotonic() - started))
    figures, failures = read_results(os.path.join(bench, 'results.txt'))
    if failures:
        raise SystemExit('scripts/bench: runs failed:\n  ' + '\n  '.join(failures))
    times = {name: {r: [v / 1000.0 for v in values] for r, values in per_round.items()}
             for name, per_round in figures.items()}
    # The steps' own times, one line a run in run order, REPEATS lines a
    # round, the warm-up round first.
    steps = {}
    for size in FILE_SIZES_MIB:
        for step in FILE_STEPS:
            with open(os.path.join(bench, 'files', str(size), step + '.txt')) as file:
                values = [int(line) / 1000.0 for line in file if line.strip()]
            per_round = {}
            for index, value in enumerate(values):
                if index >= REPEATS:
                    per_round.setdefault(index // REPEATS, []).append(value)
            steps['%s-%d' % (step, size)] = per_round
    return times, steps


def run_memory(env, bench, rounds):
    """Peak committed private memory (KiB) of each run of the memory cases."""
    # Once a round each: a peak does not need a steadier median.
    cases = list(dict.fromkeys(case for case in plan_cases() if case[0] in MEMORY_CASES))
    write_plan(bench, 'memory-plan.txt', cases)
    run_runner(env, bench, [BENCH_W + 'memory-plan.txt', str(rounds), BENCH_W + 'memory.txt', 'memory'], 'memory.txt',
               len(cases), rounds, 'memory')
    figures, failures = read_results(os.path.join(bench, 'memory.txt'))
    if failures:
        raise SystemExit('scripts/bench: memory runs failed:\n  ' + '\n  '.join(failures))
    return {name: {r: [v / 1024.0 for v in values] for r, values in per_round.items()}
            for name, per_round in figures.items()}


DX9_PHASES = ('the single-instance check (FindWindowA)', 'DirectDraw and its entry points',
              'the settings reads', 'the Direct3D 9 probe',
              'the settings read again and the single-instance check, in the turn', 'the listing for leftovers',
              'the comparison of the two DLLs', 'the save, flushed, and the registration')


def run_phases(env, bench, rounds):
    """The floor of a silent "-dx9" run, timing its own steps: the median
    milliseconds of each step, of what comes before and after them in the
    process, and of the whole run."""
    case = [c for c in plan_cases() if c[0] == 'dx9-floor'][0]
    phases_file = os.path.join(bench, 'phases.txt')
    if os.path.exists(phases_file):
        os.remove(phases_file)
    write_plan(bench, 'phases-plan.txt', [case[:4] + (case[4] + ' ' + BENCH_W + 'phases.txt',)])
    run_runner(env, bench, [BENCH_W + 'phases-plan.txt', str(rounds), BENCH_W + 'phases-results.txt'],
               'phases-results.txt', 1, rounds, 'steps of the "-dx9" floor')
    figures, failures = read_results(os.path.join(bench, 'phases-results.txt'))
    if failures:
        raise SystemExit('scripts/bench: phase runs failed:\n  ' + '\n  '.join(failures))
    with open(phases_file) as file:
        ends = [[int(v) / 1000.0 for v in line.split()] for line in file if line.strip()][1:]  # not the warm-up
    steps = [statistics.median(row[i] - (row[i - 1] if i else 0) for row in ends) for i in range(len(DX9_PHASES))]
    whole = median({r: [v / 1000.0 for v in values] for r, values in figures['dx9-floor'].items()})
    return steps, whole - statistics.median(row[-1] for row in ends), whole


def libraries_loaded(env, install):
    """The DLLs Wine loads for a silent "-dx9" run of the program, in order."""
    set_version(env, 'Kestrune.exe', 'win98')
    trace = dict(env, WINEDEBUG='+loaddll')
    run = subprocess.run(['wine', INSTALL_W + 'Kestrune.exe', '-dx9'], env=trace, cwd=install,
                         stdin=subprocess.DEVNULL, capture_output=True, text=True)
    names = []
    for line in run.stderr.splitlines():
        match = re.search(r'Loaded L"([^"]+)" at', line)
        name = re.split(r'\\+', match.group(1))[-1].lower() if match else None
        if name and name not in names:
            names.append(name)
    return names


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


def flat(per_round):
    return [v for r in sorted(per_round) for v in per_round[r]]


def median(per_round):
    return statistics.median(flat(per_round))


def paired_with_interval(program, floor, compare):
    """compare(program, floor) of each round, their median and its 95%
    interval: a bootstrap that draws whole rounds."""
    rounds = sorted(set(program) & set(floor))
    pairs = [compare(statistics.median(program[r]), statistics.median(floor[r])) for r in rounds]
    rng = random.Random(20261218)
    draws = sorted(statistics.median(rng.choices(pairs, k=len(pairs))) for _ in range(BOOTSTRAP_RESAMPLES))
    return statistics.median(pairs), draws[int(0.025 * len(draws))], draws[int(math.ceil(0.975 * len(draws))) - 1]


def ratio_with_interval(program, floor):
    """The ratio of program to floor and its 95% interval.

    Each round gives one ratio, of the program's median to the floor's in
    that round: the two ran one right after the other, so whatever the
    machine did to that round it did to both, and a slow stretch of rounds
    does not move the ratio. The figure is the median of the rounds'
    ratios."""
    return paired_with_interval(program, floor, lambda a, b: a / b)


def verdict(low, high, target):
    if high <= target:
        return 'met'
    if low > target:
        return '**missed**'
    return 'undecided'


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


def report(times, steps, memory, phases, libraries, image_bytes, resources, rounds, memory_rounds, command,
           cpu_used):
    lines = []
    add = lines.append
    cores, cpu, wine_version, kernel = machine_facts()
    verdicts = []

    def ratio_cell(program, floor, target=None, key=None):
        point, low, high = ratio_with_interval(program, floor)
        if target is None:
            return '%.2f (%.2f–%.2f)' % (point, low, high)
        result = verdict(low, high, target)
        verdicts.append((key, result))
        return '%.2f (%.2f–%.2f) | ≤ %.2f | %s' % (point, low, high, target, result)

    add('# Benchmarks')
    add('')
    add('Kestrune.exe measured against floors of its own under Wine, on this machine:')
    add('')
    add('| | |')
    add('|---|---|')
    add('| date | %s |' % datetime.date.today().isoformat())
    add('| cores (`nproc`) | %d, of which the benchmark keeps to one (processor %d) |' % (cores, cpu_used))
    add('| processor | %s |' % (cpu or 'unknown'))
    add('| Wine | %s (32-bit prefix, Xvfb display, llvmpipe) |' % wine_version)
    add('| Linux | %s |' % kernel)
    add('| command | `%s` |' % command)
    add('| rounds | %d per case (the short runs, the window and the file steps %d times a round), after one warm-up round; '
        'memory: %d |' % (rounds, REPEATS, memory_rounds))
    add('')
    add('Each figure is the median of whole-process runs in milliseconds, from CreateProcessA to the end of the '
        'process (or to its visible window), timed by `kst_bench.exe` inside Wine; a step figure is the time of '
        'the step alone, measured inside its process. A program and its floor run in the same rounds, one right '
        'after the other, each of them first in every other round. Each round gives one ratio, program / floor '
        '(of the medians of its runs in that round), so that what the machine does to a round it does to both; '
        'the ratio shown is the median of the rounds\' ratios, and the interval after it a 95%% bootstrap '
        'interval over the rounds (%d draws). A target is **met** only when the whole interval lies at or below it, **missed** when it '
        'lies wholly above it, and undecided otherwise. The floors are under `tests/bench/`, linked as '
        'Kestrune.exe is.' % BOOTSTRAP_RESAMPLES)
    add('')
    add('The benchmark keeps the wineserver, Wine\'s own services and desktop, the runner and every program it '
        'starts on one processor, and the runner holds a hidden window for the whole benchmark. Every Win32 call '
        'that reaches the wineserver wakes it; on this machine of many processors a process and the server '
        'often ran on different ones, and the wake-ups then cost far more: the same program took either about '
        '25 ms or 45–70 ms to start and end, program and floor alike and unpaired within a round, which decided '
        'verdicts by chance. On one processor the spread of such a run is a few milliseconds. The window keeps '
        'Wine\'s desktop process alive, which otherwise ends when no program uses the desktop and starts again '
        'inside the next run that does.')
    add('')
    add('## Runs against their floors')
    add('')
    add('| Run | Program ms | Floor | Floor ms | Ratio (95% interval) | Target | |')
    add('|---|---|---|---|---|---|---|')
    rows = [
        ('"-filter" (Windows XP)', 'filter', 'in a turn, reading "CurrentDriver" and the helper driver\'s requests '
         '(`bench_filter_floor.exe`)', 'filter-floor', 'filter'),
        ('silent "-dx9", DLL in place (Windows 98)', 'dx9', 'the platform work of such a run '
         '(`bench_dx9_floor.exe`, below)', 'dx9-floor', 'dx9'),
        ('start to visible window (Windows XP)', 'window', 'a three-page sheet after the same platform work '
         '(`bench_sheet_floor.exe -probe`, below)', 'window-floor', 'window'),
    ]
    for label, program, floor_label, floor, target in rows:
        add('| %s | %.1f | %s | %.1f | %s |' % (label, median(times[program]), floor_label, median(times[floor]),
                                             ratio_cell(times[program], times[floor], TARGETS[target], label)))
    # (step, its floor, the row's label, the floor's, the verdict's), each for every size.
    step_rows = (
        ('switch', 'safeswitch', 'DLL switch of %d MiB', 'the platform\'s comparison and safe copy', 'switch %d MiB'),
        ('compare', 'readcompare', 'comparison of two equal %d MiB files', 'ReadFile and memcmp in the same pieces',
         'comparison %d MiB'),
    )
    for step, floor_step, label, floor_label, verdict_label in step_rows:
        for size in FILE_SIZES_MIB:
            program, floor = steps['%s-%d' % (step, size)], steps['%s-%d' % (floor_step, size)]
            add('| %s, the step%s | %.2f | %s | %.2f | %s |' % (
                label % size, ' (Windows 98)' if step == 'switch' else '', median(program), floor_label,
                median(floor), ratio_cell(program, floor, TARGETS[step], verdict_label % size)))
    add('')
    add('Second figures, with no target:')
    add('')
    add('| Run | Against | Ratio (95% interval) |')
    add('|---|---|---|')
    add('| "-filter" | an empty Win32 program (%.1f ms) | %s |' % (
        median(times['empty']), ratio_cell(times['filter'], times['empty'])))
    add('| the floor of "-filter" | an empty Win32 program | %s |' % ratio_cell(times['filter-floor'], times['empty']))
    add('| start to visible window | the same three-page sheet alone (%.1f ms) | %s |' % (
        median(times['sheet']), ratio_cell(times['window'], times['sheet'])))
    for step, floor_step, label, floor_label, _ in step_rows:
        for size in FILE_SIZES_MIB:
            program, floor = times['%s-%d' % (step, size)], times['%s-%d' % (floor_step, size)]
            add('| %s, the whole process | %s, whole process | %s |' % (
                label % size, floor_label, ratio_cell(program, floor)))
    add('')
    add('What each floor does, the platform work that its run cannot leave out, done the shortest way:')
    add('')
    add('- `bench_filter_floor.exe`: starts with the same application manifest as Kestrune.exe (Wine '
        'resolves its common-controls dependency at every start), and in a turn of its own (a named '
        'mutex, waited for and given back) reads "CurrentDriver" from the machine\'s settings key (which '
        "loads ADVAPI32), asks the system's version, and makes the helper driver's open sequence and "
        'redirection request on Windows 2000/XP, then closes the device.')
    add('- `bench_dx9_floor.exe`: the same manifest, the single-instance check (FindWindowA, which '
        'connects the process to the window system), DirectDraw and its four entry points, the settings '
        'reads ("InstallLocation", the user\'s key, 22 values), Direct3D 9 with adapter 0\'s identifier '
        'and the four windowed HAL checks, and in a turn (a named mutex) the settings read again and the '
        'single-instance check made again, the listing of the system directory for leftovers, the '
        "comparison of the variant with the DLL in place in the program's 64 KiB pieces (they are equal, "
        "so both are read whole), and the save: 26 values, the look for a user's copy of them and the "
        'OpenGL driver registration, each key flushed (RegFlushKey), to keys of its own.')
    add('- `bench_sheet_floor.exe -probe`: the same manifest and single-instance check, DirectDraw, the '
        'settings reads, the Direct3D 9 probe, and in a turn (a named mutex) the settings read again, '
        'the single-instance check made again, the listing of the product directory and the comparison '
        "of the DLL in place, the helper driver's requests and the hidden instance window, then a "
        'minimal three-page sheet.')
    add('- The switch\'s floor: the two files compared in the program\'s 64 KiB pieces (they differ, so the '
        'comparison ends at the first piece), the listing of the destination\'s directory for leftovers, then the platform\'s '
        'safe copy: CopyFileA into a new file beside the DLL, FlushFileBuffers on it (the switch writes its new '
        'file through to the disk before it replaces the old one), MoveFileA of the old DLL aside and of the new '
        'one into place, DeleteFileA of the old one.')
    add('')
    add('## Where a silent "-dx9" run\'s time goes')
    add('')
    add('Its floor (Windows 98) timing its own steps with the performance counter, median milliseconds of %d runs; '
        'the program makes the same platform calls in the same order.' % memory_rounds)
    add('')
    add('| Step | ms |')
    add('|---|---|')
    step_times, outside, whole = phases
    for label, value in zip(DX9_PHASES, step_times):
        add('| %s | %.2f |' % (label, value))
    add('| the process\'s start before them and its end after them | %.1f |' % outside)
    add('| the whole run | %.1f |' % whole)
    add('')
    note = (' Wine loads krnl386.exe16, system.drv16 and comm.drv16, its 16-bit support, into every process under '
            'Windows 9x emulation, an empty program\'s too.' if 'krnl386.exe16' in libraries else '')
    add('The libraries Wine loads for a silent "-dx9" run of Kestrune.exe (`WINEDEBUG=+loaddll`), in order: %s.%s' %
        (', '.join(libraries), note))
    add('')
    add('## The file steps by size')
    add('')
    add('Step times in milliseconds, and the cost per MiB between the sizes measured; a linear cost gives about '
        'the same figure in both of the last columns.')
    add('')
    add('| Step | 1 MiB | 8 MiB | 32 MiB | per MiB, 1 → 8 | per MiB, 8 → 32 |')
    add('|---|---|---|---|---|---|')
    for step, label in (('switch', 'the program\'s DLL switch'), ('safeswitch', 'its floor'),
                        ('safecopy', 'the platform\'s safe copy alone'),
                        ('compare', 'FilesMatch'), ('readcompare', 'ReadFile and memcmp in pieces')):
        one, eight, thirty_two = (median(steps['%s-%d' % (step, size)]) for size in FILE_SIZES_MIB)
        add('| %s | %.2f | %.2f | %.2f | %.3f | %.3f |' % (label, one, eight, thirty_two, (eight - one) / 7,
                                                         (thirty_two - eight) / 24))
    add('')
    add('## Size and memory')
    add('')
    add('| | Kestrune.exe | Target | |')
    add('|---|---|---|---|')
    add('| file size | %d bytes (%.1f KiB), of which resources %.1f KiB | ≤ 128 KiB | %s |' % (
        image_bytes, image_bytes / 1024.0, resources / 1024.0,
        'met' if image_bytes <= SIZE_TARGET_BYTES else '**missed**'))
    add('')
    add('| Peak committed private memory | Program KiB | Floor KiB | Difference KiB (95% interval) '
        '| Ratio (95% interval) |')
    add('|---|---|---|---|---|')
    for label, program, floor in (('silent "-dx9" (Windows 98)', 'dx9', 'dx9-floor'),
                                  ('the open window (Windows XP)', 'window', 'window-floor')):
        difference = paired_with_interval(memory[program], memory[floor], lambda a, b: a - b)
        add('| %s | %.0f | %.0f | %.0f (%.0f–%.0f) | %s |' % (label, median(memory[program]), median(memory[floor]),
                                                             *difference, ratio_cell(memory[program], memory[floor])))
    add('')
    add('The peak of a process\'s committed private memory is its PeakPagefileUsage (GetProcessMemoryInfo), asked '
        'of the running process every millisecond by the runner (a process that has ended no longer answers); '
        'for the window, until half a second after it shows. It counts what the process itself allocated, Wine\'s '
        'libraries and DirectX included, and none of the shared images: the floors do the same platform work, so '
        'the difference is what the program adds.')
    add('')
    return '\n'.join(lines), verdicts


def main():
    # The command as the user typed it (scripts/bench passes its own name).
    parser = argparse.ArgumentParser(prog=os.environ.get('KESTRUNE_BENCH_COMMAND', 'scripts/bench'),
                                     description=__doc__.splitlines()[0])
    parser.add_argument('--rounds', type=int, default=61, help='rounds of every case (default 61)')
    parser.add_argument('--memory-rounds', type=int, default=7, help='rounds of the memory runs (default 7)')
    parser.add_argument('--output', default=os.path.join(TOP, 'docs', 'benchmarks.md'),
                        help='where to write the figures (default docs/benchmarks.md)')
    arguments = parser.parse_args()
    command = 'scripts/bench' + ('' if arguments.rounds == parser.get_default('rounds')
                                 else ' --rounds=%d' % arguments.rounds)

    # The prefix's home is the same for every checkout of one user (in
    # /dev/shm), and a second benchmark would stop and refill the first
    # one's prefix under it: one runs at a time.
    home = bench_home()
    os.makedirs(home, exist_ok=True)
    lock = open(os.path.join(home, 'bench.lock'), 'w')
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        sys.exit('scripts/bench: another benchmark is running in %s' % home)
    cpu_used = pin_to_one_cpu()
    env = wine_environment()
    try:
        log('Preparing the installation in %s (on processor %d)...' % (env['WINEPREFIX'], cpu_used))
        _, install, bench = prepare_machine(env)
        times, steps = run_rounds(env, bench, arguments.rounds)
        log('Measuring peak memory...')
        memory = run_memory(env, bench, arguments.memory_rounds)
        log('Timing the steps of a silent "-dx9" run\'s floor...')
        phases = run_phases(env, bench, arguments.memory_rounds)
        libraries = libraries_loaded(env, install)
    finally:
        subprocess.run([WINE_RUN, '--stop'], env=env, check=False, capture_output=True)
        # The files of the steps (about 200 MiB) go; the prefix stays for the next run.
        shutil.rmtree(os.path.join(env['WINEPREFIX'], 'drive_c', 'kstbench', 'files'), ignore_errors=True)
    image_bytes, resources = image_size()
    text, verdicts = report(times, steps, memory, phases, libraries, image_bytes, resources, arguments.rounds,
                            arguments.memory_rounds, command, cpu_used)
    # What is measured by hand below the benchmark's own figures (the test
    # command's times and tree) stays as it was.
    kept = ''
    try:
        with open(arguments.output) as previous:
            old = previous.read()
        if BY_HAND in old:
            kept = '\n' + old[old.index(BY_HAND):]
    except OSError:
        pass
    with open(arguments.output, 'w') as file:
        file.write(text + kept)
    print(text)
    log('Verdicts: ' + '; '.join('%s %s' % (key, result) for key, result in verdicts))
    log('Written to %s' % os.path.relpath(arguments.output, TOP))


if __name__ == '__main__':
    main()
