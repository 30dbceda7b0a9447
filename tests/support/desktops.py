"""The desktops a test of the real program runs the game on, each started by
the test headless, with buses of its own: sway, GNOME Shell and KWin. Each is
one class with one start (its own log, readiness on an event: its socket, its
name on the bus), the windows it lists (title, client rectangle, on top,
focused), its input devices, and one stop that leaves nothing running.

    with Session(work, env) as session:
        desktop = KWin(session, screen=(1280, 800), x11=False)
        desktop.start()
        desktop.find("Vintobolt", (713, 449))
        desktop.pointer.click(x, y); desktop.keyboard.press("alt+F4")

The windows are matched by title and client size, never by the size of a
frame, which depends on the decoration theme installed."""
import ctypes
import json
import os
import shutil
import signal
import subprocess
import time

import wayland

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = os.path.join(HERE, "desktop")
PR_SET_PDEATHSIG = 1


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def until(what, test, seconds=20.0):
    """test()'s first true value. test asks the thing itself (the
    compositor's list of windows, a bus, a file); the deadline only bounds a
    wait for something that never comes, and fails with what."""
    deadline = time.monotonic() + seconds
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(what() if callable(what) else what)
        time.sleep(0.02)


def _die_with_parent():
    # Whatever else happens, a child does not outlive the test.
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class Session:
    """The processes of one test: each started in a process group of its
    own with its output in WORK/NAME.log, ended last first (TERM, then KILL
    after five seconds)."""

    def __init__(self, work, env):
        self.work, self.env = work, env
        self.started = []

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.stop()

    def path(self, name):
        return os.path.join(self.work, name)

    def spawn(self, name, argv, env=None, stdin=subprocess.DEVNULL, stdout=None):
        log = open(self.path(name + ".log"), "wb")
        process = subprocess.Popen(argv, env=env or self.env, stdin=stdin, stdout=stdout or log,
                                   stderr=log, start_new_session=True, preexec_fn=_die_with_parent)
        process.name = name
        self.started.append(process)
        return process

    def log(self, name):
        try:
            with open(self.path(name + ".log"), errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def stop(self):
        for process in reversed(self.started):
            for number in (signal.SIGTERM, signal.SIGKILL):
                if process.poll() is not None:
                    break
                try:
                    os.killpg(process.pid, number)
                except (ProcessLookupError, PermissionError):
                    process.send_signal(number)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    pass
        self.started = []


def bus(session, name, config=None):
    """A D-Bus daemon of the test's own (a session bus, or one made by the
    configuration file); its address, told once it listens."""
    argv = ["dbus-daemon", "--nofork", "--print-address=1"]
    argv += ["--config-file=" + config] if config else ["--session"]
    process = session.spawn(name, argv, stdout=subprocess.PIPE)
    address = process.stdout.readline().decode().strip()
    if not address:
        raise Failure(f"{name} did not start: {session.log(name)}")
    return address


class Bus:
    """Calls on a bus, through GLib's D-Bus client."""

    def __init__(self, address):
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        self.Gio, self.GLib = Gio, GLib
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def call(self, service, path, interface, method, signature=None, *args):
        parameters = self.GLib.Variant(signature, args) if signature else None
        try:
            result = self.connection.call_sync(service, path, interface, method, parameters,
                                               None, 0, 20000, None)
        except self.GLib.Error as error:
            raise Failure(f"{service} {path} {interface}.{method}: {error.message}")
        return result.unpack() if result else None

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", "(s)", name)[0]


class Desktop:
    """What the tests need of a compositor. A subclass starts it (start),
    lists its windows bottom to top (windows: dicts with title, x, y, w, h
    of the client, focused) and gives a pointer and a keyboard."""

    name = log = None

    def __init__(self, session, screen, x11=False):
        self.session, self.screen, self.x11 = session, screen, x11
        self.env = dict(session.env)

    def find(self, title, size):
        """The last listed (topmost) window of that title and client size,
        with top (whether it is the topmost of all), or None."""
        windows = self.windows()
        found = None
        for at, window in enumerate(windows):
            if window["title"] == title and (window["w"], window["h"]) == tuple(size):
                found = dict(window, top=at == len(windows) - 1)
        return found

    def screenshot(self, path):
        """Saves what the screen shows, where the compositor lets the test."""

    def wait_moving(self, find, x, y):
        """Returns once the compositor moves the window (find() gives it)
        with the pointer, pressed at (x, y): the compositor says so, in the
        window's "moving"."""
        until(f"a press at {x},{y} did not start a move: {self.windows()}", lambda: find()["moving"], 10)

    def stop(self):
        pass


class Sway(Desktop):
    """Headless sway (wlroots), its windows from its IPC, input through the
    virtual pointer and keyboard of the Wayland client module. Focus only by
    clicks: a pointer passing over a window does not restack them."""

    name, log = "sway", "sway"

    def start(self):
        config = self.session.path("sway.conf")
        with open(config, "w") as f:
            f.write("xwayland disable\n"
                    "output HEADLESS-1 mode %dx%d position 0 0\n" % self.screen
                    + "focus_follows_mouse no\n")
        env = dict(self.env, WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        compositor = self.session.spawn("sway", ["sway", "-d", "-c", config], env)
        runtime = self.env["XDG_RUNTIME_DIR"]

        def sockets():
            if compositor.poll() is not None:
                raise Skip("sway did not start: " + self.session.log("sway")[-2000:])
            names = os.listdir(runtime)
            wl = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return wl and ipc and (wl[0], os.path.join(runtime, ipc[0]))

        display, ipc = until("sway made no sockets", sockets)
        self.env.update(WAYLAND_DISPLAY=display, SWAYSOCK=ipc)
        self.wl = wayland.Connection(self.env)
        # The seat has its pointer and keyboard for the whole test: a client
        # binds them when the seat gains them, and a press sent on a device
        # that has just appeared would be lost.
        self.pointer = wayland.VirtualPointer(self.wl, self.screen)
        self.keyboard = wayland.VirtualKeyboard(self.wl)

    def message(self, *command):
        return subprocess.run(["swaymsg", *command], env=self.env, check=True,
                              capture_output=True, text=True).stdout

    def windows(self):
        out = []

        def walk(node):
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                if child.get("pid"):
                    r = child["rect"]
                    out.append({"title": child["name"], "x": r["x"], "y": r["y"], "w": r["width"],
                                "h": r["height"], "focused": child["focused"]})
                walk(child)

        walk(json.loads(self.message("-t", "get_tree")))
        return out

    def screenshot(self, path):
        subprocess.run(["grim", path], env=self.env, capture_output=True)

    def wait_moving(self, find, x, y):
        """sway tells no one of a move: the pointer goes a pixel to the side
        and back until the window follows it (it handles the virtual
        pointer's motions before the round trip ends)."""
        start = find()

        def follows():
            self.pointer.move(x + 1, y)
            moved = find()["x"] != start["x"]
            self.pointer.move(x, y)
            return moved

        until(f"a press at {x},{y} did not start a move: {self.windows()}", follows, 10)


class KWin(Desktop):
    """Headless KWin, its windows from a script of its own, input through its
    fake-input protocol."""

    name, log = "KWin", "kwin"

    def start(self):
        # The packaged binary carries a file capability that a container may
        # refuse to grant; a plain copy runs without it.
        kwin = self.session.path("kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
        # KWin starts this once it is ready, with its displays in the
        # environment; it writes them down and ends.
        told = self.session.path("kwin.env")
        ready = self.session.path("kwin-ready.sh")
        with open(ready, "w") as f:
            f.write(f'#!/bin/sh\nenv >"{told}.tmp" && mv "{told}.tmp" "{told}"\n')
        os.chmod(ready, 0o755)
        env = dict(self.env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                   QT_LOGGING_RULES="kwin_scripting=true;js=true", KWIN_COMPOSE="Q")
        argv = [kwin, "--virtual", "--width", str(self.screen[0]), "--height", str(self.screen[1]),
                "--socket", "vintobolt-test", "--no-lockscreen"] + (["--xwayland"] if self.x11 else [])
        self.compositor = self.session.spawn("kwin", argv + [ready], env)

        def started():
            if self.compositor.poll() is not None:
                raise Skip("KWin did not start: " + self.session.log("kwin")[-2000:])
            return os.path.exists(told)

        until("KWin did not start its first program", started, 30)
        with open(told) as f:
            environment = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.env["WAYLAND_DISPLAY"] = environment["WAYLAND_DISPLAY"]
        if self.x11:
            if "DISPLAY" not in environment:
                raise Skip("KWin started no Xwayland: " + self.session.log("kwin")[-2000:])
            self.env["DISPLAY"] = environment["DISPLAY"]
            if "XAUTHORITY" in environment:
                self.env["XAUTHORITY"] = environment["XAUTHORITY"]
        self.bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        until("KWin is not on the bus", lambda: self.bus.has_owner("org.kde.KWin"))
        self.wl = wayland.Connection(self.env)
        self.pointer = self.keyboard = wayland.FakeInput(self.wl)
        with open(os.path.join(FILES, "kwin_windows.js")) as f:
            self.script = f.read()
        self.scripts = 0

    def windows(self):
        """Through a script that prints them to KWin's log."""
        self.scripts += 1
        marker = f"vintobolt-windows-{self.scripts}:"
        path = self.session.path(f"windows-{self.scripts}.js")
        with open(path, "w") as f:
            f.write(self.script.replace("MARKER", marker))
        name = f"vintobolt-{self.scripts}"
        call = lambda *a: self.bus.call("org.kde.KWin", *a)
        (number,) = call("/Scripting", "org.kde.kwin.Scripting", "loadScript", "(ss)", path, name)
        call(f"/{number}", "org.kde.kwin.Script", "run")

        def printed():
            log = self.session.log("kwin")
            at = log.find(marker)
            if at < 0:
                return None
            line = log[at + len(marker):].split("\n", 1)[0]
            return line if line.endswith(("]", ']"')) else None

        text = until("KWin's script printed nothing", printed, 10)
        call("/Scripting", "org.kde.kwin.Scripting", "unloadScript", "(s)", name)
        os.remove(path)
        return json.loads(text.rstrip('"').replace('\\"', '"'))

    def attention(self, window):
        """A Plasma desktop shows a window that demands attention in its
        task manager, a click away; headless KWin has none to click."""
        if window["attention"]:
            return "KWin marks the game window as demanding attention (the task manager's entry)"
        return None


class GnomeShell(Desktop):
    """Headless GNOME Shell, its windows from its Eval (opened by an
    extension of the test's own), input through mutter's remote desktop."""

    name, log = "GNOME Shell", "gnome-shell"
    EXTENSION = "vintobolt-test@vintobolt.invalid"

    def start(self):
        session, home = self.session, self.env["HOME"]
        # It wants a system bus: a private one with nothing on it.
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = bus(session, "system-bus",
                                                  os.path.join(FILES, "system-bus.conf"))
        # Settings in a file of the test's own: no welcome tour, and the one
        # extension.
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(f"[org/gnome/shell]\nenabled-extensions=['{self.EXTENSION}']\n"
                    "disable-user-extensions=false\nwelcome-dialog-last-shown-version='99'\n")
        extensions = os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions")
        os.makedirs(extensions, exist_ok=True)
        shutil.copytree(os.path.join(FILES, "gnome-shell-extension"), os.path.join(extensions, self.EXTENSION))
        self.env.update(GSETTINGS_BACKEND="keyfile", XDG_CURRENT_DESKTOP="GNOME")
        # The screen cast that carries remote input runs on PipeWire.
        session.spawn("pipewire", ["pipewire"], self.env)
        session.spawn("wireplumber", ["wireplumber"], self.env)
        argv = ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "%dx%d" % self.screen,
                "--wayland-display", "vintobolt-test"] + ([] if self.x11 else ["--no-x11"])
        compositor = session.spawn("gnome-shell", argv, self.env)
        self.bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])

        def ready():
            if compositor.poll() is not None:
                raise Skip("GNOME Shell did not start: " + session.log("gnome-shell")[-2000:])
            if not self.bus.has_owner("org.gnome.Shell"):
                return False
            try:
                return self.eval("!Main.layoutManager._startingUp")
            except Failure:
                return False  # not yet on the bus, or the extension not yet enabled

        until(lambda: "GNOME Shell did not come up: " + session.log("gnome-shell")[-2000:], ready, 40)
        # The shell opens on the overview; a player starting a game sees the
        # desktop.
        self.eval("Main.overview.hide()")
        until("the overview stays open", lambda: not self.eval("Main.overview.visible"))
        self.env["WAYLAND_DISPLAY"] = "vintobolt-test"
        if self.x11:
            for name in ("DISPLAY", "XAUTHORITY"):
                self.env[name] = self.eval(f"imports.gi.GLib.getenv('{name}')") or ""
            if not self.env["DISPLAY"]:
                raise Skip("GNOME Shell started no Xwayland: " + session.log("gnome-shell")[-2000:])
        self.pointer = self.keyboard = RemoteDesktop(self.bus)
        # Headless mutter has no keyboard until its first key.
        self.keyboard.press("shift")

    def eval(self, code):
        ok, result = self.bus.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                                   "(s)", code)
        if not ok:
            raise Failure(f"GNOME Shell's Eval: {code}: {result}")
        return json.loads(result) if result else None

    def windows(self):
        return self.eval("""global.display.sort_windows_by_stacking(global.display.list_all_windows())
            .filter(w => !w.is_override_redirect())
            .map(w => { const r = w.frame_rect_to_client_rect(w.get_frame_rect());
                        return {title: w.get_title(), x: r.x, y: r.y, w: r.width, h: r.height,
                                focused: w.has_focus(), attention: w.demands_attention,
                                moving: w.has_focus() && global.display.get_grab_op() !== 0}; })""")

    def attention(self, window):
        """GNOME Shell tells of a window that demands attention in a
        notification; a click on its banner brings the window forward."""
        # The shell's own notices (no screen lock without GDM) may come first.
        shown = """(t => t._banner && t._notification.bannerBodyText.includes(%s)
                    && t._notificationState === imports.ui.messageTray.State.SHOWN)(Main.messageTray)"""
        try:
            until("", lambda: self.eval(shown % json.dumps(window["title"])), 20)
        except Failure:
            return None
        x, y, w, h = self.eval("""(() => { const b = Main.messageTray._bannerBin;
            const [x, y] = b.get_transformed_position(); const [w, h] = b.get_transformed_size();
            return [x, y, w, h].map(Math.round); })()""")
        text = self.eval("(n => `${n.title}: ${n.bannerBodyText}`)(Main.messageTray._notification)")
        self.pointer.click(x + w // 2, y + h // 2)
        until(lambda: f"a click on the notification {text!r} did not bring the game back: {self.windows()}",
              lambda: self.find(window["title"], (window["w"], window["h"]))["focused"])
        return f"GNOME Shell's notification {text!r}; a click on it brings the game window forward"

    def screenshot(self, path):
        try:
            self.bus.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                          "org.gnome.Shell.Screenshot", "Screenshot", "(bbs)", False, False, path)
        except Failure:
            pass


