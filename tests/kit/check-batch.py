#!/usr/bin/env python3
"""Checks that a batch file keeps to what COMMAND.COM of Windows 95/98/Me
runs, which only CMD.EXE of Windows 2000/XP would forgive, and to what both
parse alike.

    check-batch.py FILE.BAT

Fails on CMD.EXE's extensions (SETLOCAL, %~ modifiers, GOTO :EOF, IF /I,
IF DEFINED, SET /A or /P, FOR /F, CALL :label, EXIT /B, %ERRORLEVEL%, %CD%,
delayed !variables!), on blocks in parentheses and parentheses on an IF
line (CMD.EXE reads them as a block there), on & && || chains, on ::
comments, on labels that COMMAND.COM, which reads their first 8
characters only, would take for one another or jumps to labels that do
not exist, and on lines longer than COMMAND.COM's 127 characters.
"""
import re
import sys

RULES = [
    (r'(?i)^\s*(setlocal|endlocal)\b', 'SETLOCAL/ENDLOCAL are CMD.EXE only'),
    (r'%~', '%~ modifiers are CMD.EXE only'),
    (r'(?i)\bgoto\s+:eof\b', 'GOTO :EOF is CMD.EXE only'),
    (r'(?i)\bif\s+(not\s+)?/i\b', 'IF /I is CMD.EXE only'),
    (r'(?i)\bif\s+(not\s+)?defined\b', 'IF DEFINED is CMD.EXE only'),
    (r'(?i)\bset\s+/[ap]\b', 'SET /A and /P are CMD.EXE only'),
    (r'(?i)\bfor\s+/[dlrf]\b', 'FOR switches are CMD.EXE only'),
    (r'(?i)\bcall\s+:', 'CALL :label is CMD.EXE only'),
    (r'(?i)\bexit\s+/b\b', 'EXIT /B is CMD.EXE only'),
    (r'(?i)%(errorlevel|cd|date|time|random)%', 'this variable is CMD.EXE only'),
    (r'![A-Za-z_]\w*!', 'delayed expansion is CMD.EXE only'),
    (r'&', 'command chains with & are CMD.EXE only'),
    (r'\|\|', '|| is CMD.EXE only'),
    (r'^\s*::', ':: comments confuse both shells inside and before labels; use REM'),
    (r'\(\s*$|^\s*\)', 'blocks in parentheses are CMD.EXE only'),
    (r'(?i)^\s*if\b.*[()]', 'CMD.EXE reads parentheses on an IF line as a block'),
]


def main(path):
    with open(path, newline='') as f:
        lines = f.read().replace('\r\n', '\n').split('\n')
    problems = []
    labels = {}
    jumps = []
    for number, line in enumerate(lines, 1):
        if len(line) > 127:
            problems.append((number, 'longer than 127 characters'))
        if re.match(r'(?i)^\s*rem\b', line):
            continue
        for pattern, why in RULES:
            if re.search(pattern, line):
                problems.append((number, why))
        label = re.match(r'^:(\w+)', line)
        if label:
            key = label.group(1)[:8].upper()
            if key in labels:
                problems.append((number, 'label %s is label %s to COMMAND.COM (first 8 characters)'
                                 % (label.group(1), labels[key])))
            labels[key] = label.group(1)
        for target in re.findall(r'(?i)\bgoto\s+(\w+)', line):
            jumps.append((number, target))
    for number, target in jumps:
        if target[:8].upper() not in labels:
            problems.append((number, 'GOTO %s: no such label' % target))
    for number, why in sorted(problems):
        print('%s, line %d: %s' % (path, number, why))
    if not problems:
        print('%s: %d lines, all of them batch that COMMAND.COM runs' % (path, len(lines)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
