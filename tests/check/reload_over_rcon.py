#!/usr/bin/env python3
"""qorvelle-check --reload against the stand-in server's own RCON port on loopback: the tool and the server run side
by side, and both their outputs are read. A good file (the server says "Config Reloaded." and the plugin logs the
load); a file that would fail (the tool sends nothing, and the server's lists stay as they were: a blacklisted item
stays prevented); a file that passes the check while the server's own copy is broken (the server's answer is what
the tool reports). The password comes from the environment, and shows in no output of either side.
reload_over_rcon.py CHECK HOST PLUGIN [EMULATOR]"""
import os
import pathlib
import socket
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from tally import expect, finish  # noqa: E402

check, host, plugin = sys.argv[1:4]
emulator = sys.argv[4:5]
PASSWORD = "n1ght-Shift"
GOOD = '{"Blacklist": ["Stone"]}'
BROKEN = '{"Blacklist": ["Stone",]}'
STONE = 'add "Blueprint\'/Game/PrimalEarth/PrimalItemResource_Stone.PrimalItemResource_Stone\'"'


def packet(request, kind, body):
    data = body.encode()
    return struct.pack("<iii", len(data) + 10, request, kind) + data + b"\0\0"


def poke(port):
    """A client of the test's own, so that a server waiting for one goes on: the password, then a command no one
    registered."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as client:
        client.sendall(packet(1, 3, PASSWORD) + packet(2, 2, "qorvelle-test.nothing"))
        client.recv(4096)


def run(case, server_file, checked_file, poke_it):
    with tempfile.TemporaryDirectory() as work:
        root = pathlib.Path(work)
        (root / "S/ArkApi/Plugins/Qorvelle").mkdir(parents=True)
        config = root / "S/ArkApi/Plugins/Qorvelle/config.json"
        config.write_text(GOOD)
        (root / "pw.txt").write_text(PASSWORD + "\n")
        # Started with the good file; the second file is put in place while the server waits for its client.
        script = "\n".join(["start", STONE, "rcon-serve", STONE, "stop"]) + "\n"
        server = subprocess.Popen(emulator + [host, "--server-dir", str(root / "S"), "--plugin", plugin,
                                              "--rcon-port", "0", "--rcon-password-file", str(root / "pw.txt")],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        first = server.stdout.readline()
        port = int(first.split(": ")[1]) if first.startswith("rcon-port: ") else 0
        server.stdin.write(script)
        server.stdin.close()
        # The second file goes in place once the start has loaded the first and judged an item with it.
        seen = first
        while not seen.endswith("\n") or "add: " not in seen.splitlines()[-1]:
            line = server.stdout.readline()
            if not line:
                break
            seen += line
        config.write_text(server_file)
        checked = root / "checked.json"
        checked.write_text(checked_file)
        tool = subprocess.run(emulator + [check, "--config", str(checked if checked_file != server_file else config),
                                          "--reload", f"127.0.0.1:{port}"],
                              capture_output=True, text=True, env=dict(os.environ, QORVELLE_RCON_PASSWORD=PASSWORD),
                              timeout=60)
        if poke_it:
            poke(port)
        host_out = seen + server.stdout.read()
        host_err = server.stderr.read()
        server.wait(timeout=60)
        for name, text in (("tool", tool.stdout + tool.stderr), ("server", host_out + host_err)):
            expect(f"{case}: no password in the {name}'s output", PASSWORD not in text, text)
        return tool, host_out


tool, server = run("a good file", GOOD, GOOD, False)
expect("a good file: the tool says the server loaded it", tool.returncode == 0 and
       "  server: Config Reloaded.\n  the server loaded the file\n" in tool.stdout, tool.stdout + tool.stderr)
expect("a good file: the server answered the reload and the plugin logged its load",
       "rcon-port: Qorvelle.Reload: 2 Config Reloaded." in server and
       server.count("[Qorvelle][info] Qorvelle config file loaded.") == 2, server)

tool, server = run("a file that would fail", BROKEN, BROKEN, True)
expect("a file that would fail: the tool sends nothing", tool.returncode == 2 and
       "  not sent: this file would fail to load" in tool.stdout, tool.stdout + tool.stderr)
expect("a file that would fail: the server never reloaded, and its lists stayed", "Qorvelle.Reload" not in server
       and server.count("add: bit=1") == 2 and "corrupted" not in server, server)

tool, server = run("the server's copy broken", BROKEN, GOOD, False)
expect("the server's copy broken: the tool reports the server's answer, and fails",
       tool.returncode == 2 and "  server: [json.exception.parse_error.101]" in tool.stdout and
       "the server did not say it reloaded" in tool.stdout, tool.stdout + tool.stderr)
expect("the server's copy broken: the server's lists went empty", server.count("add: bit=1") == 1 and
       "add: bit=0" in server, server)
finish()
