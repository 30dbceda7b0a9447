"""A Wayland client of the compositor under test, speaking the wire protocol
itself (Debian has no ready client for the few requests the tests need):
the registry read once, and on it the input devices a compositor offers to
a client (wlroots' virtual pointer and virtual keyboard, KWin's fake input),
activation tokens, and a plain window of a given size.

    wl = Connection(env)              # WAYLAND_DISPLAY, XDG_RUNTIME_DIR of env
    pointer = VirtualPointer(wl, (1024, 768)); pointer.click(x, y)
    keyboard = VirtualKeyboard(wl); keyboard.press("ctrl+Home")
    window = Window(wl, (400, 300), "title")
    token = activation_token(wl, wl.bind("xdg_activation_v1"), window.surface, window.focus, window.seat)

    python3 wayland_client.py fake-input   # a device served to another process (serve)

Each request is followed by a round trip, so that when a call returns the
compositor has handled it."""
import array
import os
import select
import socket
import struct
import sys
import time


class Error(Exception):
    """The compositor refused a request, or has gone."""


def pack_string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def string(payload, at=0):
    """The string at that offset of an event's payload, and the offset after it."""
    (length,) = struct.unpack_from("<I", payload, at)
    text = payload[at + 4: at + 4 + length - 1].decode()
    return text, at + 4 + (length + 3) // 4 * 4


def milliseconds():
    return int(time.monotonic() * 1000) & 0xFFFFFFFF


class Connection:
    """One connection to the compositor, with its globals: interface ->
    (name, version). Events for an object go to the handler set for it in
    handlers (object -> function(opcode, payload))."""

    DISPLAY = 1

    def __init__(self, env=os.environ, idle=None):
        """idle(), given, is called while the connection waits for the
        compositor's events (the test's look for its signal mark)."""
        self.idle = idle
        name = env.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(env["XDG_RUNTIME_DIR"], name)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""
        self.handlers = {}
        self.globals = {}
        self.registry = self.new_id()
        self.send(self.DISPLAY, 1, struct.pack("<I", self.registry))  # get_registry

        def on_global(opcode, payload):
            if opcode == 0:
                (number,) = struct.unpack_from("<I", payload)
                interface, at = string(payload, 4)
                (version,) = struct.unpack_from("<I", payload, at)
                self.globals[interface] = (number, version)

        self.handlers[self.registry] = on_global
        self.roundtrip()

    def close(self):
        self.sock.close()

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b"", fd=None):
        message = struct.pack("<II", obj, ((8 + len(payload)) << 16) | opcode) + payload
        if fd is None:
            self.sock.sendall(message)
        else:
            self.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [fd]))])

    def bind(self, interface, version=1):
        if interface not in self.globals:
            raise Error(f"the compositor offers no {interface}: {sorted(self.globals)}")
        number, offered = self.globals[interface]
        obj = self.new_id()
        self.send(self.registry, 0, struct.pack("<I", number) + pack_string(interface)
                  + struct.pack("<II", min(version, offered), obj))
        return obj

    def dispatch(self):
        """Waits for the next events and hands them to their handlers."""
        while self.idle and not select.select([self.sock], [], [], 0.02)[0]:
            self.idle()
        data = self.sock.recv(65536)
        if not data:
            raise Error("the compositor closed the connection")
        self.buffer += data
        while len(self.buffer) >= 8:
            obj, word = struct.unpack_from("<II", self.buffer)
            size = word >> 16
            if len(self.buffer) < size:
                break
            opcode, payload = word & 0xFFFF, self.buffer[8:size]
            self.buffer = self.buffer[size:]
            if obj == self.DISPLAY and opcode == 0:  # error: object, code, message
                raise Error("the compositor refused a request: %r" % (payload,))
            if obj in self.handlers:
                self.handlers[obj](opcode, payload)

    def roundtrip(self):
        """Returns once the compositor has handled everything sent so far."""
        callback = self.new_id()
        done = []
        self.handlers[callback] = lambda opcode, payload: done.append(True)
        self.send(self.DISPLAY, 0, struct.pack("<I", callback))  # sync
        while not done:
            self.dispatch()
        del self.handlers[callback]

    def wait(self, condition):
        """Handles events until condition() holds."""
        while not condition():
            self.dispatch()


BUTTONS = {"left": 0x110, "right": 0x111}  # Linux's BTN_LEFT, BTN_RIGHT


