#!/usr/bin/env python3
"""A host log of about MEGABYTES MB on standard output: the plugin's item lines over the catalogue's paths, each path
with one ending as under one file, another plugin's line every tenth, after the plugin's load and the host's start
line.
bench/make_log.py CATALOGUE MEGABYTES"""
import random
import sys

random.seed(1)
paths = ["Blueprint'" + l.strip()[:-2] + "'" for l in open(sys.argv[1]) if l.startswith("/")]
ends = [" is in the blacklist. Preventing grinding.", " is not in the ignore list. Allowing grinding.",
        " is in the ignore list. Grindable: true"]
out = sys.stdout.buffer
out.write(b"12/19/26 08:00 [Qorvelle][info] Qorvelle config file loaded.\r\n")
out.write(b"12/19/26 08:00 [AsaApi][info] Loaded plugin Qorvelle V1 (No description)\r\n")
end_of = {path: random.choice(ends) for path in paths}
block = []
for i in range(20000):
    if i % 10 == 0:
        block.append("12/19/26 08:%02d [OtherPlugin][info] player %d joined\r\n" % (i % 60, i))
    path = random.choice(paths)
    block.append("12/19/26 08:%02d [Qorvelle][info] Item %s%s\r\n" % (i % 60, path, end_of[path]))
chunk = "".join(block).encode()
for _ in range(int(sys.argv[2]) * (1 << 20) // len(chunk)):
    out.write(chunk)
