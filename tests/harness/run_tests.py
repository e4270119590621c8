#!/usr/bin/env python3
"""Builds the program and its tests and runs every test, side by side.

The suites are CTest's (tests/CMakeLists.txt and tests/native/ declare
them); this runner only decides where and in what pieces they run:

- The Windows build (build/) and the native build (build-native/) are made
  at the same time; the native suites (the logic tests and the fuzzers) run
  as soon as theirs is done, beside the Wine suites.
- Each Wine worker has a prefix of its own, copied from the template prefix
  that wine-run keeps (build/wine-template), with its own wineserver, Xvfb
  display and stand-in helper driver: build/test-workers/wN/. Nothing a
  test changes there reaches another worker, and every run starts its
  workers from the template again.
- A GoogleTest suite (CTest label "gtest") is listed and split into shards
  of whole test cases; every listed case is in exactly one shard, and a
  shard is one run of the program with a --gtest_filter naming its cases.
  The workers take shards from one queue, the longest first, by the times
  that earlier runs measured (build/test-times.json).
- After every shard the worker's own system files are compared with the
  template's: a test that changed them fails, and the worker starts again
  from the template, so that the damage does not fail later tests.

  tests/harness/run_tests.py [-R REGEX] [-t FILTER] [-j N] [--list]
"""
import argparse
import concurrent.futures
import fcntl
import fnmatch
import json
import math
import os
import queue
import re
import shutil
import subprocess
import sys
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.join(TOP, 'build')
NATIVE = os.path.join(TOP, 'build-native')
WORKERS = os.path.join(BUILD, 'test-workers')
WINE_RUN = os.path.join(BUILD, 'wine-run')
TEMPLATE = os.path.join(BUILD, 'wine-template')
MANIFEST = TEMPLATE + '.manifest'
TIMES = os.path.join(BUILD, 'test-times.json')
LISTS = os.path.join(BUILD, 'test-lists.json')

# What one worker may take: its Xvfb, wineserver, Wine's services and
# desktop and a test program with Mesa's software renderer used 0.3 to
# 0.4 GiB each at the peak of a run here; the rest is room for the files
# tests write.
WORKER_MEMORY = 768 << 20
# More workers make no shorter run here (15 processors: 45 s with 6, 31 s
# with 9, 27 s with 12, 26 s with 15): the longest case alone takes 25 s.
MAX_WORKERS = 12
# A shard is cut to about this share of the whole, within these bounds:
# short enough that the queue balances, long enough that a program's start
# is a small part of it.
SHARDS_PER_WORKER = 3
SHARD_SECONDS_MIN = 4.0
SHARD_SECONDS_MAX = 40.0
# A case never timed before counts as this long.
DEFAULT_CASE_SECONDS = 1.0

print_lock = threading.Lock()


def say(text):
    with print_lock:
        print(text, flush=True)


def relative(path):
    return os.path.relpath(path, os.getcwd()) if path.startswith(TOP) else path


# --- the machine ------------------------------------------------------------

def available_memory():
    try:
        with open('/proc/meminfo') as info:
            for line in info:
                if line.startswith('MemAvailable:'):
                    return int(line.split()[1]) * 1024
    except OSError:
        pass
    return 4 << 30


