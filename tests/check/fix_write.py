#!/usr/bin/env python3
"""qorvelle-check --fix --write as an administrator meets it: the file replaced whole with the fixed text, the old
text kept beside it, "> config.json" on the checked file told for what the shell did, and a run killed at any moment
leaving the file as it was or as fixed, never partial or empty.
fix_write.py CHECK ORIGINAL [EMULATOR]   (ORIGINAL: a file with fixes to make)"""
import os
import pathlib
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
from tally import expect, finish  # noqa: E402

check, original = sys.argv[1], pathlib.Path(sys.argv[2])
emulator = sys.argv[3:4]




def run(*args, stdout=subprocess.PIPE):
    return subprocess.run([*emulator, check, *args], stdout=stdout, stderr=subprocess.PIPE)


before = original.read_bytes()
fixed = run("--fix", "--config", str(original)).stdout
expect("the file has fixes to make", fixed and fixed != before)

with tempfile.TemporaryDirectory() as work:
    config = pathlib.Path(work) / "config.json"

    config.write_bytes(before)
    done = run("--fix", "--write", "--config", str(config))
    expect("--write: exit 0", done.returncode == 0, done.stderr)
    expect("--write: nothing on standard output", done.stdout == b"", done.stdout)
    expect("--write: the file is the fixed text", config.read_bytes() == fixed)
    expect("--write: the previous text beside it", (pathlib.Path(work) / "config.json.bak").read_bytes() == before)
    again = run("--fix", "--write", "--config", str(config))
    expect("--write again: nothing to fix, nothing written",
           again.returncode == 0 and config.read_bytes() == fixed and
           (pathlib.Path(work) / "config.json.bak").read_bytes() == before, again.stderr)

    config.write_bytes(before)
    done = run("--fix", "--write", "--config", str(config))
    expect("--write over an older backup: says so", done.returncode == 0 and
           b"in place of an older backup" in done.stderr and
           (pathlib.Path(work) / "config.json.bak").read_bytes() == before, done.stderr)

    # An earlier run killed before its rename left its new file: a later run removes it once it is an hour old, and
    # nothing else (a run under way now, a name not of the tool's).
    old_left, fresh_left, other = (pathlib.Path(work) / name for name in (
        "config.json.qorvelle-" + ("1234-0" if emulator else "AbC123"),
        "config.json.qorvelle-" + ("1234-1" if emulator else "XyZ789"),
        "config.json.qorvelle-mine"))
    for leftover in (old_left, fresh_left, other):
        leftover.write_bytes(b"partial")
        os.utime(leftover, (0, 0) if leftover != fresh_left else None)
    config.write_bytes(before)
    done = run("--fix", "--write", "--config", str(config))
    expect("--write: the earlier run's old new file removed, nothing else",
           done.returncode == 0 and not old_left.exists() and fresh_left.exists() and other.exists() and
           b"removed 1 new file an earlier run left unfinished" in done.stderr, done.stderr)
    fresh_left.unlink()
    other.unlink()

    if not emulator:
        # The backup keeps the file's own permissions; a link is written through to its file, and stays a link.
        (pathlib.Path(work) / "config.json.bak").unlink()
        config.write_bytes(before)
        config.chmod(0o644)
        done = run("--fix", "--write", "--config", str(config))
        mode = lambda path: path.stat().st_mode & 0o7777  # noqa: E731
        expect("--write: the file and its backup keep the file's mode 0644",
               done.returncode == 0 and mode(config) == 0o644 and
               mode(pathlib.Path(work) / "config.json.bak") == 0o644,
               f"{oct(mode(config))} {oct(mode(pathlib.Path(work) / 'config.json.bak'))}")
        config.write_bytes(before)
        link = pathlib.Path(work) / "link.json"
        link.symlink_to("config.json")
        done = run("--fix", "--write", "--config", str(link))
        expect("--write through a link: the file it names fixed, the link still a link",
               done.returncode == 0 and link.is_symlink() and config.read_bytes() == fixed and
               (pathlib.Path(work) / "link.json.bak").read_bytes() == before, done.stderr)
        link.unlink()
        (pathlib.Path(work) / "link.json.bak").unlink()

    broken = b'{"Blacklist": ["x",]}'
    config.write_bytes(broken)
    done = run("--fix", "--write", "--config", str(config))
    expect("--write on a file that fails to load: refused, file kept",
           done.returncode == 2 and config.read_bytes() == broken, done.stderr)

    # What "> config.json" does: the shell empties the file and hands it to the tool as standard output. (Wine
    # gives a handle it inherits no file information, so there the tool cannot tell: Linux only.)
    for args in [] if emulator else (["--fix", "--config", str(config)], ["--config", str(config)]):
        config.write_bytes(before)
        with open(config, "wb") as out:
            done = run(*args, stdout=out)
        expect(f"{' '.join(args[:1])} > the checked file: told", done.returncode == 2 and
               b"the shell emptied that file before the tool ran" in done.stderr, done.stderr)
        expect(f"{' '.join(args[:1])} > the checked file: nothing written into it", config.read_bytes() == b"")

    if not emulator:
        # Killed at any moment: the file is whole, old or new. The moments are the tool's own calls that touch
        # files, each stopped in turn by strace (SIGKILL as the call begins), whatever the machine's speed. Every
        # call that changes the folder (an openat that makes a file too) is followed by one of these, so each state
        # it passes through is met; the many openat and close of a program's start add nothing. LeakSanitizer
        # cannot run under ptrace, so the asan build's leak check is off for these runs.
        traced = dict(os.environ, ASAN_OPTIONS=":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                                        "detect_leaks=0"])))
        seen = set()
        backup = pathlib.Path(work) / "config.json.bak"
        for call in ("write", "fchmod", "fsync", "rename"):
            for n in range(1, 1000):
                config.write_bytes(before)
                backup.unlink(missing_ok=True)
                killed = subprocess.run(["strace", "-f", "-o", "/dev/null", f"-etrace={call}",
                                         f"-einject={call}:signal=KILL:when={n}",
                                         check, "--fix", "--write", "--config", str(config)],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=traced).returncode
                now = config.read_bytes()
                seen.add("fixed" if now == fixed else "old" if now == before else "other")
                expect(f"killed at {call} number {n}: the file whole", now in (before, fixed), f"{len(now)} bytes")
                # The fixed text only once the old one is safe beside it.
                expect(f"killed at {call} number {n}: a fixed file has its backup",
                       now != fixed or (backup.exists() and backup.read_bytes() == before))
                for leftover in pathlib.Path(work).glob("config.json.*qorvelle-*"):
                    leftover.unlink()
                if killed not in (-signal.SIGKILL, 128 + signal.SIGKILL):  # strace dies of its tracee's signal
                    expect(f"the run that no {call} stopped ended as usual", killed == 0 and now == fixed)
                    break
        expect("killed runs left the file old and fixed", seen == {"old", "fixed"}, sorted(seen))

finish()
