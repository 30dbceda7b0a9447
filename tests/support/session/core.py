"""The session of one real-program test: its directories, its environment,
the processes it starts and their end.

Every process of the test ends with it, however it ends (its steps done, a
failure, Ctrl+C, SIGTERM, a ctest timeout that kills it outright):
- as root (or in a user namespace), the test runs as the first process of a
  PID namespace of its own, with a /tmp of its own (unshare --pid --fork
  --mount-proc --kill-child): when it ends, the kernel ends everything in
  the namespace, also what runs as another user, and its /tmp goes; and
  programs that look for others of their kind (Orca, once per user) see only
  the test's own;
- where no namespace can be made (a chroot whose root is no mount point),
  the test is its processes' subreaper, and each process it starts gets
  SIGKILL when the test ends (PR_SET_PDEATHSIG);
- at its end the test stops its pieces, last started first (TERM, then KILL
  after five seconds), then kills whatever is left below it.

The logs go to a directory of the build tree given by the test (--logs), kept
after the run, so that a failure can be read there; homes, settings and
sockets go to a scratch directory in the test's own /tmp, or without a
namespace beside the logs, removed at the end (or, after a test killed
outright, at the next run of that test): nothing of a run is left outside
the build tree."""
import ctypes
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zlib

from . import report

TIMEOUT = 30  # seconds for anything to happen; the sanitizer build is slow
POLL = 0.02  # seconds between two looks at a condition

PR_SET_PDEATHSIG = 1
PR_SET_CHILD_SUBREAPER = 36
ISOLATED = "VINTOBOLT_SESSION_ISOLATED"
# The user a piece runs as that will not run as root, when the test is root.
USER, GROUP = "nobody", "nogroup"

_libc = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    _libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


# The test as the first process of a PID namespace, with a /proc and a /tmp
# of its own: what anything of the test leaves in /tmp (an X server's lock
# and socket, the accessibility bus's socket) goes with the namespace,
# however the test ends (killed outright, it removes nothing). What the test
# needs of the machine's /tmp (the checkout, the build, a path it is given,
# where they lie there) is bound into its own from the one opened before.
def _in_tmp(path):
    return path.startswith("/tmp/") and path.split("/")[2]


_KEPT = sorted({name for name in map(_in_tmp, [os.path.realpath(p) for p in [__file__, os.getcwd()]
                                               + [a for a in sys.argv if os.path.exists(a)]]) if name})
# The machine's /tmp opened (fd 3), a tmpfs mounted over it, and each kept
# name bound back from the one opened (the kept names' count, then the names,
# then the command).
_OWN_TMP = """
exec 3</tmp && mount -t tmpfs -o mode=1777 tmpfs /tmp || exit 125
n=$1; shift
while [ "$n" -gt 0 ]; do
    mkdir "/tmp/$1" && mount --no-canonicalize --bind "/proc/self/fd/3/$1" "/tmp/$1" || exit 125
    shift; n=$((n - 1))
done
exec "$@" 3<&-
"""
_UNSHARE = ["unshare", "--pid", "--fork", "--mount-proc", "--kill-child"] + (
    [] if os.getuid() == 0 else ["--user", "--map-current-user"]) + [
    "sh", "-c", _OWN_TMP, "sh", str(len(_KEPT))] + _KEPT


def why_no_namespace():
    """Why the test cannot have a namespace of its own here, or None where it
    can: not root, and the system allows no user namespace; a root that is
    no mount point (a chroot), whose mounts could not be kept private; or no
    tmpfs to be mounted on /tmp."""
    tried = subprocess.run(_UNSHARE + ["true"], stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if tried.returncode == 0:
        return None
    return tried.stderr.strip().splitlines()[-1] if tried.stderr.strip() else "unshare failed"


def isolate():
    """Runs the test again as the first process of a PID namespace of its
    own, where that can be done (root; or a user namespace where the system
    allows one), and exits with its status. Returns only inside the
    namespace, or where there is none."""
    if os.environ.get(ISOLATED):
        return
    os.environ[ISOLATED] = "1"
    refused = why_no_namespace()
    if refused:
        print("(no PID namespace of its own: %s; what the test starts is ended by its"
              " parent-death signal)" % refused, flush=True)
        return
    os.environ[ISOLATED] = "own /tmp"
    # unshare passes no signal on to the test: this process stays, and
    # passes them on to the test alone (which then ends its session). Not to
    # unshare's process group: a child the test has forked and not yet
    # moved to a session of its own is in it too, and would run the test's
    # handler between its fork and its exec. A signal waits until the test
    # catches it: the first process of a namespace ignores one it does not
    # catch. It dies with its parent, and the test with it.
    asked = []
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda number, frame: asked.append(number))
    sys.stdout.flush()
    inner = subprocess.Popen(_UNSHARE + [sys.executable] + sys.argv, start_new_session=True,
                             preexec_fn=die_with_parent)
    while inner.poll() is None:
        # The test is unshare's one child, once unshare has forked it.
        test = _children(inner.pid)
        while asked and test and _catches(test[0], asked[0]):
            try:
                os.kill(test[0], asked.pop(0))
            except ProcessLookupError:
                pass
        time.sleep(POLL)
    status = inner.returncode
    sys.exit(status if status >= 0 else 128 - status)


