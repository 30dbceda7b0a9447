#!/usr/bin/env python3
"""Another program's window, as a launcher is: it covers the game, and when
its button (top left, named "start") is clicked it starts the given command
with what GTK asks of the compositor for the click: a token (Wayland) or a
startup id (X11). Prints "clicked" when the button is pressed, so that the
test knows the click arrived.

Usage: gtk_launcher.py WIDTH HEIGHT COMMAND
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gio, Gtk  # noqa: E402


def launch(button):
    print("clicked", flush=True)
    command = Gio.AppInfo.create_from_commandline(
        sys.argv[3], None, Gio.AppInfoCreateFlags.SUPPORTS_STARTUP_NOTIFICATION)
    command.launch([], button.get_display().get_app_launch_context())


window = Gtk.Window(title="launcher")
window.set_default_size(int(sys.argv[1]), int(sys.argv[2]))
window.set_decorated(False)
button = Gtk.Button(label="start", halign=Gtk.Align.START, valign=Gtk.Align.START)
button.set_size_request(100, 40)
button.connect("clicked", launch)
window.add(button)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
