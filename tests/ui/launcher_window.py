#!/usr/bin/env python3
"""A launcher's window for a Wayland compositor: a plain grey window of the
given size that takes the keyboard focus when it appears, as any program the
player is using does, and then asks the compositor for an activation token
for the next start it makes (xdg-activation, with the serial of its own
keyboard focus), as a launcher does before it starts a program. Prints the
token on a line of its own and keeps the window open until it is ended.
Speaks the Wayland wire protocol itself, as virtual_pointer.py does.

Usage: launcher_window.py WIDTH HEIGHT TITLE
"""
import array
import os
import select
import socket
import struct
import sys

from virtual_pointer import Connection, pack_string, string


def send_with_fd(wl, obj, opcode, payload, fd):
    size = 8 + len(payload)
    message = struct.pack("<II", obj, (size << 16) | opcode) + payload
    wl.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS, array.array("i", [fd]))])


def main(width, height, title):
    wl = Connection()
    registry = wl.new_id()
    wl.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(obj, opcode, payload):
        if obj == registry and opcode == 0:
            (name,) = struct.unpack_from("<I", payload)
            interface, _ = string(payload, 4)
            globals_[interface] = name

    wl.roundtrip(on_global)
    for interface in ("wl_compositor", "wl_shm", "wl_seat", "xdg_wm_base", "xdg_activation_v1"):
        if interface not in globals_:
            sys.exit("the compositor offers no " + interface)

    def bind(interface, version):
        obj = wl.new_id()
        wl.send(registry, 0, struct.pack("<I", globals_[interface]) + pack_string(interface)
                + struct.pack("<II", version, obj))
        return obj

    compositor = bind("wl_compositor", 4)
    shm = bind("wl_shm", 1)
    seat = bind("wl_seat", 1)
    wm_base = bind("xdg_wm_base", 1)
    activation = bind("xdg_activation_v1", 1)

    keyboard = wl.new_id()
    wl.send(seat, 1, struct.pack("<I", keyboard))  # get_keyboard
    surface = wl.new_id()
    wl.send(compositor, 0, struct.pack("<I", surface))  # create_surface
    xdg_surface = wl.new_id()
    wl.send(wm_base, 2, struct.pack("<II", xdg_surface, surface))  # get_xdg_surface
    toplevel = wl.new_id()
    wl.send(xdg_surface, 1, struct.pack("<I", toplevel))  # get_toplevel
    wl.send(toplevel, 2, pack_string(title))  # set_title
    # A window of one fixed size, which a tiling compositor floats.
    wl.send(toplevel, 7, struct.pack("<ii", width, height))  # set_max_size
    wl.send(toplevel, 8, struct.pack("<ii", width, height))  # set_min_size
    wl.send(surface, 6)  # commit: asks for the first configure

    # The picture: opaque grey, in shared memory.
    stride = width * 4
    fd = os.memfd_create("launcher-window")
    os.write(fd, b"\x80\x80\x80\xff" * (width * height))
    pool = wl.new_id()
    send_with_fd(wl, shm, 0, struct.pack("<Ii", pool, stride * height), fd)  # create_pool
    os.close(fd)
    buffer = wl.new_id()
    wl.send(pool, 0, struct.pack("<IiiiiI", buffer, 0, width, height, stride, 1))  # XRGB8888

    state = {"mapped": False, "focus": None, "token": None}

    def on_event(obj, opcode, payload):
        if obj == wm_base and opcode == 0:  # ping
            wl.send(wm_base, 3, payload[:4])  # pong
        elif obj == xdg_surface and opcode == 0 and not state["mapped"]:  # configure
            wl.send(xdg_surface, 4, payload[:4])  # ack_configure
            wl.send(surface, 1, struct.pack("<Iii", buffer, 0, 0))  # attach
            wl.send(surface, 2, struct.pack("<iiii", 0, 0, width, height))  # damage
            wl.send(surface, 6)  # commit
            state["mapped"] = True
        elif obj == xdg_surface and opcode == 0:
            wl.send(xdg_surface, 4, payload[:4])
            wl.send(surface, 6)
        elif obj == keyboard and opcode == 1:  # enter: serial, surface, keys
            serial, on = struct.unpack_from("<II", payload)
            if on == surface:
                state["focus"] = serial
        elif obj == token and opcode == 0:  # done
            state["token"], _ = string(payload, 0)

    def pump():
        """Handles the next events, waiting for them."""
        events = wl.events()
        if not events and not wl.buffer:
            sys.exit("the compositor has gone")
        for obj, opcode, payload in events:
            if obj == 1 and opcode == 0:  # wl_display.error
                sys.exit("wayland error: " + repr(payload))
            on_event(obj, opcode, payload)

    token = None
    while state["focus"] is None:
        pump()
    token = wl.new_id()
    wl.send(activation, 1, struct.pack("<I", token))  # get_activation_token
    wl.send(token, 0, struct.pack("<II", state["focus"], seat))  # set_serial
    wl.send(token, 2, struct.pack("<I", surface))  # set_surface
    wl.send(token, 3)  # commit
    while state["token"] is None:
        pump()
    print(state["token"], flush=True)
    inputs = [wl.sock, sys.stdin]
    while True:
        ready, _, _ = select.select(inputs, [], [])
        if wl.sock in ready:
            pump()
        if sys.stdin in ready:
            if not sys.stdin.readline():
                inputs.remove(sys.stdin)
                continue
            wl.send(activation, 2, pack_string(state["token"]) + struct.pack("<I", surface))  # activate
            wl.roundtrip(on_event)
            print("asked", flush=True)


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3])
