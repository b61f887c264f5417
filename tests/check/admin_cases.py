#!/usr/bin/env python3
"""The administrator's cases of qorvelle-check as a table (admin_cases.txt): each case's file, command, exit status,
standard input and the lines its output must hold.

admin_cases.py CHECK FIXTURES WORK_DIR [EMULATOR ...]

A case is a block of lines "key: value", blocks apart by a blank line; a line starting with "#" is a comment:
  case: Name          file: TEXT (written as FILE; lines of a repeated file: joined by newlines)
  run: ARGS (FILE and FIXTURES replaced; split as a POSIX shell splits words)
  status: N           stdin: LINE (repeatable)            line: TEXT that must stand in the output (repeatable)
  no-line: TEXT that must not
  lines: N TEXT       TEXT stands in the output exactly N times
"""
import os
import re
import shlex
import shutil
import subprocess
import sys

KEY = re.compile(r'^([a-z-]+):(?: (.*))?$')
TEXT = {'encoding': 'utf-8', 'errors': 'surrogateescape'}  # bytes that are not UTF-8 travel as they are


def cases(path):
    case = None
    with open(path, newline='\n', **TEXT) as table:
        rows = table.read().split('\n') + ['']
    for number, row in enumerate(rows, 1):
        if row == '':
            if case:
                yield case
            case = None
            continue
        matched = KEY.match(row)
        if not matched:
            if row.startswith('#'):
                continue
            sys.exit('admin_cases.txt:%d: not a "key: value" line: %s' % (number, row))
        key, value = matched.group(1), matched.group(2) or ''
        if case is None:
            case = {'name': '', 'file': None, 'run': '', 'status': 0, 'stdin': '', 'line': [], 'no-line': [],
                    'lines': []}
        if key == 'case':
            case['name'] = value
        elif key == 'file':
            case['file'] = value if case['file'] is None else case['file'] + '\n' + value
        elif key == 'run':
            case['run'] = value
        elif key == 'status':
            case['status'] = int(value)
        elif key == 'stdin':
            case['stdin'] += value + '\n'
        elif key in ('line', 'no-line'):
            case[key].append(value)
        elif key == 'lines':
            count, _, text = value.partition(' ')
            case['lines'].append((int(count), text))
        else:
            sys.exit('admin_cases.txt:%d: unknown key %s' % (number, key))


def run(case, check, fixtures, work, emulator):
    config = os.path.join(work, 'config.json')
    with open(config, 'w', newline='', **TEXT) as out:
        out.write('{}' if case['file'] is None else case['file'])
    command = case['run'].replace('FILE', config).replace('FIXTURES', fixtures)
    done = subprocess.run(emulator + [check] + shlex.split(command), cwd=fixtures, input=case['stdin'].encode(**TEXT),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    output = (done.stdout + done.stderr).decode(**TEXT).replace('\r\n', '\n')
    wrong = []
    if done.returncode != case['status']:
        wrong.append('exit status %d, not %d' % (done.returncode, case['status']))
    wrong += ['missing: ' + line for line in case['line'] if line not in output]
    wrong += ['%d times, not %d: %s' % (output.count(text), count, text)
              for count, text in case['lines'] if output.count(text) != count]
    wrong += ['present: ' + line for line in case['no-line'] if line in output]
    if not wrong:
        return ''
    return '%s: qorvelle-check %s\n%s\n--- output\n%s\n' % (case['name'], case['run'],
                                                          ''.join('  ' + w + '\n' for w in wrong).rstrip('\n'), output)


def main():
    check, fixtures, work = sys.argv[1:4]
    emulator = sys.argv[4:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    table = list(cases(os.path.join(fixtures, 'admin_cases.txt')))
    failures = [f for f in (run(case, check, fixtures, work, emulator) for case in table) if f]
    if failures:
        sys.stdout.write(''.join(failures))
        sys.exit('%d of %d cases fail' % (len(failures), len(table)))
    print('%d cases hold' % len(table))
    shutil.rmtree(work)


main()
