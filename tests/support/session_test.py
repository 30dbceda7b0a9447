#!/usr/bin/python3
"""The session library leaves nothing running, however its test ends: at the
end of its steps, at a failure, at SIGTERM, at Ctrl+C (SIGINT) and when it is
killed outright (as a ctest timeout kills it); and the test ends with the
status of its ending. Each run starts a process of its own, one that leaves
an orphan behind, and one as the unprivileged user (when root); each carries
a mark of the run, looked for in every process's command line afterwards.

A Ctrl+C that comes while the test starts processes, one after another,
ends it too, at once and silently: runs of that, at once, each ending with
130 and writing nothing to its standard error. (When the signal reached a
child between its fork and its exec, or came while Python ran a finaliser,
the test went on as if never stopped, or said "Exception ignored".)

Each run keeps its logs (one a process) in its own folder of LOGS, and
tells where they are when it fails; nothing of it is left outside LOGS
(its temporary files go to a folder of LOGS, which stays empty), and only a
run killed outright leaves its scratch folder there, for the next run to
remove. A run whose listener misses a turn ends there, failed, without
waiting out the turns after it.

Usage: session_test.py LOGS   (session_test.py --inner MARK ENDING LOGS: one run)
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ENDINGS = ["done", "failed", "TERM", "INT", "KILL", "deaf"]
STATUS = {"done": 0, "failed": 1, "TERM": 128 + signal.SIGTERM, "INT": 128 + signal.SIGINT,
          "KILL": -signal.SIGKILL, "deaf": 1}
KEPT = ["own.log", "orphan.log", "user.log"]
STARTING_RUNS = 20


def inner(mark, ending, logs):
    sys.path.insert(0, HERE)
    import session
    from session.speech import Listener

    def scenario(s):
        s.spawn("own", ["sleep", mark])
        s.spawn("orphan", ["sh", "-c", "sleep %s & exit 0" % mark])
        s.spawn("user", ["sleep", mark], as_user=True)
        s.wait_for(lambda: len(marked(mark)) >= 3, "the processes did not start")
        print("ready", "isolated" if os.getpid() == 1 else "alone", flush=True)
        if ending == "failed":
            session.fail("as planned")
        if ending == "deaf":
            # A speech server that says nothing: two turns that wait for words.
            class Silent:
                record = s.path("speech.record")
            open(Silent.record, "w").close()
            listener = Listener(s, Silent)
            for turn in ("the first turn", "the second turn"):
                listener.turn(turn, until=lambda said: said, timeout=2)
            return
        if ending.startswith("starting"):
            while True:
                s.run(["true"])
        if ending != "done":
            s.wait_for(lambda: False, "no signal came", timeout=60)

    session.run(scenario, logs)


def marked(mark):
    """The processes whose command line carries the mark."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if mark.encode() in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return found


def start(mark, ending, logs, **options):
    """One run, its temporary files in a folder of the logs."""
    env = dict(os.environ, TMPDIR=os.path.join(logs, "tmp"))
    return subprocess.Popen([sys.executable, __file__, "--inner", mark, ending, os.path.join(logs, ending)],
                            env=env, text=True, **options)


def interrupted_while_starting(logs):
    runs = [start("%d.%06d" % (700 + n, random.randrange(10 ** 6)), "starting-%d" % n, logs,
                  stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            for n in range(STARTING_RUNS)]
    for run in runs:
        run.stdout.readline()
        time.sleep(random.uniform(0, 0.05))  # into one start or another
        run.send_signal(signal.SIGINT)
    failures = []
    for n, run in enumerate(runs):
        try:
            _, said = run.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            run.kill()
            _, said = run.communicate()
        if run.returncode != 128 + signal.SIGINT or said:
            failures.append("Ctrl+C while starting processes, run %d: ended with %s, saying:\n%s"
                            % (n, run.returncode, said[-1500:]))
    print("Ctrl+C while starting processes: %d runs, %d wrong" % (len(runs), len(failures)))
    return failures


def main(logs):
    logs = os.path.abspath(logs)
    shutil.rmtree(logs, ignore_errors=True)
    os.makedirs(os.path.join(logs, "tmp"))
    failures = []
    for ending in ENDINGS:
        mark = "%d.%06d" % (600 + ENDINGS.index(ending), random.randrange(10 ** 6))
        scratch = set(n for n in os.listdir(logs) if n.startswith(".s-"))
        run = start(mark, ending, logs, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        began = time.monotonic()
        ready, _, where = run.stdout.readline().strip().partition(" ")
        if ready != "ready":
            failures.append("%s: the run did not start" % ending)
        if ending in ("TERM", "INT", "KILL"):
            run.send_signal(getattr(signal, "SIG" + ending))
        try:
            output, said = run.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            run.kill()
            output, said = run.communicate()
        status = run.returncode
        sys.stderr.write(said)
        # Its logs kept, and told where when it failed; its scratch folder
        # gone, but where it was killed outright.
        own = os.path.join(logs, ending)
        missing = [n for n in KEPT if not os.path.isfile(os.path.join(own, n))]
        if missing:
            failures.append("%s: its logs %s not kept in %s" % (ending, missing, own))
        if STATUS[ending] == 1 and "the logs are in %s" % own not in said:
            failures.append("%s: failed without saying where its logs are" % ending)
        scratch = set(n for n in os.listdir(logs) if n.startswith(".s-")) - scratch
        if scratch and ending != "KILL":
            failures.append("%s: its scratch folder left: %s" % (ending, sorted(scratch)))
        if ending == "deaf" and ("second turn" in output + said or time.monotonic() - began > 20):
            failures.append("deaf: went on after the turn it missed, for %.0f s:\n%s%s"
                            % (time.monotonic() - began, output, said))
        # Ended with the run; killed outright, as the kernel ends its PID
        # namespace after it.
        end = time.monotonic() + (5 if ending == "KILL" else 0)
        while marked(mark) and time.monotonic() < end:
            time.sleep(0.05)
        left = marked(mark)
        print("%s: status %s, %d left" % (ending, status, len(left)))
        if status != STATUS[ending]:
            failures.append("%s: ended with %s, not %s" % (ending, status, STATUS[ending]))
        if left and ending == "KILL" and where == "alone":
            # Without a PID namespace of its own (not root, and no user
            # namespaces), an orphan of a process killed with the test
            # outlives it: the parent-death signal is not inherited.
            print("KILL: an orphan outlived the test, which had no PID namespace of its own")
        elif left:
            failures.append("%s: left running: %s" % (ending, left))
        for pid in left:
            os.kill(pid, signal.SIGKILL)
    failures += interrupted_while_starting(logs)
    left = os.listdir(os.path.join(logs, "tmp"))
    if left:
        failures.append("left in the temporary directory: %s" % left)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--inner"]:
        inner(*sys.argv[2:5])
    else:
        main(sys.argv[1])
