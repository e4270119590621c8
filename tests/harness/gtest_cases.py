#!/usr/bin/env python3
"""The GoogleTest cases inside the CTest tests, which CTest itself does not
see: the build lists a Wine test program's cases and declares them as CTest
tests, and scripts/test lists and counts the cases of a run.

  gtest_cases.py discover --name NAME --program EXE --emulator WINE-SLOT
                          --out FILE --reports DIR --timeout SECONDS
                          --costs CTEST-COST-DATA
                          [--filter FILTER] [--shards N] [--case-cost C]
                          [--slow-cases FILTER]
                          [--environment NAME=VALUE]
      lists EXE's cases (those FILTER selects) and writes the CTest tests
      of them to FILE: N shards named NAME/1 ... NAME/N, the cases dealt out
      in turn as the program lists them (N = 1: one test named NAME), or,
      without --shards, one test per case named NAME.SUITE.CASE. Each names
      its cases one by one in its --gtest_filter and writes its report to
      DIR/NAME.json. A test that CTest has no time of yet (in the
      CTEST-COST-DATA it keeps) costs C for each of its cases, twice that
      for a case that --slow-cases names.
  gtest_cases.py listing EXE WINE-SLOT CACHE-DIR OUT
      writes EXE's cases (as discover lists them, with the same cache), one
      per line: the test kit counts its cases from them.
  gtest_cases.py list BUILD [CTEST-SELECTION...]
      prints, for each test that ctest would run, its cases ("TEST<tab>CASE").
  gtest_cases.py select BUILD [CTEST-SELECTION...]
      prints a ctest -R expression of the tests that have cases the filter
      below selects; fails when none has.
  gtest_cases.py count BUILD JUNIT SINCE [CTEST-SELECTION...]
      counts the cases of a finished run from the reports its tests wrote
      after SINCE (a Unix time) and ctest's JUnit file: a test without a
      report is one case.

KESTRUNE_TEST_FILTER (a GoogleTest filter) narrows the cases for list and
count as it does for the run (wine-slot, and GTEST_FILTER natively).
"""
import argparse
import fnmatch
import fcntl
import hashlib
import json
import os
import re
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree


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


def gtest_filter_matches(name, pattern):
    """GoogleTest's filter: positive patterns, then '-' and negative ones."""
    positive, _, negative = pattern.partition('-')
    positives = [p for p in positive.split(':') if p] or ['*']
    negatives = [p for p in negative.split(':') if p]
    return (any(fnmatch.fnmatchcase(name, p) for p in positives) and
            not any(fnmatch.fnmatchcase(name, p) for p in negatives))


# --- discover ----------------------------------------------------------------

def listed_cases(emulator, program, cache):
    """Every case of the program, as it lists them under Wine. The copies of
    one program named for other Windows versions list the same cases: the
    listing is kept by the program's contents."""
    with open(program, 'rb') as image:
        key = hashlib.sha1(image.read()).hexdigest()
    kept = os.path.join(cache, key + '.txt')
    # A listing serves the copies built with the program; older ones, of
    # programs since rebuilt, go.
    # Listings of the suites of one program run side by side: another may
    # have removed or replaced a file since it was listed here.
    for name in os.listdir(cache) if os.path.isdir(cache) else []:
        old = os.path.join(cache, name)
        try:
            if old != kept and os.path.getmtime(old) < time.time() - 3600:
                os.remove(old)
        except FileNotFoundError:
            pass
    # The copies are listed side by side as the build makes them: one lists
    # the program while the others wait for its listing, instead of each
    # listing it again in turn (a listing takes a Wine session of its own,
    # about 1.4 s, and the sessions take turns).
    os.makedirs(cache, exist_ok=True)
    with open(kept + '.lock', 'w') as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        return kept_or_listed(emulator, program, kept)


def kept_or_listed(emulator, program, kept):
    if os.path.exists(kept):
        with open(kept) as saved:
            return saved.read().split('\n') if os.path.getsize(kept) else []
    listing = subprocess.run([emulator, program, '--gtest_list_tests'], stdin=subprocess.DEVNULL,
                             capture_output=True, text=True, timeout=300)
    if listing.returncode != 0:
        sys.exit('%s: listing its tests failed (exit code %d):\n%s%s' % (
            program, listing.returncode, listing.stdout, listing.stderr))
    cases = parse_listing(listing.stdout)
    with open(kept + '.new', 'w') as saved:
        saved.write('\n'.join(cases))
    os.replace(kept + '.new', kept)
    return cases


def quoted(text):
    return '[==[%s]==]' % text


