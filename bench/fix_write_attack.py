#!/usr/bin/env python3
"""--fix --write under an editor that saves at random while it runs: does any run lose the edit?

fix_write_attack.py CHECK ORIGINAL RUNS [EMULATOR...]

Each run writes ORIGINAL (a file with fixes to make) as config.json, starts `CHECK --fix --write`, and saves an edit
(ORIGINAL with one more Blacklist entry of its own) at a random moment of the run's time, half the runs in place
(truncate and write, as many editors do) and half by a new file renamed over it. The edit is lost when the file, after
both, holds neither it nor its fix: the tool's rename put the fixed old text over it. An attack, not a test: it
depends on the timing, so it runs by hand and its figures go in docs/engineering.md."""
import json
import os
import pathlib
import random
import subprocess
import sys
import tempfile
import threading
import time

check, original, runs = sys.argv[1], pathlib.Path(sys.argv[2]), int(sys.argv[3])
emulator = sys.argv[4:]
before = original.read_bytes()
document = json.loads(before.decode("utf-8-sig"))


def edited(i):
    doc = dict(document)
    doc["Blacklist"] = list(doc.get("Blacklist", [])) + [f"EditorMark{i}"]
    return json.dumps(doc).encode()


def save(path, data, in_place):
    if in_place:
        with open(path, "wb") as f:
            f.write(data)
            f.flush()
            os.fsync(f.fileno())
    else:
        fresh = path.with_name(path.name + ".editor")
        fresh.write_bytes(data)
        os.replace(fresh, path)


with tempfile.TemporaryDirectory() as work:
    config = pathlib.Path(work) / "config.json"
    # The run's time, so that the edits fall across it.
    config.write_bytes(before)
    started = time.perf_counter()
    subprocess.run([*emulator, check, "--fix", "--write", "--config", str(config)], capture_output=True)
    span = time.perf_counter() - started
    tally = {"lost": 0, "wrote": 0, "refused": 0, "other": 0}
    for i in range(runs):
        config.write_bytes(before)
        for leftover in pathlib.Path(work).glob("config.json.bak*"):
            leftover.unlink()
        mark = f"EditorMark{i}".encode()
        delay = random.uniform(0, span * 1.2)
        in_place = i % 2 == 0
        editor = threading.Timer(delay, save, (config, edited(i), in_place))
        tool = subprocess.Popen([*emulator, check, "--fix", "--write", "--config", str(config)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        editor.start()
        _, err = tool.communicate()
        editor.join()
        now = config.read_bytes()
        if mark not in now:
            tally["lost"] += 1
            print(f"run {i}: the edit is lost ({'in place' if in_place else 'renamed'}, {delay * 1000:.1f} ms, "
                  f"exit {tool.returncode}): {err.decode(errors='replace').strip()}", file=sys.stderr)
        elif tool.returncode == 0:
            tally["wrote"] += 1
        elif tool.returncode == 2:
            tally["refused"] += 1
        else:
            tally["other"] += 1
    print(f"runs {runs}, a run {span * 1000:.1f} ms: " + ", ".join(f"{k} {v}" for k, v in tally.items()))
    sys.exit(1 if tally["lost"] else 0)
