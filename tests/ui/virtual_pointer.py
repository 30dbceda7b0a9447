#!/usr/bin/env python3
"""A pointer for a wlroots compositor that has none: a client of the
wlr-virtual-pointer protocol, which the compositor adds to its seat as an
input device, so its presses carry real serials (a window's system move
needs one). Speaks the Wayland wire protocol itself: the protocol is four
requests, and Debian has no ready client for it.

Usage: virtual_pointer.py ACTION...
  move X Y     the pointer to (X, Y) in the output's pixels
  down / up    the left button (right with: down right / up right)
  sleep S      wait S seconds
  drag X Y DX DY   press at (X, Y), move by (DX, DY) in five steps, release
The output's size comes from WAYLAND_OUTPUT_SIZE (WIDTHxHEIGHT, 1024x768).
"""
import os
import socket
import struct
import sys
import time

BUTTONS = {"left": 0x110, "right": 0x111}  # BTN_LEFT, BTN_RIGHT


class Connection:
    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2  # 1 is wl_display
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        size = 8 + len(payload)
        self.sock.sendall(struct.pack("<II", obj, (size << 16) | opcode) + payload)

    def events(self):
        """Reads one batch of events: (object, opcode, payload)."""
        self.buffer += self.sock.recv(65536)
        out = []
        while len(self.buffer) >= 8:
            obj, word = struct.unpack_from("<II", self.buffer)
            size = word >> 16
            if len(self.buffer) < size:
                break
            out.append((obj, word & 0xFFFF, self.buffer[8:size]))
            self.buffer = self.buffer[size:]
        return out

    def roundtrip(self, on_event=None):
        """Waits until the compositor has handled everything sent so far."""
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            for obj, opcode, payload in self.events():
                if obj == 1 and opcode == 0:  # wl_display.error
                    sys.exit("wayland error: " + repr(payload))
                if obj == callback:
                    return
                if on_event:
                    on_event(obj, opcode, payload)


def string(payload, at):
    (length,) = struct.unpack_from("<I", payload, at)
    text = payload[at + 4 : at + 4 + length - 1].decode()
    return text, at + 4 + (length + 3) // 4 * 4


def pack_string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def main(argv):
    width, height = map(int, os.environ.get("WAYLAND_OUTPUT_SIZE", "1024x768").split("x"))
    wl = Connection()
    registry = wl.new_id()
    wl.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(obj, opcode, payload):
        if obj == registry and opcode == 0:
            (name,) = struct.unpack_from("<I", payload)
            interface, at = string(payload, 4)
            (version,) = struct.unpack_from("<I", payload, at)
            globals_[interface] = (name, version)

    wl.roundtrip(on_global)
    if "zwlr_virtual_pointer_manager_v1" not in globals_:
        sys.exit("the compositor offers no virtual pointer")

    def bind(interface, version):
        obj = wl.new_id()
        name, _ = globals_[interface]
        wl.send(registry, 0, struct.pack("<I", name) + pack_string(interface)
                + struct.pack("<II", version, obj))
        return obj

    seat = bind("wl_seat", 1)
    manager = bind("zwlr_virtual_pointer_manager_v1", 1)
    pointer = wl.new_id()
    wl.send(manager, 0, struct.pack("<II", seat, pointer))  # create_virtual_pointer
    wl.roundtrip()

    def now():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    position = [0, 0]

    def move(x, y):
        position[:] = [x, y]
        wl.send(pointer, 1, struct.pack("<IIIII", now(), x, y, width, height))  # motion_absolute
        wl.send(pointer, 4)  # frame
        wl.roundtrip()

    def button(name, pressed):
        wl.send(pointer, 2, struct.pack("<III", now(), BUTTONS[name], 1 if pressed else 0))
        wl.send(pointer, 4)
        wl.roundtrip()

    args = list(argv)
    while args:
        action = args.pop(0)
        if action == "move":
            move(int(args.pop(0)), int(args.pop(0)))
        elif action in ("down", "up"):
            name = args.pop(0) if args and args[0] in BUTTONS else "left"
            button(name, action == "down")
        elif action == "sleep":
            time.sleep(float(args.pop(0)))
        elif action == "click":
            move(int(args.pop(0)), int(args.pop(0)))
            time.sleep(0.1)
            button("left", True)
            time.sleep(0.05)
            button("left", False)
        elif action == "drag":
            x, y, dx, dy = (int(args.pop(0)) for _ in range(4))
            move(x, y)
            time.sleep(0.1)
            button("left", True)
            # A slow build (the sanitizers) has time to take the press and
            # start the move before the pointer goes, as a hand would.
            time.sleep(0.5)
            for i in range(1, 6):
                move(x + dx * i // 5, y + dy * i // 5)
                time.sleep(0.05)
            time.sleep(0.3)
            button("left", False)
        else:
            sys.exit("unknown action: " + action)
    wl.send(pointer, 8)  # destroy
    wl.roundtrip()


if __name__ == "__main__":
    main(sys.argv[1:])