class Pointer:
    """What a test does with a pointer, on a device's move(x, y) and
    button(code, pressed). A click is a press and a release at one place;
    a drag is Play's, on move and button."""

    def click(self, x, y, button="left"):
        self.move(x, y)
        self.button(BUTTONS[button], True)
        self.button(BUTTONS[button], False)


class VirtualPointer(Pointer):
    """wlroots' virtual pointer: an input device of the seat, whose presses
    carry real serials (a window's move needs one)."""

    def __init__(self, wl, screen):
        self.wl, self.screen = wl, screen
        seat = wl.bind("wl_seat")
        manager = wl.bind("zwlr_virtual_pointer_manager_v1")
        self.device = wl.new_id()
        wl.send(manager, 0, struct.pack("<II", seat, self.device))  # create_virtual_pointer
        wl.roundtrip()

    def move(self, x, y):
        self.wl.send(self.device, 1, struct.pack("<IIIII", milliseconds(), x, y, *self.screen))  # motion_absolute
        self.wl.send(self.device, 4)  # frame
        self.wl.roundtrip()

    def button(self, code, pressed):
        self.wl.send(self.device, 2, struct.pack("<III", milliseconds(), code, int(pressed)))
        self.wl.send(self.device, 4)
        self.wl.roundtrip()


class Keyboard:
    """Keys by name, on a device's key(code, pressed) and modifiers(mask)."""

    # Linux's codes of the keys the tests press.
    CODES = {"Escape": 1, "BackSpace": 14, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42,
             "alt": 56, "space": 57, "F4": 62, "KP_Add": 78, "KP_Enter": 96, "Home": 102,
             "Up": 103, "End": 107, "Down": 108}
    MASKS = {"shift": 1, "ctrl": 4, "alt": 8}  # the map's Shift, Control, Mod1

    def modifiers(self, mask):
        pass

    def press(self, *names, held=None):
        """Each name a key with its modifiers before it ("alt+F4"), held
        while the key goes down and up. held(), if given, is called with the
        key up and its modifiers still down: the test's wait for the program
        to have answered the key (a screen reader reads the modifiers held
        when the answer comes)."""
        for name in names:
            *modifiers, key = name.split("+")
            for code in [self.CODES[n] for n in modifiers + [key]]:
                self.key(code, True)
                if code != self.CODES[key]:
                    self.modifiers(sum(self.MASKS[n] for n in modifiers))
            self.key(self.CODES[key], False)
            if modifiers and held:
                held()
            for code in reversed([self.CODES[n] for n in modifiers]):
                self.key(code, False)
            if modifiers:
                self.modifiers(0)


class VirtualKeyboard(Keyboard):
    """wlroots' virtual keyboard, with the keyboard map a real keyboard has
    (a screen reader knows its commands by the keys' codes in that map). The
    compositor keeps no modifier state for it: the test sends it."""

    MAP = ('xkb_keymap { xkb_keycodes { include "evdev+aliases(qwerty)" }; '
           'xkb_types { include "complete" }; xkb_compat { include "complete" }; '
           'xkb_symbols { include "pc+us+inet(evdev)" }; };')

    def __init__(self, wl):
        self.wl = wl
        seat = wl.bind("wl_seat")
        manager = wl.bind("zwp_virtual_keyboard_manager_v1")
        self.device = wl.new_id()
        wl.send(manager, 0, struct.pack("<II", seat, self.device))  # create_virtual_keyboard
        text = self.MAP.encode() + b"\0"
        keymap = os.memfd_create("keymap")
        os.write(keymap, text)
        wl.send(self.device, 0, struct.pack("<II", 1, len(text)), fd=keymap)  # keymap, XKB_V1
        os.close(keymap)
        wl.roundtrip()

    def key(self, code, pressed):
        self.wl.send(self.device, 1, struct.pack("<III", milliseconds(), code, int(pressed)))
        self.wl.roundtrip()

    def modifiers(self, mask):
        self.wl.send(self.device, 2, struct.pack("<IIII", mask, 0, 0, 0))
        self.wl.roundtrip()


class FakeInput(Pointer, Keyboard):
    """KWin's fake input: a pointer and a keyboard in one device, in the
    screen's pixels; KWin keeps the modifiers' state itself."""

    def __init__(self, wl):
        self.wl = wl
        self.device = wl.bind("org_kde_kwin_fake_input", 4)
        wl.send(self.device, 0, pack_string("Vintobolt test") + pack_string("drives the game"))  # authenticate
        wl.roundtrip()

    def _send(self, opcode, payload):
        self.wl.send(self.device, opcode, payload)
        self.wl.roundtrip()

    def move(self, x, y):
        self._send(9, struct.pack("<ii", x * 256, y * 256))  # pointer_motion_absolute, fixed point

    def button(self, code, pressed):
        self._send(2, struct.pack("<II", code, int(pressed)))

    def key(self, code, pressed):
        self._send(10, struct.pack("<II", code, int(pressed)))  # keyboard_key