class RemoteDesktop(wayland.Pointer, wayland.Keyboard):
    """mutter's remote desktop, a pointer and a keyboard over the bus, its
    pointer on the screen cast of the monitor."""

    SERVICE = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self, bus):
        call = bus.call
        (path,) = call(self.SERVICE, "/org/gnome/Mutter/RemoteDesktop", self.SERVICE, "CreateSession")
        (session_id,) = call(self.SERVICE, path, "org.freedesktop.DBus.Properties", "Get", "(ss)",
                             self.SERVICE + ".Session", "SessionId")
        (cast,) = call("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                       "org.gnome.Mutter.ScreenCast", "CreateSession", "(a{sv})",
                       {"remote-desktop-session-id": bus.GLib.Variant("s", session_id)})
        (self.stream,) = call("org.gnome.Mutter.ScreenCast", cast, "org.gnome.Mutter.ScreenCast.Session",
                              "RecordMonitor", "(sa{sv})", "", {})
        self.call = lambda method, *args: call(self.SERVICE, path, self.SERVICE + ".Session", method, *args)
        self.call("Start")

        # The pointer goes where the stream is, once mutter has started it.
        def moved():
            try:
                self.move(1, 1)
                return True
            except Failure:
                return False

        until("no remote pointer", moved, 10)

    def move(self, x, y):
        self.call("NotifyPointerMotionAbsolute", "(sdd)", self.stream, float(x), float(y))

    def button(self, code, pressed):
        self.call("NotifyPointerButton", "(ib)", code, pressed)

    def key(self, code, pressed):
        self.call("NotifyKeyboardKeycode", "(ub)", code, pressed)