def discover(options):
    cases = [c for c in listed_cases(options.emulator, options.program, os.path.dirname(options.out) + '/listings')
             if gtest_filter_matches(c, options.filter) and 'DISABLED_' not in c]
    for case in cases:
        # Each test names its cases in a filter, where these would be
        # patterns or separators.
        if any(c in case for c in '*?:-'):
            sys.exit('%s: the test name %s cannot stand in a filter' % (options.name, case))
    if options.shards:
        count = max(1, min(options.shards, len(cases)))
        names = [options.name] if count == 1 else ['%s/%d' % (options.name, i + 1) for i in range(count)]
        tests = [(names[i], cases[i::count]) for i in range(count)]
    else:
        tests = [('%s.%s' % (options.name, case), [case]) for case in cases]
    # CTest orders a run by the times it recorded of each test; a test it
    # has none of yet (a fresh build tree, a new case) gets the hint.
    lines = ['if(NOT DEFINED KST_TIMED_TESTS)',
             '  set(KST_TIMED_TESTS "")',
             '  if(EXISTS %s)' % quoted(options.costs),
             '    file(STRINGS %s KST_COST_LINES)' % quoted(options.costs),
             '    foreach(line IN LISTS KST_COST_LINES)',
             '      string(REGEX MATCH "^[^ ]+" timed "${line}")',
             '      list(APPEND KST_TIMED_TESTS "${timed}")',
             '    endforeach()',
             '  endif()',
             'endif()']
    for name, chosen in tests:
        report = os.path.join(options.reports, name.replace('/', '_') + '.json')
        command = [options.emulator, options.program, '--gtest_filter=' + ':'.join(chosen),
                   '--gtest_output=json:Z:' + report]
        lines.append('add_test(%s %s)' % (quoted(name), ' '.join(quoted(a) for a in command)))
        properties = ['RESOURCE_GROUPS', 'wine:1', 'FIXTURES_REQUIRED', 'wine-slots', 'TIMEOUT',
                      str(options.timeout), 'LABELS', 'wine;gtest', 'SKIP_RETURN_CODE', '77']
        # One list of every variable: a second ENVIRONMENT would replace the first.
        if options.env:
            properties += ['ENVIRONMENT', ';'.join(options.env)]
        lines.append('set_tests_properties(%s PROPERTIES %s)' % (quoted(name), ' '.join(quoted(p) for p in properties)))
        lines.append('list(FIND KST_TIMED_TESTS %s timed)' % quoted(name))
        lines.append('if(timed EQUAL -1)')
        cost = sum(options.case_cost * (2 if options.slow and gtest_filter_matches(c, options.slow) else 1)
                   for c in chosen)
        lines.append('  set_tests_properties(%s PROPERTIES COST %g)' % (quoted(name), cost))
        lines.append('endif()')
    text = '\n'.join(lines) + '\n'
    try:
        with open(options.out) as old:
            if old.read() == text:
                return 0
    except OSError:
        pass
    with open(options.out + '.new', 'w') as out:
        out.write(text)
    os.replace(options.out + '.new', options.out)
    return 0


# --- list and count ----------------------------------------------------------

def ctest_tests(build, selection, saved=None):
    """The tests ctest has (of selection), from ctest itself or from what
    it printed of them into the file saved."""
    if saved:
        with open(saved) as listed:
            listing = listed.read()
    else:
        listing = subprocess.run(['ctest', '--show-only=json-v1'] + selection, cwd=build, capture_output=True,
                                 text=True, check=True).stdout
    tests = []
    for test in json.loads(listing)['tests']:
        properties = {p['name']: p['value'] for p in test.get('properties', [])}
        labels = properties.get('LABELS', [])
        if 'fixture' in labels:
            continue
        tests.append((test['name'], test.get('command', []), labels, properties))
    return tests


def option(command, name):
    for argument in command:
        if argument.startswith(name + '='):
            return argument[len(name) + 1:]
    return None


def cases_of(name, command, labels, properties, wanted):
    """The cases a test runs: those it names, those its program lists, or
    the test itself for a test that is no GoogleTest program."""
    own = option(command, '--gtest_filter')
    if own is not None and not any(c in own for c in '*?-'):
        cases = [c for c in own.split(':') if c]
    elif 'gtest' in labels:
        env = dict(os.environ)
        for setting in properties.get('ENVIRONMENT', []):
            key, _, value = setting.partition('=')
            env[key] = value
        listing = subprocess.run(command + ['--gtest_list_tests'], env=env, cwd=properties.get('WORKING_DIRECTORY'),
                                 stdin=subprocess.DEVNULL, capture_output=True, text=True)
        if listing.returncode != 0:
            sys.exit('%s: listing its tests failed:\n%s%s' % (name, listing.stdout, listing.stderr))
        cases = parse_listing(listing.stdout)
    else:
        return [] if wanted else [name]
    return [c for c in cases if not wanted or gtest_filter_matches(c, wanted)]