def activation_token(wl, activation, surface=None, serial=None, seat=None):
    """An xdg-activation token, vouched for by the input of that serial on
    that surface where given; activation is the bound xdg_activation_v1."""
    token = wl.new_id()
    told = []
    wl.handlers[token] = lambda opcode, payload: told.append(string(payload)[0])
    wl.send(activation, 1, struct.pack("<I", token))  # get_activation_token
    if serial is not None:
        wl.send(token, 0, struct.pack("<II", serial, seat))  # set_serial
    if surface is not None:
        wl.send(token, 2, struct.pack("<I", surface))  # set_surface
    wl.send(token, 3)  # commit
    wl.wait(lambda: told)
    wl.send(token, 4)  # destroy
    del wl.handlers[token]
    return told[0]


class Window:
    """A plain grey top-level window of one fixed size and a title, drawn
    in shared memory; keeps the serial of the keyboard focus it was given
    (None until it has it)."""

    def __init__(self, wl, size, title):
        self.wl = wl
        width, height = size
        compositor = wl.bind("wl_compositor", 4)
        shm = wl.bind("wl_shm")
        self.seat = wl.bind("wl_seat")
        wm_base = wl.bind("xdg_wm_base")
        self.focus = None
        keyboard = wl.new_id()
        wl.send(self.seat, 1, struct.pack("<I", keyboard))  # get_keyboard
        self.surface = wl.new_id()
        wl.send(compositor, 0, struct.pack("<I", self.surface))  # create_surface
        xdg_surface = wl.new_id()
        wl.send(wm_base, 2, struct.pack("<II", xdg_surface, self.surface))  # get_xdg_surface
        toplevel = wl.new_id()
        wl.send(xdg_surface, 1, struct.pack("<I", toplevel))  # get_toplevel
        wl.send(toplevel, 2, pack_string(title))  # set_title
        # One fixed size, which a tiling compositor floats.
        wl.send(toplevel, 7, struct.pack("<ii", width, height))  # set_max_size
        wl.send(toplevel, 8, struct.pack("<ii", width, height))  # set_min_size
        wl.send(self.surface, 6)  # commit: asks for the first configure
        stride = width * 4
        fd = os.memfd_create("window")
        os.write(fd, b"\x80\x80\x80\xff" * (width * height))
        pool = wl.new_id()
        wl.send(shm, 0, struct.pack("<Ii", pool, stride * height), fd=fd)  # create_pool
        os.close(fd)
        buffer = wl.new_id()
        wl.send(pool, 0, struct.pack("<IiiiiI", buffer, 0, width, height, stride, 1))  # XRGB8888
        mapped = []

        def on_configure(opcode, payload):
            if opcode != 0:
                return
            wl.send(xdg_surface, 4, payload[:4])  # ack_configure
            if not mapped:
                wl.send(self.surface, 1, struct.pack("<Iii", buffer, 0, 0))  # attach
                wl.send(self.surface, 2, struct.pack("<iiii", 0, 0, width, height))  # damage
                mapped.append(True)
            wl.send(self.surface, 6)  # commit

        def on_keyboard(opcode, payload):
            if opcode == 1:  # enter: serial, surface, keys
                serial, on = struct.unpack_from("<II", payload)
                if on == self.surface:
                    self.focus = serial
            elif opcode == 2:  # leave
                self.focus = None

        wl.handlers[xdg_surface] = on_configure
        wl.handlers[keyboard] = on_keyboard
        wl.handlers[wm_base] = lambda opcode, payload: opcode == 0 and wl.send(wm_base, 3, payload[:4])  # pong
        wl.roundtrip()


DEVICES = {"fake-input": FakeInput}


def serve(device):
    """Runs a device for another process, which writes one request a line
    ("move X Y", "button CODE 0|1", "key CODE 0|1") and reads "ok" once the
    compositor has handled it. For a compositor that grants a device only
    to a client it can see, as KWin does (by its program, which it reads in
    /proc as the compositor's user)."""
    wl = Connection()
    device = DEVICES[device](wl)
    print("ok", flush=True)
    for line in sys.stdin:
        name, *numbers = line.split()
        getattr(device, name)(*map(int, numbers))
        print("ok", flush=True)


if __name__ == "__main__":
    serve(sys.argv[1])
