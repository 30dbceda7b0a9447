"""speech-dispatcher with one voice, the recording module, which writes down
what it is given to say instead of sounding it; and the listener that reads
that record turn by turn.

The record (speech.record in the logs) holds one entry per event, each ended
by a record separator: "S<time> <text>" when an utterance is given to the
voice, "E" when the voice is done with it, and "C<time>" when a client tells
the server to stop speaking (written by speech_proxy.py, which Orca talks
to). The voice takes no time unless a pace is set: an utterance ends as
soon as it is written down, and one that a stop follows at once (within CUT,
as a listener would hear it cut), or that a stop ends before the voice is
done with it, counts as cut."""
import bisect
import collections
import os
import sys
import time

from . import report
from .speech_proxy import RECORD_END
from .core import Piece, TIMEOUT, pause, wait_or_none

CUT = 0.2  # seconds: an utterance stopped this soon after it began is heard cut
# Seconds of silence after the last utterance ended that end a turn: after
# what the turn waited for, and after anything (a key's echo, a name).
QUIET = 0.4
SHORT = 0.2
HERE = os.path.dirname(os.path.abspath(__file__))

Utterance = collections.namedtuple("Utterance", "text done")

# speech-dispatcher's own symbol tables, so that the text given to the voice
# is the text a listener hears, punctuation named as Orca's users hear it.
SYMBOLS = ("gender-neutral.dic", "font-variants.dic", "symbols.dic", "emojis.dic",
           "orca.dic", "orca-chars.dic")


class SpeechServer(Piece):
    """speech-dispatcher on a socket of the session's own, with the recording
    voice its only one, Russian by default; SPEECHD_ADDRESS set in the
    session's environment to the proxy in front of it. Ready once the proxy
    listens (after the server's socket is there)."""

    def start(self, session):
        config = session.path("speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"))
        self.record = session.log("speech.record")
        open(self.record, "w").close()
        recorder = session.path("record.sh")
        self.pace_file = session.path("speech.pace")
        # With a pace set (seconds a character), the voice takes that long,
        # as a real one takes its time; a stop meanwhile ends it unfinished.
        # Without one, the start and the end are written at once: the server
        # kills the voice of a stop that it handles late, after the next
        # utterance was begun, and that utterance would never end.
        with open(recorder, "w") as f:
            f.write("pace=$(cat %s 2>/dev/null)\n"
                    "start=\"$(date +%%s.%%N)\"\n"
                    "[ -z \"$pace\" ] && exec printf 'S%%s %%s\\036E\\036' \"$start\" \"$1\" >> %s\n"
                    "printf 'S%%s %%s\\036' \"$start\" \"$1\" >> %s\n"
                    "sleep \"$(awk -v n=${#1} -v p=\"$pace\" 'BEGIN { print n * p }')\"\n"
                    "printf 'E\\036' >> %s\n" % (self.pace_file, self.record, self.record, self.record))
        with open(os.path.join(config, "modules", "recorder.conf"), "w") as f:
            f.write('GenericExecuteSynth "sh %s \\\'$DATA\\\'"\n' % recorder)
            f.write('GenericMaxChunkLength 1000000\n'
                    'GenericDelimiters ""\n'
                    'GenericLanguage "ru" "ru" "utf-8"\n'
                    'GenericLanguage "en" "en" "utf-8"\n'
                    'AddVoice "ru" "MALE1" "ru"\n'
                    'AddVoice "en" "MALE1" "en"\n')
        with open(os.path.join(config, "speechd.conf"), "w") as f:
            f.write('AddModule "recorder" "sd_generic" "recorder.conf"\n'
                    'DefaultModule recorder\n'
                    'DefaultLanguage "ru"\n'
                    'AudioOutputMethod "libao"\n'
                    'LogLevel 3\n'
                    'LogDir "%s"\n'
                    'SymbolsPreproc "char"\n' % session.logs)
            for table in SYMBOLS:
                f.write('SymbolsPreprocFile "%s"\n' % table)
        server = session.path("speechd.sock")
        self.server = session.spawn("speech-dispatcher", [
            "speech-dispatcher", "--run-single", "--timeout", "0", "--config-dir", config,
            "--communication-method", "unix_socket", "--socket-path", server,
            "--pid-file", session.path("speechd.pid")])
        session.wait_for(lambda: os.path.exists(server), "speech-dispatcher did not start",
                         process=self.server)
        proxy = session.path("speech.sock")
        self.proxy = session.spawn("speech-proxy", [sys.executable, os.path.join(HERE, "speech_proxy.py"),
                                                    proxy, server, self.record])
        self.processes = [self.server, self.proxy]
        session.wait_for(lambda: os.path.exists(proxy), "the speech proxy did not start",
                         process=self.proxy)
        session.env["SPEECHD_ADDRESS"] = "unix_socket:" + proxy

    def pace(self, seconds_per_character):
        """The voice's pace from now on; None: it takes no time again."""
        if seconds_per_character is None:
            if os.path.exists(self.pace_file):
                os.remove(self.pace_file)
            return
        with open(self.pace_file, "w") as f:
            f.write("%f\n" % seconds_per_character)


