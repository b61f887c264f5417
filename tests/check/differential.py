#!/usr/bin/env python3
"""qorvelle-check held against the plugin from outside: random files an administrator could write, each run through
the plugin in qorvelle-host item by item and through qorvelle-check --report --json. Every verdict and deciding list
must agree, and each finding's claim the host can check must hold: an entry that "matches none" of the known items
prevents none of them alone in a Blacklist, and an IgnoreList entry the Blacklist always beats first changes no
verdict when it is taken out.
differential.py CHECK HOST PLUGIN CATALOGUE FILES SEED [EMULATOR]"""
import json
import pathlib
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from host_game import HostGame  # noqa: E402
from tally import expect, finish  # noqa: E402

check, host, plugin, catalogue = sys.argv[1:5]
files, seed = int(sys.argv[5]), int(sys.argv[6])
emulator = sys.argv[7:8]
game = HostGame(host, plugin, emulator)




def known_items():
    """The catalogue's items in the form the host hands the plugin, as the tool's report of an empty file lists them:
    the path form is the host kit's, held to the SDK's own elsewhere, not written again here."""
    with tempfile.TemporaryDirectory() as empty:
        config = pathlib.Path(empty) / "config.json"
        config.write_text("{}", encoding="utf-8")
        done = subprocess.run([*emulator, check, "--report", "--json", "--config", str(config)], capture_output=True)
    report = json.loads(done.stdout)["report"]
    return [v["path"] for verdict in ("ForcePrevent", "Allow", "Unchanged") for v in report[verdict]]


items = known_items()
class_paths = {line.strip() for line in open(catalogue, encoding="utf-8") if line.strip().startswith("/")}
expect("the tool knows every item of the catalogue", len(items) == len(class_paths),
       f"{len(items)} of {len(class_paths)}")


def random_case(rng, text):
    return "".join(c.swapcase() if rng.random() < 0.15 else c for c in text)


def random_entry(rng):
    """A piece of a real path, as an administrator copies or mistypes it."""
    path = rng.choice(items)
    name = path[path.rfind(".") + 1:-1]
    kind = rng.random()
    if kind < 0.35:
        start = rng.randrange(len(name))
        entry = name[start:start + rng.randint(3, 14)]
    elif kind < 0.5:
        entry = name + rng.choice([".", "'", "_C", ""])
    elif kind < 0.6:
        entry = path[:path.find("/", 11) + 1]  # a mod's or the game's root folder
    elif kind < 0.7:
        entry = path  # a whole host-form path
    elif kind < 0.75:
        entry = rng.choice(["\u00e9", "Caf\u00e9", "L\u00e9gendaire", "\u0416"]) + name[:4]
    elif kind < 0.8:
        entry = name[:6] + "\u0000" + name[6:]
    elif kind < 0.85:
        entry = rng.choice(["", " ", "\u0000"])
    elif kind < 0.9:
        entry = " " + name[:8] + " "
    else:
        entry = "PrimalItem" + rng.choice(["Resource_", "Ammo_", "Armor_", "Structure_", "Consumable_"])
    return random_case(rng, entry) if rng.random() < 0.5 else entry


def random_list(rng):
    if rng.random() < 0.3:
        return []
    values = [random_entry(rng) for _ in range(rng.randint(1, 6))]
    if values and rng.random() < 0.2:
        values.append(values[0].upper())  # entries differing only in case
    if rng.random() < 0.15:
        values.insert(rng.randrange(len(values) + 1), rng.choice([12, None, True, {"a": 1}]))
    return values


def random_file(rng):
    """The bytes of a config.json: keys in any order, a repeated key now and then."""
    parts = []
    if rng.random() < 0.5:
        parts.append('"Debug": ' + rng.choice(["true", "false"]))
    for key in ["Whitelist", "Blacklist", "IgnoreList"]:
        if rng.random() < 0.2:
            continue
        if rng.random() < 0.1:
            parts.append(json.dumps(key) + ": " + json.dumps(random_list(rng)))  # the earlier of two: ignored
        parts.append(json.dumps(key) + ": " + json.dumps(random_list(rng)))
    rng.shuffle(parts)
    return ("{" + ", ".join(parts) + "}").encode("utf-8")


def tool_report(config):
    done = subprocess.run([*emulator, check, "--report", "--json", "--config", str(config)], capture_output=True)
    return json.loads(done.stdout)


rng = random.Random(seed)
with tempfile.TemporaryDirectory() as work:
    for n in range(files):
        server = pathlib.Path(work) / f"s{n}"
        config = server / "ArkApi" / "Plugins" / "Qorvelle" / "config.json"
        config.parent.mkdir(parents=True)
        data = random_file(rng)
        # With Debug on, every line says which list decided.
        if b'"Debug"' in data:
            debug_data = data.replace(b'"Debug": false', b'"Debug": true')
        else:
            debug_data = b'{"Debug": true' + (b", " + data[1:] if data != b"{}" else b"}")
        config.write_bytes(debug_data)
        report = tool_report(config)
        if report["load"]["outcome"] != "loaded":
            expect(f"file {n} loads", False, data[:200])
            continue
        by_path = {}
        for verdict in ("ForcePrevent", "Allow", "Unchanged"):
            for v in report["report"][verdict]:
                by_path[v["path"]] = (verdict, v.get("list"))
        got = game.decisions(server, items)
        expect(f"file {n}: the host judged every item", len(got) == len(items), f"{len(got)} of {len(items)}")
        wrong = [(p, by_path.get(p), h) for p, h in zip(items, got) if by_path.get(p) != h]
        expect(f"file {n}: every verdict and deciding list agree ({len(items)} items)", not wrong,
               f"{len(wrong)} differ, first {wrong[:3]} in {debug_data[:300]!r}")

        # "matches none of the N known items": alone in a Blacklist, such entries prevent nothing.
        none = [f for f in report["findings"] if f["kind"] == "no-match"]
        if none:
            lists = json.loads(debug_data)
            entries = [lists[f["key"]][f["index"]] for f in none]
            config.write_bytes(json.dumps({"Blacklist": entries}).encode("utf-8"))
            alone = game.decisions(server, items, both_bits=False)
            caught = [p for p, (v, _) in zip(items, alone) if v == "ForcePrevent"]
            expect(f"file {n}: entries said to match nothing prevent nothing", not caught, (entries, caught[:3]))

        # An IgnoreList entry the Blacklist always beats first: the verdicts stay the same without it.
        for f in [f for f in report["findings"] if f["kind"] == "blacklisted-known" and f["key"] == "IgnoreList"]:
            without = json.loads(debug_data)
            del without["IgnoreList"][f["index"]]
            config.write_bytes(json.dumps(without).encode("utf-8"))
            again = game.decisions(server, items)
            moved = [p for p, a, b in zip(items, got, again) if a[0] != b[0]]
            expect(f"file {n}: IgnoreList[{f['index']}] changes no verdict", not moved, moved[:3])

finish()
