#!/usr/bin/env python3
"""The windows-live build's compile commands as clang-tidy can read them: clang++ for the MinGW-w64 target over
MinGW's libstdc++ (clang brings its own intrinsics headers), without GCC's own flags.

scripts/live_compile_commands.py BUILD_DIR OUT_DIR
"""
import json
import os
import re
import shlex
import subprocess
import sys

GCC_ONLY = {'-fno-keep-inline-dllexport'}

build, out = sys.argv[1], sys.argv[2]
entries = json.load(open(os.path.join(build, 'compile_commands.json')))
compiler = shlex.split(entries[0]['command'])[0] if entries else 'x86_64-w64-mingw32-g++-posix'
search = subprocess.run([compiler, '-v', '-E', '-x', 'c++', os.devnull], capture_output=True, text=True).stderr
listed = search.split('#include <...> search starts here:')[1].split('End of search list.')[0].split()
# libstdc++'s and MinGW-w64's own folders, not GCC's intrinsics (clang's differ).
system = [d for d in listed if not re.search(r'/gcc/[^/]+/[^/]+/include(-fixed)?/?$', os.path.normpath(d))]
converted = []
for entry in entries:
    args = shlex.split(entry['command']) if 'command' in entry else list(entry['arguments'])
    folders = [flag for folder in system for flag in ('-isystem', folder)]
    args = ['clang++', '--target=x86_64-w64-mingw32', '-nostdinc++'] + folders + [a for a in args[1:] if a not in GCC_ONLY]
    converted.append({'directory': entry['directory'], 'file': entry['file'], 'arguments': args})
os.makedirs(out, exist_ok=True)
json.dump(converted, open(os.path.join(out, 'compile_commands.json'), 'w'), indent=1)
