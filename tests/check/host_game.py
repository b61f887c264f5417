"""qorvelle-host's game as the Python checks of tests/check drive it: a script of item additions run through the
plugin, and what the plugin did with each item."""
import json
import re
import subprocess


class HostGame:
    def __init__(self, host, plugin, emulator=()):
        self.host, self.plugin, self.emulator = host, plugin, list(emulator)

    def run(self, server, script):
        """qorvelle-host's output for a script (its lines) on the server folder, line ends as "\\n"."""
        (server / "host.script").write_text("\n".join(script) + "\n", encoding="utf-8")
        done = subprocess.run([*self.emulator, self.host, "--server-dir", str(server), "--plugin", self.plugin,
                               str(server / "host.script")], capture_output=True)
        return done.stdout.decode("utf-8", "replace").replace("\r\n", "\n")

    def decisions(self, server, paths, both_bits=True):
        """What the plugin does with each path: (verdict, the list its debug line names, None without one).
        Each path is added with the bit clear and, with both_bits, again with it set: a bit that comes back set
        from clear is prevented, one that comes back clear from set is allowed, else the game's own is kept."""
        script = ["start"]
        for path in paths:
            script.append("add " + json.dumps(path) + " bit=0")
            if both_bits:
                script.append("add " + json.dumps(path) + " bit=1")
        script.append("stop")
        bits, listed = [], None
        for line in self.run(server, script).split("\n"):
            if "[Qorvelle]" in line and " Item " in line:
                listed = ("Blacklist" if "is in the blacklist." in line else "Whitelist" if "is in the whitelist."
                          in line else "IgnoreList" if "is in the ignore list." in line else None)
            elif line.startswith("add: bit="):
                bits.append((line[len("add: bit="):], listed))
                listed = None
        step = 2 if both_bits else 1
        decisions = []
        for i in range(0, len(bits) - step + 1, step):
            clear = bits[i][0]
            set_ = bits[i + 1][0] if both_bits else None
            verdict = "ForcePrevent" if clear == "1" else "Allow" if set_ in (None, "0") else "Unchanged"
            decisions.append((verdict, bits[i][1]))
        return decisions

    def debug_paths(self, server, class_paths):
        """The paths the host hands the plugin for these classes, read from its debug lines (Debug on, no lists)."""
        script = ["start"] + ["add-class " + json.dumps(path) for path in class_paths]
        return re.findall(r"Item (.*) is not in the ignore list", self.run(server, script))