def _catches(pid, number):
    """Whether the process has a handler for that signal."""
    try:
        with open("/proc/%d/status" % pid) as f:
            caught = next(line.split()[1] for line in f if line.startswith("SigCgt:"))
    except (OSError, StopIteration):
        return False
    return bool(int(caught, 16) >> (number - 1) & 1)


class Process:
    """One process of the session: its command, its log, its end."""

    def __init__(self, name, popen, log):
        self.name, self.popen, self.log = name, popen, log

    @property
    def pid(self):
        return self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def log_tail(self, lines=15):
        """The end of its log, for a message."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-lines:]).strip()
        except OSError:
            return ""

    def signal(self, number):
        """To the process and all it started (it leads a session of its own)."""
        try:
            os.killpg(self.popen.pid, number)
        except (ProcessLookupError, PermissionError):
            try:
                self.popen.send_signal(number)
            except ProcessLookupError:
                pass

    def stop(self, grace=5):
        """TERM, then KILL after the grace; waits for its end."""
        if self.alive():
            self.signal(signal.SIGTERM)
            try:
                end_of(self.popen, grace)
            except subprocess.TimeoutExpired:
                self.signal(signal.SIGKILL)
                end_of(self.popen)
        # Whatever it started and left in its process group.
        self.signal(signal.SIGKILL)


class Session:
    """The directories, environment and processes of one test."""

    def __init__(self, logs=None):
        if logs:
            shutil.rmtree(logs, ignore_errors=True)
            os.makedirs(logs)
            self.logs = os.path.abspath(logs)
        else:  # kept all the same, out of the scratch directory
            self.logs = tempfile.mkdtemp(prefix="vintobolt-logs-")
        # In a /tmp of the test's own, which goes with its namespace; else in
        # the build tree beside the logs, where it can be.
        if os.environ.get(ISOLATED) == "own /tmp":
            self.scratch = tempfile.mkdtemp(prefix="vintobolt-session-", dir="/tmp")
        else:
            self.scratch = _scratch_beside(self.logs)
        os.chmod(self.scratch, 0o711)  # a piece run as another user reaches its own part
        report.logs = self.logs
        self.processes = []
        self.pieces = []
        self.home = self.path("home")
        runtime = self.path("run")
        os.makedirs(runtime, 0o700)
        # The caller's locale, in which a test may start the game; the tools
        # of the tests take Russian text and run in a UTF-8 locale.
        self.caller_locale = {k: v for k, v in os.environ.items()
                              if k in ("LANG", "LANGUAGE") or k.startswith("LC_")}
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "LC_ALL": "C.UTF-8",
        }
        # The sanitizer build's settings reach the game.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                self.env[name] = os.environ[name]
        os.makedirs(self.home)
        self.as_root = os.getuid() == 0

    def path(self, *names):
        """A path in the scratch directory."""
        return os.path.join(self.scratch, *names)

    def log(self, name):
        """A path in the logs directory."""
        return os.path.join(self.logs, name)

    def user_command(self, command):
        """The command run as the unprivileged user when the test is root
        (the parent-death signal set again after the change of user, which
        clears it); as it is otherwise."""
        if not self.as_root:
            return command
        return ["setpriv", "--reuid=" + USER, "--regid=" + GROUP, "--clear-groups",
                "--pdeathsig", "KILL", "--"] + command

    def user_directory(self, *names):
        """A directory of the scratch directory that the unprivileged user
        owns (when the test is root) and only it may enter."""
        directory = self.path(*names)
        os.makedirs(directory, 0o700, exist_ok=True)
        if self.as_root:
            shutil.chown(directory, USER, GROUP)
        return directory

    def spawn(self, name, command, env=None, log=None, as_user=False, **options):
        """Starts a command in a session of its own, its output in the log
        NAME.log (or the file given), ended with the test."""
        go_on()
        log = log or self.log(name + ".log")
        options.setdefault("stdin", subprocess.DEVNULL)
        if "stdout" not in options:
            options["stdout"] = open(log, "ab")
            options.setdefault("stderr", subprocess.STDOUT)
        if as_user:
            command = self.user_command(command)
        popen = subprocess.Popen(command, env=self.env if env is None else env,
                                 start_new_session=True, preexec_fn=die_with_parent, **options)
        process = Process(name, popen, log)
        self.processes.append(process)
        return process

    def run(self, command, env=None, timeout=TIMEOUT, as_user=False):
        """Runs a command to its end and returns it (its output as text),
        looking for the signal mark while it runs."""
        go_on()
        if as_user:
            command = self.user_command(command)
        popen = subprocess.Popen(command, env=self.env if env is None else env, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                 preexec_fn=die_with_parent)
        end = time.monotonic() + timeout
        while True:
            try:
                out, err = popen.communicate(timeout=POLL)
                return subprocess.CompletedProcess(command, popen.returncode, out, err)
            except subprocess.TimeoutExpired:
                if _asked is not None and not _closing or time.monotonic() > end:
                    popen.kill()
                    popen.communicate()
                    go_on()
                    raise

    def start(self, piece):
        """Starts a piece and waits until it is ready; it is stopped at the
        end, before the pieces started before it."""
        self.pieces.append(piece)
        piece.start(self)
        return piece

    def wait_for(self, condition, what, timeout=TIMEOUT, process=None, on_timeout=None):
        """wait_for of this module, for a piece or a test that holds the session."""
        return wait_for(condition, what, timeout, process, on_timeout)

    def wait_or_none(self, condition, timeout=TIMEOUT):
        return wait_or_none(condition, timeout)

    def close(self):
        # A piece's own fault while it ends is told, and ends nothing else,
        # nor takes the place of the test's outcome (a failure, a skip).
        for step in ("stopping", "stop"):
            for piece in reversed(self.pieces):
                try:
                    getattr(piece, step)(self)
                except Exception as error:
                    print("%s %s: %s" % (step, type(piece).__name__, error), file=sys.stderr)
        for process in reversed(self.processes):
            process.stop()
        end_descendants()
        shutil.rmtree(self.scratch, ignore_errors=True)


# The longest path that the pieces make below the scratch directory for a
# socket (sway's "sway-run/sway-ipc.UID.PID.sock", a PID of up to seven
# digits), and the most a socket's path may hold.
SOCKET_TAIL, SOCKET_PATH = 36, 107


def _scratch_beside(logs):
    """The scratch directory, beside the logs in the build tree, so that a
    test killed outright (which removes nothing then) leaves nothing outside
    it; named after the logs' directory, so that the next run of the test
    removes what was left. In the system's temporary directory only where
    that path is too long for the sockets made below it, or (the test being
    root) the unprivileged user cannot pass through to it."""
    parent = os.path.dirname(logs)
    # A short name: the sockets' paths below it are short of room.
    scratch = os.path.join(parent, ".s-%08x" % zlib.crc32(os.path.basename(logs).encode()))
    reachable, directory = True, parent
    while os.getuid() == 0 and reachable and directory != os.path.dirname(directory):
        reachable = bool(os.stat(directory).st_mode & 0o001)
        directory = os.path.dirname(directory)
    if len(scratch) + SOCKET_TAIL > SOCKET_PATH or not reachable:
        return tempfile.mkdtemp(prefix="vintobolt-session-")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    return scratch


class Piece:
    """One part of a session: started once, ready when an event says so,
    stopped with the session. Subclasses start their processes with
    session.spawn and wait with session.wait_for."""

    def start(self, session):
        raise NotImplementedError

    def stopping(self, session):
        """Told, before any piece is stopped, that the session ends."""

    def stop(self, session):
        for process in reversed(getattr(self, "processes", [])):
            process.stop()


def _children(parent=None):
    me = parent or os.getpid()
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == me:
                found.append(int(entry))
    return found


def _reap():
    while True:
        try:
            if os.waitpid(-1, os.WNOHANG) == (0, 0):
                return
        except ChildProcessError:
            return


def end_descendants():
    """Kills every process left below the test: in its PID namespace, all
    but itself; as a subreaper, its children until none is left (the
    orphans of each come to it)."""
    if os.getpid() == 1:
        try:
            os.kill(-1, signal.SIGKILL)
        except ProcessLookupError:
            pass
    for _ in range(100):
        children = _children()
        if not children:
            break
        for pid in children:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        time.sleep(POLL)
        _reap()
    _reap()


_test = None  # the test's own process
_asked = None  # the status that a signal asked the test to end with
_closing = False


def _ended_by(number, frame):
    """Marks the test as asked to end, and it ends at its next wait (pause).
    An exception raised here would come at whatever the test runs at that
    instant: inside a finaliser or a fork's hooks, where Python drops it
    ("Exception ignored") and the test goes on as if never stopped. A child
    between its fork and its exec runs this handler too, and is no test."""
    global _asked
    if os.getpid() == _test and _asked is None:
        _asked = 128 + number


def go_on():
    """Ends the test here when a signal has asked it to (not while it ends)."""
    if _asked is not None and not _closing:
        raise report.Ended(_asked)


def pause():
    """The wait between two looks at a condition; the test ends here when a
    signal has asked it to."""
    go_on()
    time.sleep(POLL)


def read(path):
    """A file's text, or "" where there is none (yet)."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def wait_for(condition, what, timeout=TIMEOUT, process=None, on_timeout=None):
    """The one wait of the library: until condition() returns something
    true, and returns it. Fails with WHAT (or what WHAT() makes then, where
    the message tells what is seen at the time) after the timeout, or at once
    when the process given has ended (with the end of its log); on_timeout,
    given, takes the message in place of report.fail (report.skip)."""
    value = _until(condition, timeout, process)
    if value:
        return value
    message = what() if callable(what) else what
    if process is not None:
        ended = not process.alive()
        message += " (%s %s; its log %s:\n%s)" % (
            process.name, "ended with %s" % process.popen.returncode if ended
            else "still runs", process.log, process.log_tail())
    (on_timeout or report.fail)(message)
    return None


