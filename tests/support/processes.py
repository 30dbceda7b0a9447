"""Ending what a Python test of the real program started: each process with
all it started (each runs in a session of its own), last started first, TERM
and then, after five seconds, KILL."""
import os
import signal
import subprocess


def send(process, number):
    """To the process and all it started, or to the process alone."""
    try:
        os.killpg(process.pid, number)
    except (ProcessLookupError, PermissionError):
        process.send_signal(number)


def end_all(processes):
    for process in reversed(processes):
        if process.poll() is None:
            send(process, signal.SIGTERM)
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                send(process, signal.SIGKILL)
                process.wait()
