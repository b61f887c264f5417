#!/usr/bin/env python3
"""The windows-live build's compile commands as clang-tidy can read them: the units that read the SDK's headers as
the build's launcher compiles them (clang in MSVC's mode, live/msvc/clang_as_msvc.sh), the rest as clang++ for the
MinGW-w64 target over MinGW's libstdc++ (clang brings its own intrinsics headers), without GCC's own flags.

scripts/live_compile_commands.py BUILD_DIR OUT_DIR
"""
import json
import os
import re
import shlex
import subprocess
import sys

GCC_ONLY = {'-fno-keep-inline-dllexport'}
LAUNCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'live', 'msvc', 'clang_as_msvc.sh')

build, out = sys.argv[1], sys.argv[2]
entries = json.load(open(os.path.join(build, 'compile_commands.json')))
cache = open(os.path.join(build, 'CMakeCache.txt')).read()
sdk = re.search(r'^QORVELLE_SDK_INCLUDE:PATH=(.*)$', cache, re.M).group(1)
compiler = shlex.split(entries[0]['command'])[0] if entries else 'x86_64-w64-mingw32-g++-posix'
search = subprocess.run([compiler, '-v', '-E', '-x', 'c++', os.devnull], capture_output=True, text=True).stderr
listed = search.split('#include <...> search starts here:')[1].split('End of search list.')[0].split()
# libstdc++'s and MinGW-w64's own folders, not GCC's intrinsics (clang's differ).
system = [d for d in listed if not re.search(r'/gcc/[^/]+/[^/]+/include(-fixed)?/?$', os.path.normpath(d))]


def reads_sdk(args, directory):
    """Whether the unit's include folders (its response file's) hold the SDK's."""
    for a in args:
        if a.startswith('@') and sdk in open(os.path.join(directory, a[1:])).read():
            return True
    return any(sdk in a for a in args)


converted = []
for entry in entries:
    args = shlex.split(entry['command']) if 'command' in entry else list(entry['arguments'])
    if reads_sdk(args, entry['directory']):
        printed = subprocess.run(['bash', LAUNCHER, 'clang++', args[0]] + args[1:], check=True, capture_output=True,
                                 text=True, env=dict(os.environ, CLANG_AS_MSVC_PRINT='1')).stdout
        args = printed.splitlines()
    else:
        folders = [flag for folder in system for flag in ('-isystem', folder)]
        args = ['clang++', '--target=x86_64-w64-mingw32', '-nostdinc++'] + folders + [a for a in args[1:]
                                                                                    if a not in GCC_ONLY]
    converted.append({'directory': entry['directory'], 'file': entry['file'], 'arguments': args})
os.makedirs(out, exist_ok=True)
json.dump(converted, open(os.path.join(out, 'compile_commands.json'), 'w'), indent=1)