def wait_or_none(condition, timeout=TIMEOUT):
    """A wait that may time out without failing: condition()'s value once
    true, or None after the timeout."""
    return _until(condition, timeout) or None


def _until(condition, timeout, process=None):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value or time.monotonic() > end or (process is not None and not process.alive()):
            return value
        pause()


def read_line(stream, timeout=TIMEOUT):
    """The next line of a pipe (a process's answer), read once it has come:
    the wait looks for the signal mark meanwhile. b"" after the timeout or
    at the stream's end."""
    if not wait_or_none(lambda: select.select([stream], [], [], 0)[0], timeout):
        return b""
    return stream.readline()


def end_of(popen, timeout=None):
    """Waits for a process's end, looking for the signal mark meanwhile;
    its status (subprocess.TimeoutExpired after a timeout given)."""
    end = None if timeout is None else time.monotonic() + timeout
    while popen.poll() is None:
        if end is not None and time.monotonic() > end:
            raise subprocess.TimeoutExpired(popen.args, timeout)
        pause()
    return popen.returncode


def ended_by_signals():
    """From here on, SIGTERM, SIGINT and SIGHUP mark this process's test as
    asked to end, and it ends at its next wait (go_on)."""
    global _test
    _test = os.getpid()
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, _ended_by)


def run(scenario, logs=None):
    """Runs scenario(session) in a session of its own and exits with the
    test's status: 0, 1 on a failure (its logs told), 77 on a skip, 128 and
    the signal's number when a signal ended it."""
    global _closing
    isolate()
    ended_by_signals()
    if _test != 1:
        _libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    status = None
    session = Session(logs)
    try:
        scenario(session)
        go_on()
    except report.Ended as ended:
        status = ended.status
    except Exception:
        import traceback
        traceback.print_exc()
        report.failures.append("the test itself failed")
        status = 1
    finally:
        _closing = True  # a later signal does not cut the teardown short
        session.close()
    if status is None:
        status = _asked or report.outcome()
    elif status == 1:
        report.outcome()  # where the logs are
    sys.stdout.flush()
    sys.exit(status)
