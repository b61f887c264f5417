#!/usr/bin/env python3
"""What the live plugin imports, as `objdump -p` lists it: every library it names, and each name it takes from the
host's library, demangled, in order. The host's are the names the SDK declares ARK_API; the rest are Windows' and
the C++ runtime's.

    imports.py OBJDUMP CXXFILT DLL HOST_LIBRARY
"""
import re
import subprocess
import sys


def main():
    objdump, cxxfilt, dll, host = sys.argv[1:5]
    listing = subprocess.run([objdump, '-p', dll], check=True, capture_output=True, text=True).stdout
    libraries, names, current = [], [], None
    for line in listing.splitlines():
        library = re.match(r'\s*DLL Name: (\S+)', line)
        if library:
            current = library.group(1)
            libraries.append(current)
            continue
        if not line.strip():
            current = None
            continue
        entry = re.match(r'\s*[0-9a-f]+\s+\d+\s+(\S+)$', line)
        if current == host and entry:
            names.append(entry.group(1))
    demangled = subprocess.run([cxxfilt], input='\n'.join(names) + '\n', check=True, capture_output=True,
                               text=True).stdout.splitlines()
    print('libraries: ' + ', '.join(libraries))
    print('from %s, %d names:' % (host, len(demangled)))
    for name in demangled:
        print('  ' + name)


if __name__ == '__main__':
    main()