def worker_count(requested):
    if requested:
        return max(1, requested)
    from_environment = os.environ.get('KESTRUNE_TEST_WORKERS', '')
    if from_environment.isdigit() and int(from_environment) > 0:
        return int(from_environment)
    processors = len(os.sched_getaffinity(0)) if hasattr(os, 'sched_getaffinity') else os.cpu_count() or 1
    return max(1, min(processors, available_memory() // WORKER_MEMORY, MAX_WORKERS))


# --- building ---------------------------------------------------------------

def run_logged(command, log, cwd=None, env=None):
    """Runs command with its output appended to log; its exit code."""
    with open(log, 'a') as out:
        out.write('$ %s\n' % ' '.join(command))
        out.flush()
        return subprocess.run(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=out,
                              stderr=subprocess.STDOUT).returncode


def tail(path, lines=40):
    try:
        with open(path, errors='replace') as log:
            return ''.join(log.readlines()[-lines:])
    except OSError:
        return ''


def build_windows(log):
    """Configures and builds build/; the stand-in helper driver first, which
    the workers' prefixes need before the rest is built."""
    configure = ['cmake', '-S', TOP, '-B', BUILD,
                 '-DCMAKE_TOOLCHAIN_FILE=' + os.path.join(TOP, 'cmake', 'i686-w64-mingw32.cmake')]
    if run_logged(configure, log) != 0:
        return False
    return run_logged(['cmake', '--build', BUILD, '--target', 'kst_helper_standin'], log) == 0


def finish_windows_build(log, jobs):
    return run_logged(['cmake', '--build', BUILD, '-j%d' % jobs], log) == 0


def build_native(log, jobs):
    configure = ['cmake', '-S', TOP, '-B', NATIVE, '-DCMAKE_C_COMPILER=clang', '-DCMAKE_CXX_COMPILER=clang++',
                 '-DCMAKE_BUILD_TYPE=Debug']
    return run_logged(configure, log) == 0 and run_logged(['cmake', '--build', NATIVE, '-j%d' % jobs], log) == 0


# --- the template and the workers' prefixes --------------------------------

def system_files(prefix):
    """The prefix's own system files: size and modification time of every
    file under C:\\windows\\system32, which a copy keeps."""
    root = os.path.join(prefix, 'drive_c', 'windows', 'system32')
    files = {}
    for directory, _, names in os.walk(root):
        for name in names:
            path = os.path.join(directory, name)
            try:
                status = os.lstat(path)
            except OSError:
                continue
            files[os.path.relpath(path, root)] = [status.st_size, status.st_mtime_ns]
    return files


# Files a worker gains in its system directory that are none of Wine's own
# and change nothing it loads: the stand-in helper driver.
ADDED_AND_HARMLESS = ('.sys',)
LOADABLE = ('.dll', '.drv', '.exe', '.ocx', '.cpl', '.acm', '.ax', '.tlb')


def system_damage(prefix, manifest):
    """What changed in the prefix's system files against the template's:
    a list of descriptions, empty when they are intact."""
    now = system_files(prefix)
    damage = []
    for name, was in sorted(manifest.items()):
        got = now.get(name)
        if got is None:
            damage.append('system32\\%s removed' % name)
        elif got != was:
            damage.append('system32\\%s changed (%d bytes, was %d)' % (name, got[0], was[0]))
    for name in sorted(set(now) - set(manifest)):
        if name.lower().endswith(LOADABLE) and not name.lower().endswith(ADDED_AND_HARMLESS):
            damage.append('system32\\%s added' % name)
    return damage


def template_stamp():
    try:
        with open(TEMPLATE + '.stamp') as stamp:
            return stamp.read().strip()
    except OSError:
        return ''


def prepare_template(log):
    """Makes the template (wine-run does), records its system files the
    first time and checks them every later time. A template whose files
    changed is made anew."""
    for _ in range(2):
        if run_logged([WINE_RUN, '--template'], log) != 0:
            return None
        stamp = template_stamp()
        manifest = None
        try:
            with open(MANIFEST) as saved:
                recorded = json.load(saved)
            if recorded.get('stamp') == stamp:
                manifest = recorded['files']
        except (OSError, ValueError, KeyError):
            pass
        if manifest is None:
            manifest = system_files(TEMPLATE)
            with open(MANIFEST, 'w') as saved:
                json.dump({'stamp': stamp, 'files': manifest}, saved)
            return manifest
        damage = system_damage(TEMPLATE, manifest)
        if not damage:
            say('prefix check: the template prefix\'s %d system files are intact' % len(manifest))
            return manifest
        say('prefix check: the template prefix %s has damaged system files (%s); it is made anew'
            % (relative(TEMPLATE), '; '.join(damage[:5])))
        shutil.rmtree(TEMPLATE, ignore_errors=True)
        for leftover in (TEMPLATE + '.stamp', MANIFEST):
            if os.path.exists(leftover):
                os.remove(leftover)
    return None


class Worker:
    """One prefix, wineserver and display, and the log of what ran there."""

    def __init__(self, number):
        self.number = number
        self.home = os.path.join(WORKERS, 'w%d' % number)
        self.prefix = os.path.join(self.home, 'prefix')
        self.log = os.path.join(self.home, 'log')
        self.env = dict(os.environ)
        self.env['KESTRUNE_WINEPREFIX'] = self.prefix
        self.env['KESTRUNE_STATE'] = os.path.join(self.home, 'state')
        self.env.pop('KESTRUNE_HOST_DISPLAY', None)

    def stop(self):
        subprocess.run([WINE_RUN, '--stop'], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def start(self):
        """A fresh copy of the template, its server, display and helper."""
        os.makedirs(self.home, exist_ok=True)
        return run_logged([WINE_RUN, '--ensure'], self.log, env=self.env) == 0

    def restart(self):
        self.stop()
        shutil.rmtree(self.prefix, ignore_errors=True)
        shutil.rmtree(os.path.join(self.home, 'state'), ignore_errors=True)
        return self.start()


def clear_old_workers():
    """Stops what an earlier run left running and moves its workers' folders
    out of the way; they are deleted in the background, with any that a run
    ended before it had deleted them."""
    parent = os.path.dirname(WORKERS)
    stale = [os.path.join(parent, n) for n in os.listdir(parent)
             if n.startswith(os.path.basename(WORKERS) + '.old-')]
    if os.path.isdir(WORKERS):
        stale.append(stop_old_workers())

    def remove():
        for folder in stale:
            shutil.rmtree(folder, ignore_errors=True)

    remover = threading.Thread(target=remove)
    remover.start()
    return remover


def stop_old_workers():
    """Stops the servers and displays of the workers an earlier run left,
    and renames their folder; returns the new name."""
    for name in os.listdir(WORKERS):
        state = os.path.join(WORKERS, name, 'state')
        if os.path.isdir(state):
            env = dict(os.environ, KESTRUNE_WINEPREFIX=os.path.join(WORKERS, name, 'prefix'),
                       KESTRUNE_STATE=state)
            subprocess.run([WINE_RUN, '--stop'], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    old = '%s.old-%d' % (WORKERS, os.getpid())
    os.rename(WORKERS, old)
    return old


# --- suites, cases and shards ----------------------------------------------

class Suite:
    def __init__(self, name, command, env, cwd, labels, timeout, wine):
        self.name = name
        self.command = command
        self.env = env
        self.cwd = cwd
        self.gtest = 'gtest' in labels
        self.timeout = timeout
        self.wine = wine  # run through wine-run in a worker
        self.cases = []


def ctest_suites(build, wine):
    """The tests CTest knows in build, with their commands and properties."""
    listing = subprocess.run(['ctest', '--show-only=json-v1'], cwd=build, capture_output=True, text=True,
                             check=True).stdout
    suites = []
    for test in json.loads(listing)['tests']:
        properties = {p['name']: p['value'] for p in test.get('properties', [])}
        env = {}
        for item in properties.get('ENVIRONMENT', []):
            name, _, value = item.partition('=')
            env[name] = value
        command = test['command']
        suites.append(Suite(test['name'], command, env, properties.get('WORKING_DIRECTORY', build),
                            properties.get('LABELS', []), float(properties.get('TIMEOUT', 1500)),
                            wine and command[0] == WINE_RUN))
    return suites


def suite_arguments(suite):
    """The command without its own --gtest_filter, and that filter."""
    arguments, own = [], '*'
    for argument in suite.command:
        if argument.startswith('--gtest_filter='):
            own = argument[len('--gtest_filter='):]
        else:
            arguments.append(argument)
    return arguments, own


def parse_listing(text):
    cases, group = [], None
    for line in text.splitlines():
        if not line.strip():
            continue
        if not line.startswith(' '):
            group = line.split('  #')[0].strip()
        elif group:
            cases.append(group + line.strip().split('  #')[0].strip())
    return cases


def matches_filter(name, pattern):
    """GoogleTest's filter: positive patterns, then '-' and negative ones."""
    positive, _, negative = pattern.partition('-')
    positives = [p for p in positive.split(':') if p] or ['*']
    negatives = [p for p in negative.split(':') if p]
    return (any(fnmatch.fnmatchcase(name, p) for p in positives) and
            not any(fnmatch.fnmatchcase(name, p) for p in negatives))


def list_cases(suite, worker, cache):
    """The suite's test cases, as its program lists them. The list is kept
    while the program and the filter stay the same."""
    arguments, own = suite_arguments(suite)
    program = arguments[1] if suite.wine else arguments[0]
    status = os.stat(program)
    key = '%s|%s' % (suite.name, own)
    stamp = [program, status.st_size, status.st_mtime_ns]
    entry = cache.get(key)
    if entry and entry['stamp'] == stamp:
        return entry['cases']
    env = dict(worker.env if suite.wine else os.environ)
    env.update(suite.env)
    listing = subprocess.run(arguments + ['--gtest_filter=' + own, '--gtest_list_tests'], env=env,
                             cwd=suite.cwd, stdin=subprocess.DEVNULL, capture_output=True, text=True)
    if listing.returncode != 0:
        raise RuntimeError('%s: listing its tests failed:\n%s%s' % (suite.name, listing.stdout, listing.stderr))
    cases = parse_listing(listing.stdout)
    for case in cases:
        # Each shard names its cases in a filter, where these would be
        # patterns or separators.
        if any(c in case for c in '*?:-'):
            raise RuntimeError('%s: the test name %s cannot stand in a filter' % (suite.name, case))
    cache[key] = {'stamp': stamp, 'cases': cases}
    return cases


class Shard:
    def __init__(self, suite, cases, index, count, estimate):
        self.suite = suite
        self.cases = cases
        self.index = index
        self.count = count
        self.estimate = estimate

    def title(self):
        if self.count == 1:
            return self.suite.name
        return '%s [%d/%d]' % (self.suite.name, self.index + 1, self.count)


def estimate_of(times, suite, case):
    known = times.get(suite.name, {})
    if case in known:
        return known[case]
    if known:
        return sorted(known.values())[len(known) // 2]
    return DEFAULT_CASE_SECONDS


def plan_shards(suites, times, workers):
    """Every selected case in exactly one shard: each suite is cut into as
    many shards as its estimated time needs, the cases dealt out longest
    first to the shard with the least time so far."""
    total = sum(estimate_of(times, s, c) for s in suites for c in s.cases)
    target = min(SHARD_SECONDS_MAX, max(SHARD_SECONDS_MIN, total / (workers * SHARDS_PER_WORKER)))
    shards = []
    for suite in suites:
        if not suite.gtest:
            shards.append(Shard(suite, None, 0, 1, 1.0))
            continue
        estimates = {c: estimate_of(times, suite, c) for c in suite.cases}
        count = max(1, min(len(suite.cases), math.ceil(sum(estimates.values()) / target)))
        bins = [[0.0, []] for _ in range(count)]
        for case in sorted(suite.cases, key=lambda c: -estimates[c]):
            lightest = min(bins, key=lambda b: b[0])
            lightest[0] += estimates[case]
            lightest[1].append(case)
        for index, (estimate, cases) in enumerate(bins):
            # Within a shard the cases keep the order the program lists them in.
            order = {c: i for i, c in enumerate(suite.cases)}
            shards.append(Shard(suite, sorted(cases, key=order.get), index, count, estimate))
    shards.sort(key=lambda s: -s.estimate)
    return shards


# --- running ----------------------------------------------------------------

class Outcome:
    def __init__(self, shard, worker, log):
        self.shard = shard
        self.worker = worker
        self.log = log
        self.failed = []     # case names, or the suite's name for a plain test
        self.passed = 0
        self.times = {}
        self.notes = []      # what went wrong beyond failed cases
        self.seconds = 0.0
        self.spoiled = False  # the worker's prefix must be made anew


def read_results(path):
    """Case name -> (failed, seconds) from a GoogleTest JSON report."""
    results = {}
    try:
        with open(path) as report:
            data = json.load(report)
    except (OSError, ValueError):
        return results
    for group in data.get('testsuites', []):
        for case in group.get('testsuite', []):
            name = '%s.%s' % (group['name'], case['name'])
            seconds = float(str(case.get('time', '0s')).rstrip('s') or 0)
            ran = case.get('status') == 'RUN' and case.get('result', 'COMPLETED') in ('COMPLETED', 'SKIPPED')
            results[name] = (bool(case.get('failures')) or not ran, seconds)
    return results


def run_command(command, env, cwd, log, timeout):
    """Runs a command in a session of its own, its output appended to log;
    its exit code, or None when it was killed after timeout seconds."""
    with open(log, 'a') as out:
        process = subprocess.Popen(command, env=env, cwd=cwd, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            try:
                os.killpg(process.pid, 9)
            except OSError:
                pass
            process.wait()
            return None


def run_shard(shard, worker, log, manifest):
    """Runs one shard (a worker's when it is a Wine suite's) and reads what
    became of each of its cases."""
    suite = shard.suite
    outcome = Outcome(shard, worker, log)
    env = dict(worker.env if worker else os.environ)
    env.update(suite.env)
    start = time.monotonic()
    with open(log, 'a') as out:
        out.write('\n=== %s: %s\n' % (shard.title(), ', '.join(shard.cases) if suite.gtest else
                                       ' '.join(suite.command)))
    if not suite.gtest:
        code = run_command(suite.command, env, suite.cwd, log, suite.timeout)
        outcome.seconds = time.monotonic() - start
        if code == 0:
            outcome.passed = 1
        else:
            outcome.failed.append(suite.name)
            outcome.notes.append('killed after %d s' % suite.timeout if code is None else 'exit code %d' % code)
        return outcome

    arguments, _ = suite_arguments(suite)
    report = os.path.join(os.path.dirname(log), 'report-%s-%d.json' % (re.sub(r'\W', '_', suite.name), shard.index))
    if os.path.exists(report):
        os.remove(report)
    # The Wine programs see the Unix root as drive Z:.
    command = arguments + ['--gtest_filter=' + ':'.join(shard.cases),
                           '--gtest_output=json:' + ('Z:' + report if suite.wine else report)]
    timeout = min(suite.timeout, max(180.0, 6 * shard.estimate))
    code = run_command(command, env, suite.cwd, log, timeout)
    outcome.seconds = time.monotonic() - start
    results = read_results(report)
    for case in shard.cases:
        failed, seconds = results.get(case, (True, None))
        if seconds is not None:
            outcome.times[case] = seconds
        if failed:
            outcome.failed.append(case)
        else:
            outcome.passed += 1
    missing = [c for c in shard.cases if c not in results]
    if code is None:
        outcome.notes.append('killed after %d s; %d cases did not finish; the worker starts again from the '
                             'template' % (timeout, len(missing)))
        outcome.spoiled = True
    elif missing:
        outcome.notes.append('the program ended with %d before %d cases had run' % (code, len(missing)))
    elif code != 0 and not outcome.failed:
        outcome.failed.append(suite.name)
        outcome.notes.append('exit code %d with every case passed' % code)
    if worker and manifest is not None:
        damage = system_damage(worker.prefix, manifest)
        if damage:
            outcome.notes.append('left the prefix\'s own system files changed: %s; the worker starts again '
                                 'from the template' % '; '.join(damage[:5]))
            outcome.spoiled = True
            if not outcome.failed:
                outcome.failed.append(suite.name)
    return outcome


def log_name(directory, suite):
    return os.path.join(directory, 'test-logs', re.sub(r'[^\w.]', '_', suite.name) + '.log')


def run_beside(suites, directory, results):
    """Runs suites that need no worker (the native ones, the image checks),
    all at once: each is short."""
    os.makedirs(os.path.join(directory, 'test-logs'), exist_ok=True)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, len(suites))) as pool:
        futures = []
        for suite in suites:
            log = log_name(directory, suite)
            open(log, 'w').close()
            futures.append(pool.submit(run_shard, Shard(suite, suite.cases, 0, 1, 1.0), None, log, None))
        for future in futures:
            results.put(future.result())


def work(worker, started, pending, results, manifest):
    """A worker's loop, once it has started: shards from the queue until it
    is empty."""
    try:
        if not started.result():
            # A worker that cannot start leaves its shards to the others.
            say('worker %d did not start (%s)' % (worker.number, relative(worker.log)))
            return
        while True:
            try:
                shard = pending.get_nowait()
            except queue.Empty:
                break
            outcome = run_shard(shard, worker, worker.log, manifest)
            results.put(outcome)
            # A prefix whose system files changed, or whose programs
            # had to be killed, is not fit for the next shard.
            if outcome.spoiled and not worker.restart():
                say('worker %d did not start again (%s)' % (worker.number, relative(worker.log)))
                return
    finally:
        worker.stop()
        results.put(None)


def select(suites, patterns):
    if not patterns:
        return suites
    return [s for s in suites if any(re.search(p, s.name) for p in patterns)]


def load_json(path):
    try:
        with open(path) as saved:
            return json.load(saved)
    except (OSError, ValueError):
        return {}


def save_json(path, data):
    temporary = path + '.new'
    with open(temporary, 'w') as saved:
        json.dump(data, saved, indent=0, sort_keys=True)
    os.replace(temporary, path)


def fill_cases(suites, worker, case_filter):
    """Lists each GoogleTest suite's cases (through worker for the Wine
    ones) and keeps those the filter selects; 0 when a listing failed."""
    lists = load_json(LISTS)
    try:
        for suite in suites:
            if suite.gtest:
                cases = list_cases(suite, worker, lists)
                suite.cases = [c for c in cases if matches_filter(c, case_filter)] if case_filter else cases
    except RuntimeError as error:
        say(str(error))
        return False
    save_json(LISTS, lists)
    return True


def parse_options():
    parser = argparse.ArgumentParser(prog='scripts/test', description='Builds everything and runs every test.')
    parser.add_argument('-R', dest='regex', action='append', default=[],
                        help='run only the suites whose name matches REGEX (as ctest -R); repeatable')
    parser.add_argument('-t', '--tests', dest='filter', default='',
                        help='run only the test cases matching FILTER, in GoogleTest\'s filter syntax '
                             '("SilentRun.*", "SilentRun.*:BadFiles.*", "*-Bad*")')
    parser.add_argument('-j', '--workers', type=int, default=0,
                        help='Wine workers side by side (default: from processors and memory, at most %d; '
                             'also KESTRUNE_TEST_WORKERS)' % MAX_WORKERS)
    parser.add_argument('--list', action='store_true', help='list the test cases that would run, and run none')
    return parser.parse_args()


def print_list(suites):
    count = 0
    for suite in suites:
        for case in (suite.cases if suite.gtest else [suite.name]):
            print('%s\t%s' % (suite.name, case))
            count += 1
    print('%d test cases in %d suites' % (count, len(suites)), file=sys.stderr)


def collect(results, expected, workers_left, side_threads):
    """The outcomes as they arrive, each reported in one line; done when
    every shard has one, or when nothing is left that could bring one."""
    outcomes = []
    while len(outcomes) < expected and (workers_left or any(t.is_alive() for t in side_threads) or
                                        not results.empty()):
        try:
            outcome = results.get(timeout=1)
        except queue.Empty:
            continue
        if outcome is None:
            workers_left -= 1
            continue
        outcomes.append(outcome)
        count = len(outcome.shard.cases) if outcome.shard.suite.gtest else 1
        status = 'passed' if not outcome.failed else '%d FAILED' % len(outcome.failed)
        where = ' (worker %d)' % outcome.worker.number if outcome.worker else ''
        say('[%d/%d] %s: %d %s %s in %.1f s%s' % (len(outcomes), expected, outcome.shard.title(), count,
                                                  'case' if count == 1 else 'cases', status, outcome.seconds,
                                                  where))
    return outcomes


def main(options, workers):
    started = time.monotonic()
    jobs = os.cpu_count() or 1
    os.makedirs(BUILD, exist_ok=True)
    os.makedirs(NATIVE, exist_ok=True)
    # One run at a time in a checkout: a second would take the first one's
    # workers away.
    lock = open(os.path.join(BUILD, 'test-run.lock'), 'w')
    try:
        fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
    except OSError:
        say('another scripts/test is running in this checkout; it holds %s' % relative(lock.name))
        return 1
    build_log = os.path.join(BUILD, 'build.log')
    native_log = os.path.join(NATIVE, 'build.log')
    for log in (build_log, native_log):
        open(log, 'w').close()
    background = concurrent.futures.ThreadPoolExecutor(max_workers=MAX_WORKERS + 2)

    # The native build beside the Windows one.
    native_built = background.submit(build_native, native_log, jobs)
    if not build_windows(build_log):
        say('the Windows build failed (%s):\n%s' % (relative(build_log), tail(build_log)))
        return 1
    windows_built = background.submit(finish_windows_build, build_log, jobs)
    remover = clear_old_workers()
    os.makedirs(WORKERS, exist_ok=True)
    template_log = os.path.join(WORKERS, 'template.log')
    manifest = prepare_template(template_log)
    if manifest is None:
        say('the template prefix could not be made (%s):\n%s' % (relative(template_log), tail(template_log)))
        return 1

    # The workers' prefixes are copied and booted while the rest builds; a
    # run of chosen suites or cases starts only the first (which lists the
    # cases) before it knows how many shards there are.
    selective = options.list or options.regex or options.filter
    wanted = 1 if options.list else worker_count(options.workers)
    workers.extend(Worker(n + 1) for n in range(wanted))
    starts = [background.submit(w.start) for w in workers[:1 if selective else None]]
    if not windows_built.result():
        say('the Windows build failed (%s):\n%s' % (relative(build_log), tail(build_log)))
        return 1
    if not native_built.result():
        say('the native build failed (%s):\n%s' % (relative(native_log), tail(native_log)))
        return 1
    say('built in %.0f s' % (time.monotonic() - started))

    wine_side = select(ctest_suites(BUILD, True), options.regex)
    native_side = select(ctest_suites(NATIVE, False), options.regex)
    if not starts[0].result():
        say('worker 1 did not start (%s):\n%s' % (relative(workers[0].log), tail(workers[0].log)))
        return 1
    if not fill_cases(wine_side + native_side, workers[0], options.filter):
        return 1
    # A filter names cases: only the suites that have some run.
    keep = (lambda s: s.gtest and s.cases) if options.filter else (lambda s: s.cases or not s.gtest)
    wine_side = [s for s in wine_side if keep(s)]
    native_side = [s for s in native_side if keep(s)]
    if options.list:
        print_list(wine_side + native_side)
        return 0

    in_workers = [s for s in wine_side if s.wine]
    beside = [(s, BUILD) for s in wine_side if not s.wine] + [(s, NATIVE) for s in native_side]
    times = load_json(TIMES)
    shards = plan_shards(in_workers, times, len(workers))
    del workers[max(1, min(len(workers), len(shards))):]
    starts += [background.submit(w.start) for w in workers[len(starts):]]
    say('%d Wine test cases in %d shards on %d workers (their logs: %s/wN/log); %d suites beside them'
        % (sum(len(s.cases) for s in in_workers), len(shards), len(workers), relative(WORKERS), len(beside)))

    results = queue.Queue()
    pending = queue.Queue()
    for shard in shards:
        pending.put(shard)
    threads = [threading.Thread(target=work, args=(w, s, pending, results, manifest), daemon=True)
               for w, s in zip(workers, starts)]
    for directory in (BUILD, NATIVE):
        group = [s for s, d in beside if d == directory]
        threads.append(threading.Thread(target=run_beside, args=(group, directory, results), daemon=True))
    for thread in threads:
        thread.start()
    outcomes = collect(results, len(shards) + len(beside), len(workers), threads[len(workers):])
    for thread in threads:
        thread.join()
    remover.join()

    for outcome in outcomes:
        times.setdefault(outcome.shard.suite.name, {}).update(outcome.times)
    save_json(TIMES, times)
    return summarize(outcomes, shards, len(workers), started)


def summarize(outcomes, shards, worker_total, started):
    ran = {o.shard for o in outcomes}
    lost = [s for s in shards if s not in ran]
    failures = [o for o in outcomes if o.failed]
    by_suite = {}
    for outcome in outcomes:
        entry = by_suite.setdefault(outcome.shard.suite.name, [0, 0, 0, 0.0, 0.0])
        entry[0] += outcome.passed
        entry[1] += len(outcome.failed)
        entry[2] += 1
        entry[3] = max(entry[3], outcome.seconds)
        entry[4] += outcome.seconds
    print()
    for name, (passed, failed, pieces, longest, seconds) in sorted(by_suite.items()):
        print('  %-26s %4d passed%-10s %3d shard%s, %4.0f s in all, the longest %3.0f s' % (
            name, passed, (', %d FAILED' % failed) if failed else '', pieces, ' ' if pieces == 1 else 's',
            seconds, longest))
    for shard in lost:
        print('  %s never ran: no worker was left to run it' % shard.title())
    if failures:
        print('\nFailed:')
        for outcome in failures:
            for case in outcome.failed:
                print('  %s  %s  (log: %s)' % (outcome.shard.suite.name, case, relative(outcome.log)))
            for note in outcome.notes:
                print('    %s: %s' % (outcome.shard.title(), note))
    failed = sum(len(o.failed) for o in outcomes)
    total = sum(o.passed for o in outcomes) + failed
    verdict = 'FAILED' if failures or lost else 'passed'
    print('\n%s: %d of %d tests passed in %.0f s (%d Wine workers)' % (
        verdict, total - failed, total, time.monotonic() - started, worker_total))
    return 1 if failures or lost else 0


if __name__ == '__main__':
    running = []
    try:
        status = main(parse_options(), running)
    except KeyboardInterrupt:
        status = 130
    # Whatever ends the run, no worker's Wine or display outlives it.
    for worker in running:
        worker.stop()
    sys.exit(status)
