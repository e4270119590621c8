#!/usr/bin/env python3
"""Writes a zip archive that is the same bytes at every build of a commit.

    zip_files.py OUTPUT.zip SOURCE_DIR [--text] NAME=FILE ...

Each NAME=FILE puts FILE into the archive as NAME; after --text the files
are texts for Windows: LF line ends become CRLF, and a line longer than 78
characters, a tab or a character outside ASCII is an error (Notepad on
Windows 95 shows such a text as it is meant). The archive ends with
SHA256.TXT, the SHA-256 sum of every other entry in the form that
`sha256sum -c` reads.

What would differ between builds is fixed: the entries stand sorted by
name, every one carries the time of the commit (SOURCE_DATE_EPOCH when it
is set, otherwise the last commit's time in SOURCE_DIR, as UTC), and the
attributes are those of an MS-DOS archive (the archive bit, no Unix modes
or owners, no extra fields).
"""
import hashlib
import os
import subprocess
import sys
import time
import zipfile

LIST_NAME = 'SHA256.TXT'
LINE_LIMIT = 78


def commit_time(source_dir):
    epoch = os.environ.get('SOURCE_DATE_EPOCH')
    if epoch:
        return int(epoch)
    result = subprocess.run(['git', '-C', source_dir, 'log', '-1', '--format=%ct'], capture_output=True, text=True)
    if result.returncode != 0 or not result.stdout.strip():
        sys.exit('zip_files.py: no commit time in %s; set SOURCE_DATE_EPOCH' % source_dir)
    return int(result.stdout.strip())


def windows_text(name, data):
    text = data.decode('ascii', errors='replace')
    for number, line in enumerate(text.replace('\r\n', '\n').split('\n'), 1):
        problem = ('longer than %d characters' % LINE_LIMIT if len(line) > LINE_LIMIT else
                   'holds a tab' if '\t' in line else
                   'holds a character outside ASCII' if any(ord(c) > 126 for c in line) else None)
        if problem:
            sys.exit('zip_files.py: %s, line %d, %s' % (name, number, problem))
    return data.replace(b'\r\n', b'\n').replace(b'\n', b'\r\n')


def entry(name, stamp):
    info = zipfile.ZipInfo(name, date_time=stamp)
    info.create_system = 0  # MS-DOS: external_attr holds DOS attributes
    info.external_attr = 0x20  # the archive bit
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def main(arguments):
    if len(arguments) < 3:
        sys.exit(__doc__)
    output, source_dir = arguments[0], arguments[1]
    files = {}
    text = False
    for argument in arguments[2:]:
        if argument == '--text':
            text = True
            continue
        name, _, path = argument.partition('=')
        if not path or name in files or name == LIST_NAME:
            sys.exit('zip_files.py: bad or repeated entry %r' % argument)
        with open(path, 'rb') as f:
            data = f.read()
        files[name] = windows_text(name, data) if text else data
    # DOS times hold even seconds from 1980 on.
    stamp = time.gmtime(max(commit_time(source_dir), 315532800))[:6]
    stamp = stamp[:5] + (stamp[5] // 2 * 2,)
    sums = ''.join('%s  %s\r\n' % (hashlib.sha256(files[n]).hexdigest(), n) for n in sorted(files))
    partial = output + '.part'
    with zipfile.ZipFile(partial, 'w') as archive:
        for name in sorted(files):
            archive.writestr(entry(name, stamp), files[name], compresslevel=9)
        archive.writestr(entry(LIST_NAME, stamp), sums.encode('ascii'), compresslevel=9)
    os.replace(partial, output)


if __name__ == '__main__':
    main(sys.argv[1:])
