"""The guide's three example files against the whole catalogue, through qorvelle-check --report --json: each does what
its title in the guide says, for every known item."""
import json
import pathlib
import subprocess
import sys

check, docs = sys.argv[1], pathlib.Path(sys.argv[2])


def class_name(path):
    return path.rstrip("'").rsplit(".", 1)[-1]


def root(path):
    return path.split("'", 1)[1].split("/")[1]


def verdicts(example):
    config = docs / "examples" / example / "ArkApi/Plugins/Qorvelle/config.json"
    report = json.loads(subprocess.run([check, "--config", str(config), "--report", "--json"],
                                       capture_output=True, check=False).stdout)
    return {item["path"]: verdict for verdict, items in report["report"].items() if verdict != "part_words"
            for item in items}


claims = {
    # Everything grindable except Element, Element shards and Tek armour.
    "everything-except": lambda p: "ForcePrevent" if class_name(p) in ("PrimalItemResource_Element",
                                                                       "PrimalItemResource_ElementShard")
    or class_name(p).startswith("PrimalItemArmor_Tek") else "Allow",
    # Only a pick, a hatchet and a metal wall made grindable; everything else as the game decides.
    "only-a-few": lambda p: "Allow" if class_name(p) in ("PrimalItem_WeaponMetalPick", "PrimalItem_WeaponMetalHatchet",
                                                         "PrimalItemStructure_MetalWall") else "Unchanged",
    # Everything grindable but Element, and the game's own choice for ammunition and two building mods.
    "leave-some": lambda p: "ForcePrevent" if class_name(p) == "PrimalItemResource_Element"
    else "Unchanged" if "PrimalItemAmmo_" in p or root(p) in ("ArkitectStructures", "CybersStructures") else "Allow",
}
failures = []
for example, claim in claims.items():
    got = verdicts(example)
    if len(got) < 4000:
        failures.append(f"{example}: only {len(got)} items in the report")
    wrong = [f"  {path}: {verdict}, the guide says {claim(path)}" for path, verdict in sorted(got.items())
             if verdict != claim(path)]
    if wrong:
        failures.append(f"{example}: {len(wrong)} items not as the guide says\n" + "\n".join(wrong[:10]))
    counts = {v: list(got.values()).count(v) for v in ("ForcePrevent", "Allow", "Unchanged")}
    print(f"{example}: {counts}")
if failures:
    sys.exit("\n".join(failures))
print("3 examples do what the guide says")
