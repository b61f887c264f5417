#!/usr/bin/env python3
"""qorvelle-check --fix on files with pasted forms: each fixed file loads in the plugin, changes only the texts it
names, and has no finding left on an entry it fixed.
fixes_mend.py CHECK FOLDER [EMULATOR]"""
import json
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from tally import expect, finish  # noqa: E402

check, folder = sys.argv[1], pathlib.Path(sys.argv[2])
emulator = sys.argv[3:4]


def run(*args):
    done = subprocess.run([*emulator, check, *args], capture_output=True)
    return done.returncode, done.stdout




with tempfile.TemporaryDirectory() as work:
    for original in sorted(folder.glob("*.json")):
        status, out = run("--fix", "--json", "--config", str(original))
        expect(f"{original.name}: --fix runs", status == 0, out[:200])
        answer = json.loads(out)
        expect(f"{original.name}: something to fix", answer["changes"], answer)
        status, text = run("--fix", "--config", str(original))
        # Byte for byte: the file's own line ends, never the platform's.
        expect(f"{original.name}: the text form is the JSON's", text == answer["fixed"].encode("utf-8"), text[:200])
        fixed = pathlib.Path(work) / original.name
        fixed.write_bytes(text)
        # Only the fixed literals differ: put the old ones back and the original returns, byte for byte.
        restored = answer["fixed"]
        for change in reversed(answer["changes"]):
            restored = restored.replace(change["to"], change["from"], 1) if change["to"] in restored else restored
        expect(f"{original.name}: every other byte kept", restored.encode("utf-8") == original.read_bytes())
        status, out = run("--json", "--config", str(fixed))
        report = json.loads(out)
        expect(f"{original.name}: the fixed file loads", report["load"]["outcome"] == "loaded", report["load"])
        for change in answer["changes"]:
            left = [f for f in report["findings"] if f["key"] == change["list"] and f.get("index") == change["index"]
                    and f["severity"] != "note"]
            expect(f"{original.name}: {change['list']}[{change['index']}] mended", not left, left)
    # A file the plugin reads in part: its value first, then more than the plugin's read holds. The corrected file is
    # all of it, the text after the value included.
    tail = b" " * 70000 + b"\nwritten after the value, never read by the plugin\n"
    long_file = pathlib.Path(work) / "read_in_part.json"
    long_file.write_bytes(b'{"Blacklist": ["PrimalItemResource_Element_C"]}' + tail)
    status, text = run("--fix", "--config", str(long_file))
    expect("read in part: --fix runs", status == 0, text[:200])
    expect("read in part: the whole file comes back", text == b'{"Blacklist": ["PrimalItemResource_Element\'"]}' + tail,
           (len(text), text[:120], text[-60:]))
finish()