def list_cases(build, selection):
    wanted = os.environ.get('KESTRUNE_TEST_FILTER', '')
    count, tests = 0, 0
    for name, command, labels, properties in ctest_tests(build, selection):
        cases = cases_of(name, command, labels, properties, wanted)
        for case in cases:
            print('%s\t%s' % (name, case))
        count += len(cases)
        tests += 1 if cases else 0
    print('%d test cases in %d tests' % (count, tests), file=sys.stderr)
    return 0 if count else 1


def select_tests(build, selection):
    wanted = os.environ.get('KESTRUNE_TEST_FILTER', '')
    names = [name for name, command, labels, properties in ctest_tests(build, selection)
             if cases_of(name, command, labels, properties, wanted)]
    if not names:
        print('no test case matches %s' % (wanted or 'the selection'), file=sys.stderr)
        return 1
    print('^(%s)$' % '|'.join(re.escape(n) for n in names))
    return 0


def report_counts(path, since):
    """(passed, failed) from a GoogleTest report written after since."""
    try:
        if os.path.getmtime(path) < since:
            return None
        with open(path) as report:
            data = json.load(report)
    except (OSError, ValueError):
        return None
    passed = failed = 0
    for group in data.get('testsuites', []):
        for case in group.get('testsuite', []):
            if case.get('status') != 'RUN':
                continue
            if case.get('failures'):
                failed += 1
            else:
                passed += 1
    return passed, failed


def count_cases(build, junit, since, saved, selection):
    outcome = {}
    for case in ElementTree.parse(junit).getroot().iter('testcase'):
        outcome[case.get('name')] = case.get('status')
    passed = failed = 0
    for name, command, labels, _ in ctest_tests(build, selection, saved):
        status = outcome.get(name)
        if status not in ('run', 'fail'):
            continue  # skipped: none of its cases selected
        report = option(command, '--gtest_output')
        counts = report_counts(report[len('json:'):].replace('Z:', '', 1), since) if report else None
        if counts is None:
            counts = (1, 0) if status == 'run' else (0, 1)
        elif status == 'fail' and not counts[1]:
            # Every case passed, and yet the test failed: cases that did not
            # run, or the slot's system files.
            counts = (counts[0], 1)
        passed += counts[0]
        failed += counts[1]
    print('test cases: %d passed, %d failed' % (passed, failed))
    return 1 if failed or not passed else 0


def main():
    if sys.argv[1:2] == ['list']:
        signal.signal(signal.SIGPIPE, signal.SIG_DFL)
        return list_cases(sys.argv[2], sys.argv[3:])
    if sys.argv[1:2] == ['select']:
        return select_tests(sys.argv[2], sys.argv[3:])
    if sys.argv[1:2] == ['listing'] and len(sys.argv) == 6:
        program, emulator, cache, out = sys.argv[2:]
        cases = [c for c in listed_cases(emulator, program, cache) if 'DISABLED_' not in c]
        with open(out + '.new', 'w') as listing:
            listing.write(''.join(case + '\n' for case in cases))
        os.replace(out + '.new', out)
        return 0
    if sys.argv[1:2] == ['count']:
        # count BUILD JUNIT SINCE LISTING [SELECTION...]: LISTING is what
        # ctest --show-only=json-v1 printed of the same selection.
        return count_cases(sys.argv[2], sys.argv[3], float(sys.argv[4]), sys.argv[5], sys.argv[6:])
    parser = argparse.ArgumentParser(prog='gtest_cases.py discover')
    parser.add_argument('command', choices=['discover'])
    for required in ('--name', '--program', '--emulator', '--out', '--reports'):
        parser.add_argument(required, required=True)
    parser.add_argument('--timeout', type=int, required=True)
    parser.add_argument('--costs', required=True)
    parser.add_argument('--filter', default='*')
    parser.add_argument('--shards', type=int, default=0)
    parser.add_argument('--case-cost', type=float, default=1.0)
    parser.add_argument('--slow-cases', dest='slow', default='')
    parser.add_argument('--environment', dest='env', action='append', default=[])
    return discover(parser.parse_args())


if __name__ == '__main__':
    sys.exit(main())
