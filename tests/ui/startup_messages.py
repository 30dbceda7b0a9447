#!/usr/bin/env python3
"""Prints every startup-notification message sent on the X display, one a
line, as a launcher would read it: the ClientMessages of type
_NET_STARTUP_INFO_BEGIN and _NET_STARTUP_INFO sent to the root window, 20
bytes each, joined per sending window up to the closing NUL. Prints "ready"
first, once it is listening. Runs until it is ended.
"""
import sys

from Xlib import X, display


def main():
    d = display.Display()
    root = d.screen().root
    root.change_attributes(event_mask=X.PropertyChangeMask)
    begin = d.intern_atom("_NET_STARTUP_INFO_BEGIN")
    more = d.intern_atom("_NET_STARTUP_INFO")
    d.sync()
    print("ready", flush=True)
    pending = {}  # the message so far, by the window that sends it
    while True:
        event = d.next_event()
        if event.type != X.ClientMessage or event.client_type not in (begin, more):
            continue
        if event.client_type == begin:
            pending[event.window.id] = b""
        elif event.window.id not in pending:
            continue  # the rest of a message begun before we listened
        _, data = event.data
        message = pending[event.window.id] + bytes(data)
        if b"\0" in message:
            del pending[event.window.id]
            sys.stdout.buffer.write(message[: message.index(b"\0")] + b"\n")
            sys.stdout.flush()
        else:
            pending[event.window.id] = message


if __name__ == "__main__":
    main()
