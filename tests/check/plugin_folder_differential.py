#!/usr/bin/env python3
"""qorvelle-check --server-dir held against the stand-in host's start of the same folder: for each plugin folder of
the table, what the tool predicts (the host refuses the plugin, starts it and loses track of it, or runs it) must be
what qorvelle-host's server-start did with it, read from the host's own steps ("host: Plugin_Init ...", "host:
recorded ..."), and the tool's exit status must follow: 2 for a PluginInfo.json the host refuses, 1 for a folder
without the DLL (a warning: a folder set up before the DLL is installed), 0 or 1 for one the host runs.
plugin_folder_differential.py CHECK HOST PLUGIN [EMULATOR]"""
import json
import pathlib
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from tally import expect, finish  # noqa: E402

check, host, plugin = sys.argv[1:4]
emulator = sys.argv[4:5]

# name, PluginInfo.json's text (None: no file), the DLL's file name (None: none), whether an update waits
CASES = [
    ("Installed", None, "Qorvelle.dll", False),
    ("EmptyInfo", "{}", "Qorvelle.dll", False),
    ("NotJson", "{", "Qorvelle.dll", False),
    ("AnArray", "[]", "Qorvelle.dll", False),
    ("FullNameANumber", '{"FullName": 1}', "Qorvelle.dll", False),
    ("DescriptionANumber", '{"Description": 2}', "Qorvelle.dll", False),
    ("VersionAString", '{"Version": "1.0"}', "Qorvelle.dll", False),
    ("VersionABoolean", '{"Version": true}', "Qorvelle.dll", False),
    ("MinApiAString", '{"MinApiVersion": "2"}', "Qorvelle.dll", False),
    ("MinApiNewer", '{"MinApiVersion": 9.5}', "Qorvelle.dll", False),
    ("MinApiTheHosts", '{"MinApiVersion": 2.03}', "Qorvelle.dll", False),
    ("DependenciesAString", '{"Dependencies": "Other"}', "Qorvelle.dll", False),
    ("DependenciesOfNumbers", '{"Dependencies": [1]}', "Qorvelle.dll", False),
    ("DependencyMissing", '{"Dependencies": ["Other"]}', "Qorvelle.dll", False),
    ("PreventUnloadingAString", '{"PreventUnloading": "yes"}', "Qorvelle.dll", False),
    ("PreventUnloadingFalse", '{"PreventUnloading": false}', "Qorvelle.dll", False),
    ("TheHostsOrderNotTheFiles", '{"Dependencies": [1], "Version": "x"}', "Qorvelle.dll", False),
    ("NoDll", None, None, False),
    ("DllNamedInAnotherCase", None, "qorvelle.DLL", False),
    ("OnlyTheUpdate", None, None, True),
    ("UpdateWaits", '{"FullName": "Qorvelle"}', "Qorvelle.dll", True),
]


def host_did(server):
    """What the stand-in host's start did with the plugin: refused, untracked or runs."""
    script = server / "start.script"
    script.write_text("server-start\n", encoding="utf-8")
    done = subprocess.run([*emulator, host, "--server-dir", str(server), "--plugin", plugin, str(script)],
                          capture_output=True)
    out = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    if "host: recorded Qorvelle" in out:
        return "runs", out
    if "host: Plugin_Init Qorvelle: ok" in out:
        return "untracked", out
    return "refused", out


def tool_says(server):
    """What qorvelle-check predicts of the same folder, and its exit status."""
    command = [*emulator, check, "--server-dir", str(server), "--no-items", "--json"]
    done = subprocess.run(command, capture_output=True)
    # Once in a fresh CI prefix, Wine started the tool and gave back no output at all; its own runs always print.
    if emulator and not done.stdout:
        print(f"{server.name}: no output under the emulator (exit {done.returncode}), run again: "
              f"{done.stderr.decode('utf-8', 'replace')}")
        done = subprocess.run(command, capture_output=True)
    try:
        kinds = {f["kind"] for f in json.loads(done.stdout.decode("utf-8"))["findings"]}
    except ValueError:
        raise SystemExit(f"{server.name}: qorvelle-check exited {done.returncode} with no JSON:\n"
                         f"{done.stdout!r}\n{done.stderr.decode('utf-8', 'replace')}")
    if kinds & {"plugin-info-refused", "plugin-missing"}:
        return "refused", done.returncode, kinds
    if "plugin-info-untracked" in kinds:
        return "untracked", done.returncode, kinds
    return "runs", done.returncode, kinds


with tempfile.TemporaryDirectory() as work:
    for name, info, dll, update in CASES:
        server = pathlib.Path(work) / name
        folder = server / "ArkApi" / "Plugins" / "Qorvelle"
        folder.mkdir(parents=True)
        (folder / "config.json").write_text('{"Blacklist": ["Stone"]}', encoding="utf-8")
        if info is not None:
            (folder / "PluginInfo.json").write_text(info, encoding="utf-8")
        if dll is not None:
            (folder / dll).write_bytes(pathlib.Path(plugin).read_bytes())
        if update:
            (folder / "Qorvelle.dll.ArkApi").write_bytes(pathlib.Path(plugin).read_bytes())
        predicted, status, kinds = tool_says(server)
        did, out = host_did(server)
        expect(name, predicted == did, f"the tool says {predicted} ({sorted(kinds)}), the host's start {did}:\n{out}")
        wanted = 2 if "plugin-info-refused" in kinds else 1 if predicted != "runs" else status if status < 2 else 0
        expect(name + " status", status == wanted, f"exit {status} for {predicted} ({sorted(kinds)})")

finish()
