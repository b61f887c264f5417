"""Every example file of the guide against docs/config.schema.json with a real validator: the good ones validate, the
mistakes example fails exactly where the guide's findings say it goes wrong, and the broken one is no JSON at all."""
import json
import pathlib
import sys

from jsonschema import Draft202012Validator

docs = pathlib.Path(sys.argv[1])
schema = json.loads((docs / "config.schema.json").read_text())
Draft202012Validator.check_schema(schema)
validator = Draft202012Validator(schema)
failures = []
passed = 0


def where(error):
    path = list(error.absolute_path)
    if error.validator == "additionalProperties":  # the unknown key itself
        path += [k for k in error.instance if k not in schema["properties"]]
    return "/" + "/".join(str(p) for p in path)


for config in sorted(docs.glob("examples/*/ArkApi/Plugins/Qorvelle/config.json")):
    name = config.parts[-5]
    try:
        document = json.loads(config.read_text())
    except json.JSONDecodeError:
        if name == "broken":
            passed += 1
            continue
        failures.append(f"{name}: not JSON")
        continue
    errors = sorted(where(e) for e in validator.iter_errors(document))
    if errors:
        failures.append(f"{name}: {errors}")
    else:
        passed += 1

mistakes = json.loads((docs / "examples/mistakes.json").read_text())
found = sorted(where(e) for e in validator.iter_errors(mistakes))
expected = sorted(["/debug", "/Whitelist", "/Blacklist/1", "/IgnoreList/1"])
if found == expected:
    passed += 1
else:
    failures.append(f"mistakes.json fails at {found}, the guide says {expected}")

with_schema = dict(json.loads((docs / "examples/leave-some/ArkApi/Plugins/Qorvelle/config.json").read_text()))
with_schema["$schema"] = "./config.schema.json"
if list(validator.iter_errors(with_schema)):
    failures.append("a \"$schema\" key is refused")
else:
    passed += 1

for failure in failures:
    print("FAILED:", failure)
print(f"{passed} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
