#!/usr/bin/env python3
"""No process of a desktop test outlives it, however it ends: passed, failed
(a planted fault: a game that fails at its start), ended by SIGTERM
(as ctest's timeout ends a test), by Ctrl+C (SIGINT) or killed outright
(SIGKILL, which reaches its first process only) while its desktop runs; and a failed run leaves its logs where it
says, and none leaves a file outside the build tree. Each run is a real desktop test (KWin's, and GNOME Shell's, whose
shell went on at full speed for hours when left). A run's processes are
those of its PID namespace, found in /proc by the namespace's inode.

Usage: leftovers_test.py GAME LAYOUT LOGS
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DESKTOP_TEST = os.path.join(HERE, "desktop_test.py")
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from session import core, report  # noqa: E402


def namespace_of(pid):
    """The PID namespace of the run's first process in a namespace other
    than this one (below the run, under unshare), once it has one: its
    inode and that process, which is its first (its pid here and start)."""
    own = os.readlink("/proc/self/ns/pid")
    for _ in range(500):
        below = [pid]
        while below:
            process = below.pop()
            try:
                inode = os.readlink(f"/proc/{process}/ns/pid")
                if inode != own:
                    return inode, identity(process)
                with open(f"/proc/{process}/task/{process}/children") as f:
                    below += [int(child) for child in f.read().split()]
            except OSError:
                pass
        time.sleep(0.02)
    return None, None


def identity(pid):
    """A process as no later one can be: its pid and its start (in clock
    ticks since the boot)."""
    with open(f"/proc/{pid}/stat") as f:
        return int(pid), int(f.read().rsplit(")", 1)[1].split()[19])


def first_in_namespace(pid):
    """Whether the process is the first of its PID namespace (its pid there is 1)."""
    with open(f"/proc/{pid}/status") as f:
        return any(line.startswith("NSpid:") and line.split()[-1] == "1" for line in f)


def in_namespace(inode, first):
    """The processes of that namespace. Once a namespace has gone (its
    first process ended, and the kernel ended the rest), a new one, another
    test's, may get its number: a namespace of that number whose first
    process is another holds nothing of the run."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/ns/pid") == inode:
                    if first_in_namespace(entry) and identity(entry) != first:
                        return []
                    with open(f"/proc/{entry}/cmdline", "rb") as f:
                        found.append(entry + " " + f.read().replace(b"\0", b" ").decode(errors="replace"))
            except OSError:
                pass
    return found


class Run:
    def __init__(self, name, desktop, game, layout, logs, end=None):
        self.name, self.end, self.logs = name, end, os.path.join(logs, name)
        # Its temporary files, if it made any, in a folder of the logs.
        env = dict(os.environ, TMPDIR=os.path.join(logs, "tmp"))
        self.process = subprocess.Popen(
            ["/usr/bin/python3", DESKTOP_TEST, "--logs", self.logs, desktop, "wayland", game, layout],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True, env=env,
            preexec_fn=core.die_with_parent)
        self.inode, self.first = namespace_of(self.process.pid)
        self.output = []
        self.reading = threading.Thread(target=self.read)
        self.reading.start()

    def read(self):
        """Its output, as it comes; ended by its signal once its desktop is up."""
        for line in self.process.stdout:
            self.output.append(line)
            if self.end and " up, the game as " in line:
                # To its process group, as a terminal's Ctrl+C: unshare, the
                # first of the group, leaves SIGINT and SIGTERM to the run.
                (os.kill if self.end == signal.SIGKILL else os.killpg)(self.process.pid, self.end)
        self.process.wait()

    def finish(self):
        """Its status and output once it has ended; this test ends here
        when a signal has asked it to (its runs die with it)."""
        while self.reading.is_alive():
            self.reading.join(core.POLL)
            core.go_on()
        return core.end_of(self.process), "".join(self.output)


def main(game, layout, logs):
    if os.getuid() != 0:
        print("SKIP: the runs' namespaces are made as root")
        return 77
    refused = core.why_no_namespace()
    if refused:
        print(f"SKIP: no run can have a namespace of its own here ({refused}),"
              " which is what this test shows ends everything")
        return 77
    # The planted fault: a game that fails at its start, saying so (kept in
    # the build tree with the logs, as everything of the runs is).
    shutil.rmtree(os.path.join(logs, "tmp"), ignore_errors=True)  # an earlier run's
    os.makedirs(os.path.join(logs, "tmp"))
    broken = tempfile.NamedTemporaryFile("w", prefix="broken-game-", suffix=".sh", dir=logs, delete=False)
    broken.write("#!/bin/sh\necho planted fault >&2\nexit 3\n")
    broken.close()
    os.chmod(broken.name, 0o755)
    runs = [Run("passed", "kwin", game, layout, logs),
            Run("failed", "gnome", broken.name, layout, logs),
            Run("sigterm", "gnome", game, layout, logs, signal.SIGTERM),
            Run("sigint", "kwin", game, layout, logs, signal.SIGINT),
            Run("sigkill", "gnome", game, layout, logs, signal.SIGKILL)]
    faults = []
    for run in runs:
        status, output = run.finish()
        if run.inode is None:
            faults.append(f"{run.name}: the run made no namespace of its own")
            continue
        # The kernel ends a namespace's processes at once.
        core.wait_or_none(lambda: not in_namespace(run.inode, run.first), timeout=10)
        left = in_namespace(run.inode, run.first)
        expected = {"passed": {0}, "failed": {1}, "sigterm": {128 + signal.SIGTERM},
                    "sigint": {128 + signal.SIGINT}, "sigkill": {-signal.SIGKILL}}[run.name]
        print(f"{run.name}: ended with {status}, {len(left)} processes left")
        if left:
            faults.append(f"{run.name}: processes left:\n" + "\n".join(left))
        if status not in expected:
            faults.append(f"{run.name}: ended with {status}, not {sorted(expected)}:\n{output[-2000:]}")
        if run.name == "failed":
            told = f"the logs are in {run.logs}" in output
            kept = all(os.path.exists(os.path.join(run.logs, n)) for n in ("gnome-shell.log", "game.stderr", "screen.png"))
            with open(os.path.join(run.logs, "game.stderr")) as f:
                kept = kept and "planted fault" in f.read()
            if not told or not kept:
                faults.append(f"failed: its logs not told ({told}) or not kept ({os.listdir(run.logs)}):\n{output}")
    os.remove(broken.name)
    # Nothing of a run outside the build tree: none made a temporary file
    # (its scratch folder lies beside its logs), not even the one killed.
    left = os.listdir(os.path.join(logs, "tmp"))
    if left:
        faults.append(f"left in the temporary directory: {left}")
    for fault in faults:
        print("FAIL:", fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    core.ended_by_signals()
    try:
        sys.exit(main(*sys.argv[1:]))
    except report.Ended as ended:
        sys.exit(ended.status)
