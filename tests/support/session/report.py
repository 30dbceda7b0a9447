"""One way for a real-program test to tell what it found: a check that is
noted and the test goes on, a failure that ends it, a skip that ends it with
the reason (exit 77, which ctest shows as skipped). Every failure says where
the test's logs are."""
import sys

SKIPPED = 77

failures = []
logs = None  # the directory of the test's logs, once its session has one


class Ended(Exception):
    """The test ends here: with the status given (a failure, a skip)."""

    def __init__(self, status):
        super().__init__(status)
        self.status = status


def check(condition, message):
    """Notes a failure unless the condition holds; returns the condition."""
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr, flush=True)
    return condition


def fail(message):
    """Ends the test with a failure."""
    failures.append(message)
    print("FAIL:", message, file=sys.stderr, flush=True)
    raise Ended(1)


def skip(why):
    """Ends the test as skipped, saying why."""
    print("SKIP:", why, flush=True)
    raise Ended(SKIPPED)


def outcome():
    """The test's exit status once its steps are done, and where its logs
    are when it failed."""
    if failures:
        print("FAIL: %d check(s) failed; the logs are in %s" % (len(failures), logs),
              file=sys.stderr, flush=True)
        return 1
    return 0
