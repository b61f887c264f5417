#!/usr/bin/env python3
"""qorvelle-check --log --json held against what the stand-in host did, for a table of server lives: each life runs in
qorvelle-host (a process a start, --host-log, --trace) with a "state" line after each of its steps, and every load
the tool reads from the host's log must match the host's own record: as many loads in a step as the plugin asked the
host for its folder (GetCurrentDir, once a load), the detour in place after a step exactly when the host holds one,
the host still tracking the plugin after a start exactly when it says so, an unload or an update said on the load it
ended, and the host's end of the process on the load it ended.
life_differential.py CHECK HOST PLUGIN [EMULATOR]"""
import json
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from tally import expect, finish  # noqa: E402

check, host, plugin = sys.argv[1:4]
emulator = sys.argv[4:5]

GOOD = 'write-config "{\\"Debug\\": true, \\"Blacklist\\": [\\"Stone\\"]}"'
BROKEN = 'write-config "{\\"Debug\\": true, \\"Blacklist\\": [\\"Stone\\"],}"'
STONE = 'add-class "/Game/PrimalEarth/PrimalItemResource_Stone.PrimalItemResource_Stone_C"'
RESTART = None  # the process ends (server-exit); the next steps run in a new one, as a restart does

LIVES = [
    ("FailedStartThenReloadsThenPluginsLoad",
     [BROKEN, "server-start", STONE, "rcon 1", GOOD, "rcon 2", STONE, 'console "plugins.load Qorvelle"', STONE,
      'console "plugins.unload Qorvelle"', STONE, "server-exit"]),
    ("AnUpdateMeetsABrokenFile",
     [GOOD, "server-start", STONE, BROKEN, 'install-plugin "Qorvelle.dll.ArkApi"', "reload-round", STONE,
      "rcon 1", GOOD, 'console "plugins.load Qorvelle"', STONE, 'install-plugin "Qorvelle.dll.ArkApi"',
      "reload-round", STONE, "server-exit"]),
    ("PreventUnloading",
     [GOOD, 'write-plugin-info "{\\"PreventUnloading\\": true}"', "server-start", 'install-plugin '
      '"Qorvelle.dll.ArkApi"', "reload-round", 'rcon 3 "plugins.unload Qorvelle"', STONE, "server-exit"]),
    ("ARecordThatThrows",
     [GOOD, 'write-plugin-info "{\\"Dependencies\\": [1]}"', "server-start", STONE, 'write-plugin-info "{}"',
      'console "plugins.load Qorvelle"', STONE, "rcon 4", "server-exit"]),
    ("AGameUpdateEndsTheProcess", [GOOD, "fault game-update", "server-start"]),
    ("HooksDoNotThrow",
     [GOOD, "host-setting HooksDoNotThrow true", "fault game-update", "server-start", STONE, "rcon 5",
      "server-exit"]),
    ("ThreeStarts",
     [GOOD, "server-start", STONE, BROKEN, "rcon 1", "server-exit", RESTART, "server-start", STONE, GOOD, "rcon 2",
      STONE, "server-exit", RESTART, "server-start", STONE, "server-exit"]),
]


def run_process(server, steps, n):
    """One qorvelle-host process over the steps; its records: (loads in the step, detour, plugin) a step, and
    whether the host ended the process."""
    lines = ["install-plugin"] + [line for step in steps for line in (step, "state")
                                  if not (step == "server-exit" and line == "state")]
    script = server / f"life{n}.script"
    script.write_text("\n".join(lines) + "\n", encoding="utf-8")
    # A day a process: starts within one minute have names the host cannot order (Windows process ids do not grow).
    done = subprocess.run([*emulator, host, "--server-dir", str(server), "--host-log", "--host-log-start",
                           f"2026-12-{18 + n:02d}_08-00", "--trace", str(script)], capture_output=True)
    records, loads = [], 0
    for line in done.stdout.decode("utf-8", "replace").replace("\r\n", "\n").split("\n"):
        if line == "trace: GetCurrentDir":
            loads += 1
        elif line.startswith("state: "):
            fields = dict(field.split("=") for field in line[len("state: "):].split(" "))
            records.append((loads, fields["detour"] == "yes", fields["plugin"]))
            loads = 0
    ended = done.returncode == 3
    if ended:
        records.append((loads, False, "ended"))
    return records, done.returncode


with tempfile.TemporaryDirectory() as work:
    for name, steps in LIVES:
        server = pathlib.Path(work) / name
        server.mkdir()
        processes, current = [], []
        for step in steps:
            if step is RESTART:
                processes.append(current)
                current = []
            else:
                current.append(step)
        processes.append(current)
        records = []
        for n, process in enumerate(processes):
            got, status = run_process(server, process, n)
            expect(f"{name} process {n}", status in (0, 3), f"qorvelle-host ended with {status}")
            records += got
        config = server / "ArkApi" / "Plugins" / "Qorvelle" / "config.json"
        done = subprocess.run([*emulator, check, "--log", str(server / "logs"), "--config", str(config), "--json"],
                              capture_output=True)
        loads = json.loads(done.stdout.decode("utf-8"))["loads"]
        expect(f"{name} loads", len(loads) == sum(r[0] for r in records),
               f"the tool read {len(loads)} loads, the host's record {sum(r[0] for r in records)}")
        at, plugin_before = 0, "none"
        for step, (count, detour, plugin) in enumerate(records):
            if count:
                at += count
                if at > len(loads):
                    break
                load = loads[at - 1]
                what = f"{name} step {step}: {load['how']} at {load['time']}"
                if plugin == "ended":
                    expect(what + " ended", load["ended"] is not None and not load["detour"], json.dumps(load))
                    continue
                expect(what + " detour", load["detour"] == detour,
                       f"the tool says detour {load['detour']}, the host {detour}")
                if load["at_start"]:
                    expect(what + " tracked", load["tracked"] == (plugin == "tracked"),
                           f"the tool says tracked {load['tracked']}, the host {plugin}")
                if load["how"] == "update":
                    expect(what + " unloaded before", loads[at - 2]["unloaded"] is not None, json.dumps(loads[at - 2]))
            elif plugin_before != "none" and plugin == "none" and at:
                expect(f"{name} step {step} unloaded", loads[at - 1]["unloaded"] is not None, json.dumps(loads[at - 1]))
            plugin_before = plugin if plugin != "ended" else "none"

finish()
