#!/usr/bin/env python3
"""qorvelle-check ships its own host, never the checking stand-in: the stand-in's refusal text is not in the
program, the tool host's is. holds_no_stand_in.py PROGRAM"""
import sys

program = open(sys.argv[1], "rb").read()
stand_in, own = b"stand-in host: ", b"its host has no "
if stand_in in program or own not in program:
    sys.exit(f"{sys.argv[1]}: the stand-in's text {'is' if stand_in in program else 'is not'} in it, the tool host's "
             f"{'is' if own in program else 'is not'}")
print("qorvelle-check holds its own host and no stand-in")
