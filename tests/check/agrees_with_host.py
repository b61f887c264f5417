#!/usr/bin/env python3
"""qorvelle-check's answers held against what qorvelle-host's game sees the plugin do.

agrees_with_host.py --check CHECK --host HOST --plugin PLUGIN --work DIR [--emulator EMULATOR] WHAT ...
  paths CONFIG PATH...   the verdict of each PATH, with the file as the server's config.json
  report CONFIG          --report's verdicts for every 50th item of each of its groups
  host-form CATALOGUE    the host's form of every 40th class path of CATALOGUE: what the host hands the plugin
                         against the paths --report judges
"""
import argparse
import json
import pathlib
import shutil
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from host_game import HostGame  # noqa: E402
from tally import expect, finish  # noqa: E402

parser = argparse.ArgumentParser()
for option in ("--check", "--host", "--plugin", "--work"):
    parser.add_argument(option, required=True)
parser.add_argument("--emulator", default="")
parser.add_argument("what", choices=("paths", "report", "host-form"))
parser.add_argument("file")
parser.add_argument("paths", nargs="*")
a = parser.parse_args()
emulator = [a.emulator] if a.emulator else []
game = HostGame(a.host, a.plugin, emulator)
server = pathlib.Path(a.work)
shutil.rmtree(server, ignore_errors=True)
config = server / "ArkApi" / "Plugins" / "Qorvelle" / "config.json"
config.parent.mkdir(parents=True)


def check(*args):
    done = subprocess.run([*emulator, a.check, "--server-dir", str(server), "--json", *args], capture_output=True)
    return json.loads(done.stdout)


if a.what == "paths":
    shutil.copyfile(a.file, config)
    said = [v["verdict"] for v in check(*a.paths)["verdicts"]]
    seen = [verdict for verdict, _ in game.decisions(server, a.paths)]
    expect("a verdict for each of the paths, from both", len(a.paths) >= 2 and len(said) == len(seen) == len(a.paths),
           f"{len(a.paths)} paths, {len(said)} verdicts from the tool, {len(seen)} from the game")
    for path, tool, host in zip(a.paths, said, seen):
        expect(path, tool == host, f"qorvelle-check says {tool}, the game saw {host}")
elif a.what == "report":
    shutil.copyfile(a.file, config)
    report = check("--report")["report"]
    sample = [(v["path"], group) for group in ("ForcePrevent", "Allow", "Unchanged") for v in report[group][::50]]
    expect("50 or more items sampled from the report", len(sample) >= 50, len(sample))
    seen = game.decisions(server, [path for path, _ in sample])
    for (path, tool), (host, _) in zip(sample, seen):
        expect(path, tool == host, f"qorvelle-check --report says {tool}, the game saw {host}")
    expect("the game judged every sampled item", len(seen) == len(sample), f"{len(seen)} of {len(sample)}")
else:
    config.write_text('{"Debug": true}', encoding="utf-8")
    lines = [line.strip() for line in open(a.file, encoding="utf-8") if line.strip()]
    classes = lines[::40]
    (server / "sample.txt").write_text("\n".join(classes) + "\n", encoding="utf-8")
    handed = game.debug_paths(server, classes)
    judged = [v["path"] for v in check("--no-items", "--items", str(server / "sample.txt"), "--report")["report"]["Allow"]]
    expect("100 or more items judged by both", len(handed) >= 100 and len(handed) == len(judged),
           f"the host judged {len(handed)}, qorvelle-check {len(judged)}")
    for host, tool in zip(sorted(handed), sorted(judged)):
        expect(host, host == tool, f"the host hands the plugin {host}; qorvelle-check judges {tool}")
shutil.rmtree(server)
finish()
