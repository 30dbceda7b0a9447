"""A test of the real program run apart: as an unprivileged user (nobody,
when started as root: the compositors refuse root), in a PID namespace of
its own, so that whatever it started ends with it, however it ends (passed,
failed, or interrupted by Ctrl+C or ctest's timeout, even by SIGKILL); its
files in a scratch folder of its own, whose logs are kept in the build tree
afterwards.

A test script calls, first thing:

    work = isolation.enter(__file__, sys.argv, logs=BUILD_DIR/name, files=[...])

In the caller's process this re-runs the script apart and exits with its
status, once the logs are saved and no process of the run is left (one that
is left fails the run); in the re-run it returns the scratch folder, where
the files named (the game, the test's own helpers) have been copied for that
user to read, and the script's arguments that name them name the copies."""
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MARK = "VINTOBOLT_ISOLATED"
PR_SET_PDEATHSIG = 1
KEPT = (".log", ".png", ".txt", ".json", ".out", ".err")


def _die_with_parent():
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def left(mark):
    """The processes whose environment carries the run's mark, but this one."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if f"{MARK}={mark}".encode() in f.read().split(b"\0"):
                    with open(f"/proc/{pid}/cmdline", "rb") as c:
                        command = c.read().replace(b"\0", b" ").decode(errors="replace")
                    found.append(f"{pid} {command}")
        except OSError:
            pass
    return found


def enter(script, argv, logs, files=()):
    if os.environ.get(MARK):
        # The first process of the namespace ends with the caller, whose
        # change of user cleared what unshare set for that.
        _die_with_parent()
        return os.environ[MARK]
    work = tempfile.mkdtemp(prefix="vintobolt-e2e-")
    os.chmod(work, 0o755)
    copies = {}
    for path in files:
        copies[path] = os.path.join(work, os.path.basename(os.path.normpath(path)))
        (shutil.copytree if os.path.isdir(path) else shutil.copy)(path, copies[path])
    copy = os.path.join(work, os.path.basename(script))
    shutil.copy(script, copy)
    keep = {k: v for k, v in os.environ.items()
            if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LANG", "LANGUAGE")
            or k.startswith("LC_") or k.startswith("VINTOBOLT_")}
    env = dict(keep, PATH="/usr/sbin:/usr/bin:/sbin:/bin", **{MARK: work})
    # Its own /proc too, where a compositor finds its clients by their ids.
    prefix = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"]
    if os.getuid() == 0:
        for root, dirs, names in os.walk(work):
            for name in dirs + names + [""]:
                shutil.chown(os.path.join(root, name), "nobody", "nogroup")
        # Xwayland, as that user, needs the folder of X sockets, which an X
        # server started as root would make.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.mkdir("/tmp/.X11-unix")
            os.chmod("/tmp/.X11-unix", 0o1777)
        prefix += ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
    else:
        prefix[1:1] = ["--user", f"--map-user={os.getuid()}", f"--map-group={os.getgid()}"]
    run = subprocess.Popen(prefix + ["/usr/bin/python3", copy] + [copies.get(a, a) for a in argv[1:]], env=env, cwd=work,
                           preexec_fn=_die_with_parent)
    interrupted = []

    def interrupt(number, _):
        # The run's processes end with the namespace's first one.
        interrupted.append(number)
        run.kill()

    for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, interrupt)
    status = run.wait()
    # The kernel ends the namespace's processes once its first one has
    # gone; they are gone a moment later.
    deadline = time.monotonic() + 10
    while left(work) and time.monotonic() < deadline:
        time.sleep(0.05)
    leftover = left(work)
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(logs, exist_ok=True)
    for name in os.listdir(work):
        if name.endswith(KEPT) and os.path.isfile(os.path.join(work, name)):
            shutil.copy(os.path.join(work, name), logs)
    shutil.rmtree(work, ignore_errors=True)
    if leftover:
        print("FAIL: processes of the run left:\n" + "\n".join(leftover), file=sys.stderr)
        status = 1
    if status not in (0, 77):
        print(f"the run's logs are in {logs}", file=sys.stderr)
    sys.exit(128 + interrupted[0] if interrupted else status)
