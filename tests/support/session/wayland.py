"""A headless sway and a keyboard on its seat, for the Orca test on Wayland.
(Moved as they were from the Orca test; the Wayland client module of the
desktop tests is meant to take the keyboard's place.)"""
import json
import os
import socket
import struct
import time

from . import report
from .core import Piece


class Sway(Piece):
    """A headless sway with no input devices but the test's own, its
    Wayland socket handed to every client by its full path; ready once both
    its sockets are there; skips where it cannot start. sway will not run
    as root: as root, it runs as the unprivileged user, in a runtime
    directory of its own, and the clients (root) reach its socket there;
    theirs is another, since Qt wants a runtime directory that only its user
    may enter."""

    def start(self, session):
        run = session.user_directory("sway")
        config = os.path.join(run, "config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 mode 1024x768 position 0 0\n"
                    "focus_follows_mouse no\n"
                    "xwayland disable\n")
        os.chmod(config, 0o644)
        env = dict(session.env, XDG_RUNTIME_DIR=run, WLR_BACKENDS="headless",
                   WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        self.process = session.spawn("sway", ["sway", "-d", "-c", config], env=env, as_user=True)
        self.processes = [self.process]

        def found(prefix, suffix):
            return next((os.path.join(run, n) for n in os.listdir(run)
                         if n.startswith(prefix) and n.endswith(suffix) and not n.endswith(".lock")),
                        None)

        def skip(message):
            with open(self.process.log, errors="replace") as f:
                errors = [line.strip() for line in f if "ERROR" in line]
            report.skip("the headless compositor did not start: %s" % " / ".join(errors[-5:]))

        session.wait_for(lambda: found("wayland-", "") and found("sway-ipc.", ".sock"),
                         "sway did not start", process=self.process, on_timeout=skip)
        session.env["WAYLAND_DISPLAY"] = found("wayland-", "")
        session.env["SWAYSOCK"] = found("sway-ipc.", ".sock")
        session.env["XDG_SESSION_TYPE"] = "wayland"

    @staticmethod
    def windows(session):
        """The compositor's windows: (title, whether it has the focus, the
        protocol the window speaks)."""
        tree = session.run(["swaymsg", "-t", "get_tree", "-r"])
        if tree.returncode != 0:
            report.fail("swaymsg: " + tree.stderr)
        found = []

        def walk(node):
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                if child.get("pid"):
                    found.append((child.get("name"), child.get("focused"), child.get("shell")))
                walk(child)

        walk(json.loads(tree.stdout))
        return found


class Keyboard:
    """A keyboard on the compositor's seat for the whole test (a client binds
    the seat's keyboard when the seat gains one, and a key sent on a keyboard
    that has just appeared may be lost): a client of the virtual-keyboard
    protocol with the standard keyboard map, so that each key has the code
    it has on a real keyboard. Orca knows its own commands (Where am I, Say
    all) by the keys' codes in that map; wtype gives each key it types a code
    of its own, from 9 up (KP_Enter comes as 9, Escape's code), and with it
    Orca runs none of them."""

    # Linux's codes of the keys the test presses.
    CODES = {"Escape": 1, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42, "alt": 56,
             "space": 57, "KP_Add": 78, "KP_Enter": 96, "Home": 102, "Up": 103,
             "End": 107, "Down": 108}
    MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8}
    MAP = ('xkb_keymap { xkb_keycodes { include "evdev+aliases(qwerty)" }; '
           'xkb_types { include "complete" }; xkb_compat { include "complete" }; '
           'xkb_symbols { include "pc+us+inet(evdev)" }; };')

    def __init__(self, session):
        import virtual_pointer as wire  # the Wayland wire protocol, spoken by hand
        os.environ.update(WAYLAND_DISPLAY=session.env["WAYLAND_DISPLAY"])
        self.connection = wire.Connection()
        registry = self.connection.new_id()
        self.connection.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        offered = {}

        def on_global(obj, opcode, payload):
            if obj == registry and opcode == 0:
                (name,) = struct.unpack_from("<I", payload)
                offered[wire.string(payload, 4)[0]] = name

        self.connection.roundtrip(on_global)

        def bind(interface):
            if interface not in offered:
                report.fail("the compositor offers no " + interface)
            obj = self.connection.new_id()
            self.connection.send(registry, 0, struct.pack("<I", offered[interface])
                                 + wire.pack_string(interface) + struct.pack("<II", 1, obj))
            return obj

        seat = bind("wl_seat")
        manager = bind("zwp_virtual_keyboard_manager_v1")
        self.keyboard = self.connection.new_id()
        self.connection.send(manager, 0, struct.pack("<II", seat, self.keyboard))  # create
        text = self.MAP.encode() + b"\0"
        keymap = os.memfd_create("keymap")
        os.write(keymap, text)
        # keymap(format XKB_V1, fd, size): the file goes beside the message.
        message = struct.pack("<II", self.keyboard, (16 << 16) | 0) + struct.pack("<II", 1, len(text))
        self.connection.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS,
                                                  struct.pack("i", keymap))])
        os.close(keymap)
        self.connection.roundtrip()

    def key(self, name, pressed):
        if name not in self.CODES:
            report.fail("no code for the key " + name)
        now = int(time.monotonic() * 1000) & 0xFFFFFFFF
        self.connection.send(self.keyboard, 1, struct.pack("<III", now, self.CODES[name], pressed))

    def press(self, *names):
        """Each name a key, with its modifiers before it ("alt+Down"). The
        compositor keeps no modifier state of a virtual keyboard: it is sent
        with the keys (the map's Shift, Control and Mod1, which is Alt)."""
        for name in names:
            *modifiers, key = name.split("+")
            held = 0
            for modifier in modifiers:
                self.key(modifier, True)
                held |= self.MODIFIERS[modifier]
                self.connection.send(self.keyboard, 2, struct.pack("<IIII", held, 0, 0, 0))
            self.key(key, True)
            self.key(key, False)
            # Held a moment, as a hand holds them: Orca takes what a key
            # did (Ctrl+Home: to the log's start) by the modifiers held
            # when the game answers it.
            self.connection.roundtrip()
            if modifiers:
                time.sleep(0.05)
            for modifier in reversed(modifiers):
                self.key(modifier, False)
                held &= ~self.MODIFIERS[modifier]
                self.connection.send(self.keyboard, 2, struct.pack("<IIII", held, 0, 0, 0))
            self.connection.roundtrip()
            time.sleep(0.06)
