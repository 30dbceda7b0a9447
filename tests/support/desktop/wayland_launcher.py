#!/usr/bin/env python3
"""A launcher's window for a Wayland compositor: a plain grey window of the
given size that takes the keyboard focus when it appears, as any program the
player is using does, and then asks the compositor for an activation token
for the next start it makes (xdg-activation, with the serial of its own
keyboard focus), as a launcher does before it starts a program. Prints the
token on a line of its own; for each line it reads then, tries the token
itself and prints "asked". Keeps the window open until it is ended.

Usage: wayland_launcher.py WIDTH HEIGHT TITLE
"""
import os
import select
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "session"))
import wayland_client as wayland  # noqa: E402


def main(width, height, title):
    wl = wayland.Connection()
    activation = wl.bind("xdg_activation_v1")
    window = wayland.Window(wl, (width, height), title)
    wl.wait(lambda: window.focus is not None)
    token = wayland.activation_token(wl, activation, window.surface, window.focus, window.seat)
    print(token, flush=True)
    while True:
        ready, _, _ = select.select([wl.sock, sys.stdin], [], [])
        if wl.sock in ready:
            wl.dispatch()
        if sys.stdin in ready:
            if not sys.stdin.readline():
                break
            wl.send(activation, 2, wayland.pack_string(token) + struct.pack("<I", window.surface))  # activate
            wl.roundtrip()
            print("asked", flush=True)
    while True:
        wl.dispatch()


if __name__ == "__main__":
    main(int(sys.argv[1]), int(sys.argv[2]), sys.argv[3])