class Listener:
    """What the speech server was given to say, taken turn by turn; each
    turn written to the transcript (in the logs) as it is taken. What is
    said after a turn was taken and before the next press belongs to that
    turn, and is added to it, marked late."""

    def __init__(self, session, speech):
        self.record = open(speech.record, "rb")
        self.pending = b""  # the start of an entry not yet ended
        self.said = []  # [text, start, ended]
        self.cancels = []  # the times of the stops
        self.entries = 0
        self.taken = 0  # utterances already taken
        self.turns = []  # (what was done, [Utterance])
        self.transcript = session.log("transcript.txt")
        open(self.transcript, "w").close()

    def _read(self):
        """Reads the entries written since the last look."""
        *entries, self.pending = (self.pending + self.record.read()).split(RECORD_END)
        for raw in entries:
            entry = raw.decode("utf-8", errors="replace")
            if entry.startswith("S"):
                stamp, _, text = entry[1:].partition(" ")
                self.said.append([text, float(stamp), False])
            elif entry == "E" and self.said:
                self.said[-1][2] = True
            elif entry.startswith("C"):
                self.cancels.append(float(entry[1:]))
        self.entries += len(entries)

    def _utterances(self, first=0):
        def stopped(start):
            i = bisect.bisect_left(self.cancels, start)
            return i < len(self.cancels) and self.cancels[i] < start + CUT

        return [Utterance(text, ended and not stopped(start)) for text, start, ended in self.said[first:]]

    def new(self):
        """The utterances since the last turn."""
        self._read()
        return self._utterances(self.taken)

    def wait_or_none(self, condition, timeout=TIMEOUT):
        """Waits until the condition takes what was said since the last turn
        (an utterance counts as soon as it is begun), and returns its value;
        None after the timeout."""
        return wait_or_none(lambda: condition(self.new()), timeout)

    def _write(self, lines):
        with open(self.transcript, "a", encoding="utf-8") as f:
            f.write("".join(line + "\n" for line in lines))

    def press_begins(self):
        """Before a press: what was said since the last turn was taken is
        that turn's, said late."""
        late = self.new()
        self.taken = len(self.said)
        if late and self.turns:
            self.turns[-1][1].extend(late)
            self._write("    (late) %s%s" % (t, "" if done else "  [cut]") for t, done in late)
            print("    (late) " + " | ".join(t for t, _ in late), flush=True)

    def turn(self, what, until=None, timeout=TIMEOUT, quiet=None):
        """Waits for the end of a turn, takes what was said in it, and
        returns it. The turn ends once what was waited for is heard (until
        takes the new utterances; by default, anything said), every
        utterance has ended, and nothing more is said for a while (QUIET
        after what was waited for, SHORT after anything). until=False: a
        turn in which nothing need be said, ended by the quiet alone. A turn
        that has not heard what it waits for within the timeout ends the
        test, failed."""
        if quiet is None:
            quiet = QUIET if until else SHORT
        began = time.monotonic()
        end = began + timeout
        heard = until is False
        entries, since = -1, time.monotonic()
        while time.monotonic() < end:
            self._read()
            if self.entries != entries:
                entries, since = self.entries, time.monotonic()
            all_ended = not self.said or self.said[-1][2]
            if not heard:
                new = self._utterances(self.taken)
                heard = until(new) if until else bool(new)
            if heard and all_ended and time.monotonic() - since >= quiet:
                break
            pause()
        said = self._utterances(self.taken)
        self.taken = len(self.said)
        self.turns.append((what, said))
        self._write([what] + ["    %s%s" % (t, "" if done else "  [cut]") for t, done in said])
        print("%s (%.1f s) -> %s" % (what, time.monotonic() - began,
                                     " | ".join(t + ("" if done else " [cut]") for t, done in said)),
              flush=True)
        # A scenario that has gone wrong would miss every turn after, each
        # after the whole wait: it ends at the first.
        if not heard:
            report.fail("%s: what the turn waits for was not heard within %g s (what was said: %s)"
                        % (what, timeout, self.transcript))
        return said
