"""The desktops a test of the real program runs the game on, each started by
the test headless: openbox on an X server, sway, GNOME Shell and KWin. Each
is one piece of the session: one start (its own log, readiness on an event:
its sockets, its name on the bus, its first program started), the windows
it lists (title, client rectangle, focus, whether it is being moved), its
pointer and keyboard (the X server's, wayland_client's devices, or the
compositor's own over the bus), and its end with the session.

    user = s.start(TestUser())                # HOME, runtime, session bus of the test's user
    desktop = s.start(KWin(user, (1280, 800), x11=False))   # or Sway((1024, 768)), Openbox()
    desktop.find("Vintobolt", (713, 449)); desktop.pointer.click(x, y)
    desktop.keyboard.press("alt+F4")

The compositors will not run as root: when the test is root they, and the
game beside them, run as the unprivileged user, with a home, runtime folder
and session bus of that user's (TestUser). Windows are matched by title and
client size, never by the size of a frame, which depends on the decoration
theme installed."""
import grp
import json
import os
import pwd
import shutil
import subprocess

from . import report, wayland_client
from .buses import SessionBus
from .core import GROUP, Piece, TIMEOUT, USER, go_on, read, read_line
from .x11 import WindowManager, XServer

FILES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "desktop")


class Failure(Exception):
    """A call to the desktop that it refused."""


class TestUser(Piece):
    """The session's home, settings and runtime folder made the test user's
    (nobody, when the test is root), and a session bus of that user's that
    the test may call too. The helper files a desktop reads are copied where
    that user can read them (the build tree need not be readable to it):
    files(name) is such a copy of tests/support/desktop/NAME, program(path)
    of a program."""

    def start(self, session):
        self.session = session
        home = session.user_directory("user")
        runtime = session.user_directory("user-run")
        session.env.update(HOME=home, XDG_RUNTIME_DIR=runtime,
                           XDG_CONFIG_HOME=os.path.join(home, ".config"),
                           XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                           XDG_CACHE_HOME=os.path.join(home, ".cache"))
        self.home = home
        self.copies = os.path.join(home, "files")
        shutil.copytree(FILES, self.copies)
        shutil.copy(wayland_client.__file__, self.copies)
        self.bus = session.start(SessionBus(config=self.file("session-bus.conf"), as_user=True))
        self.processes = []

    def file(self, name):
        return os.path.join(self.copies, name)

    def program(self, path):
        copy = os.path.join(self.copies, os.path.basename(path))
        shutil.copy(path, copy)
        return copy

    def own(self):
        """Hands what the test wrote in the home to the test user."""
        if self.session.as_root:
            uid, gid = pwd.getpwnam(USER).pw_uid, grp.getgrnam(GROUP).gr_gid
            for root, dirs, names in os.walk(self.home):
                for name in dirs + names:
                    os.lchown(os.path.join(root, name), uid, gid)


def bus(session, config):
    """Another D-Bus daemon, of that configuration, run as the test user;
    its address."""
    address = session.env["DBUS_SESSION_BUS_ADDRESS"]
    piece = session.start(SessionBus(config=config, as_user=True))
    session.env["DBUS_SESSION_BUS_ADDRESS"] = address
    return piece.address


class DeviceHelper(wayland_client.Pointer, wayland_client.Keyboard):
    """A device of wayland_client run by a helper process as the test user
    (wayland_client.serve), for a compositor that grants it only to a client
    it can see."""

    def __init__(self, desktop, device):
        self.process = desktop.spawn(
            device, ["/usr/bin/python3", desktop.user.file("wayland_client.py"), device],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.answered(f"no {device}")

    def answered(self, what):
        if read_line(self.process.popen.stdout) != b"ok\n":
            report.fail(f"{what}: {self.process.log_tail()}")

    def request(self, *words):
        self.process.popen.stdin.write((" ".join(map(str, words)) + "\n").encode())
        self.process.popen.stdin.flush()
        self.answered(" ".join(map(str, words)))

    def move(self, x, y):
        self.request("move", x, y)

    def button(self, code, pressed):
        self.request("button", code, int(pressed))

    def key(self, code, pressed):
        self.request("key", code, int(pressed))


def clear_stale_x_locks():
    """Makes the X sockets' directory where the system has not (a fresh
    /tmp of a container; KWin 6 needs it there), and takes away the lock
    files of X displays that no server serves. An X
    server ended with its PID namespace (a test killed outright) leaves its
    lock behind, naming a process by its number in that namespace; in
    another test's namespace that number is as likely as not one of the
    test's own processes, so the compositor there takes the lock for a
    live one, and after fifty such gives up starting Xwayland. A display is
    served while its abstract socket is bound (every test shares the
    machine's network namespace)."""
    if not os.path.isdir("/tmp/.X11-unix"):
        os.makedirs("/tmp/.X11-unix", exist_ok=True)
        os.chmod("/tmp/.X11-unix", 0o1777)
    with open("/proc/net/unix") as f:
        served = {line.split()[-1] for line in f if "@/tmp/.X11-unix/X" in line}
    for name in os.listdir("/tmp"):
        if name.startswith(".X") and name.endswith("-lock"):
            number = name[2:-5]
            if number.isdigit() and f"@/tmp/.X11-unix/X{number}" not in served:
                for path in (os.path.join("/tmp", name), f"/tmp/.X11-unix/X{number}"):
                    try:
                        os.remove(path)
                    except OSError:
                        pass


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
                                               None, 0, TIMEOUT * 1000, None)
        except self.GLib.Error as error:
            raise Failure(f"{service} {path} {interface}.{method}: {error.message}")
        return result.unpack() if result else None

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", "(s)", name)[0]


class Desktop(Piece):
    """What the tests need of a compositor. A subclass starts it (start,
    which sets env: the environment of its clients), lists its windows
    bottom to top (windows: dicts with title, x, y, w, h of the client,
    focused, moving, and where the desktop tells it attention) and gives a
    pointer and a keyboard."""

    name = log = None

    def __init__(self, user, screen, x11=False):
        self.user, self.screen, self.x11 = user, screen, x11

    def start(self, session):
        # What the compositor tells its clients (its displays) goes into the
        # session's environment, for the game and the other clients.
        self.session, self.env = session, session.env
        self.processes = []
        self.launch(session)

    def spawn(self, name, argv, env=None, **options):
        process = self.session.spawn(name, argv, env=env or self.env, as_user=True, **options)
        self.processes.append(process)
        return process

    def major_version(self, program):
        """The major version the compositor prints with --version ("kwin
        6.3.6", "GNOME Shell 48.7"), asked once where the releases differ;
        run as it runs, with its environment (a Qt program without a runtime
        directory would make one in the temporary directory)."""
        printed = self.session.run([program, "--version"], env=self.env, as_user=True).stdout
        words = [w for w in printed.split() if w[:1].isdigit()]
        return int(words[0].split(".")[0]) if words else 0

    def said(self):
        """What the compositor has written to its log."""
        return read(self.session.log(self.log + ".log"))

    def find(self, title, size=None):
        """The last listed (topmost) window of that title and client size
        (any, with None), with top (whether it is the topmost of all), or
        None."""
        windows = self.windows()
        found = None
        for at, window in enumerate(windows):
            if window["title"] == title and (size is None or (window["w"], window["h"]) == tuple(size)):
                found = dict(window, top=at == len(windows) - 1)
        return found

    def screenshot(self, path):
        """Saves what the screen shows, where the compositor lets the test."""

    def wait_moving(self, find, x, y):
        """Returns once the compositor moves the window (find() gives it)
        with the pointer, pressed at (x, y), and where the window is then:
        the compositor says so, in the window's "moving"."""
        self.session.wait_for(lambda: find()["moving"],
                              lambda: f"a press at {x},{y} did not start a move: {self.windows()}")
        return find()

    def follow(self, find, to, x, y):
        """Returns once the window being moved (find() gives it) is at the
        place to, the pointer still pressed at (x, y): a compositor moves it
        with each motion of the pointer, by then."""

    def attention(self, window):
        """How the desktop shows the player a window that asked for the
        focus and did not get it, one click away; None if it does not."""
        return None


class XInput(wayland_client.Pointer, wayland_client.Keyboard):
    """The pointer and the keyboard of an X server, through xdotool: each
    call returns once the X server has handled it."""

    BUTTONS = {wayland_client.BUTTONS["left"]: 1, wayland_client.BUTTONS["right"]: 3}
    NAMES = {code: name for name, code in wayland_client.Keyboard.CODES.items()}

    def __init__(self, session, pressed=None):
        """pressed(), given, is called before each press of a button."""
        self.session, self.pressed = session, pressed

    def xdotool(self, *words):
        done = self.session.run(["xdotool", *map(str, words)])
        if done.returncode != 0:
            report.fail(f"xdotool {' '.join(map(str, words))}: {done.stderr.strip()}")

    def move(self, x, y):
        self.xdotool("mousemove", x, y)

    def button(self, code, pressed):
        if pressed and self.pressed:
            self.pressed()
        self.xdotool("mousedown" if pressed else "mouseup", self.BUTTONS[code])

    def key(self, code, pressed):
        self.xdotool("keydown" if pressed else "keyup", self.NAMES[code])


class Openbox(Desktop):
    """An X server of the test's own (Xvfb) with openbox, the game the
    test's own client; its windows from the window manager's list, bottom
    to top (_NET_CLIENT_LIST_STACKING), input through the X server. Besides
    the keys of every desktop's windows, each has what only X11 tells: id,
    active (the window manager's active window, where focused is the
    keyboard's focus), state (_NET_WM_STATE's atoms) and transient_for (the
    id of WM_TRANSIENT_FOR, or None). A window manager tells no one of a
    move: it is the program's request for it, heard on the root window
    (move_requests)."""

    name, log = "openbox", "openbox"

    def __init__(self, screen=(1024, 768)):
        super().__init__(None, screen)

    def start(self, session):
        self.session, self.processes = session, []
        self.x = session.start(XServer("%dx%dx24" % tuple(self.screen)))
        session.start(WindowManager())
        self.env = session.env
        self.asked = 0  # the move requests heard before the last press
        self.pointer = self.keyboard = XInput(session, pressed=self.pressing)
        # What the root window hears: the program's requests to the window
        # manager (a move). A property of the test's own set on it, once
        # heard, shows that xev listens.
        self.spawn("root-events", ["xev", "-root", "-event", "substructure", "-event", "property"])
        session.wait_for(lambda: session.run(["xprop", "-root", "-f", "_TEST_LISTENING", "8s", "-set",
                                              "_TEST_LISTENING", "yes"]) and "_TEST_LISTENING" in self.heard(),
                         "xev does not listen to the root window")

    def spawn(self, name, argv, **options):
        process = self.session.spawn(name, argv, **options)
        self.processes.append(process)
        return process

    def heard(self):
        return read(self.session.log("root-events.log"))

    def move_requests(self):
        """How many moves (_NET_WM_MOVERESIZE) were asked of the window
        manager so far."""
        return self.heard().count("_NET_WM_MOVERESIZE")

    def pressing(self):
        self.asked = self.move_requests()

    def out(self, *command):
        return self.session.run(list(command)).stdout

    def windows(self):
        root = self.out("xprop", "-root", "_NET_CLIENT_LIST_STACKING", "_NET_ACTIVE_WINDOW")
        ids = lambda name: [int(w, 16) for line in root.splitlines() if line.startswith(name + "(")
                            for w in line.split("#", 1)[1].replace(",", " ").split()]
        active = (ids("_NET_ACTIVE_WINDOW") or [None])[0]
        focus = int(self.out("xdotool", "getwindowfocus").strip() or 0)
        out = []
        for wid in ids("_NET_CLIENT_LIST_STACKING"):
            info = self.out("xwininfo", "-id", str(wid))
            if "Absolute upper-left X:" not in info:
                continue  # gone meanwhile
            value = lambda key: int(info.split(key, 1)[1].split()[0])
            props = self.out("xprop", "-id", str(wid), "WM_TRANSIENT_FOR", "_NET_WM_STATE")
            transient = [line.split()[-1] for line in props.splitlines()
                         if line.startswith("WM_TRANSIENT_FOR(") and "window id" in line]
            state = [line.split("=", 1)[1].replace(",", " ").split() for line in props.splitlines()
                     if line.startswith("_NET_WM_STATE(") and "=" in line]
            state = set(state[0]) if state else set()
            out.append({"id": wid, "title": self.out("xdotool", "getwindowname", str(wid)).rstrip("\n"),
                        "x": value("Absolute upper-left X:"), "y": value("Absolute upper-left Y:"),
                        "w": value("Width:"), "h": value("Height:"), "focused": wid == focus,
                        "active": wid == active, "attention": "_NET_WM_STATE_DEMANDS_ATTENTION" in state,
                        "moving": False, "state": state,
                        "transient_for": int(transient[0], 16) if transient else None})
        return out

    def activate(self, window):
        """Asks the window manager to make the window the active one, as a
        pager does."""
        self.session.run(["xdotool", "windowactivate", "--sync", str(window["id"])])

    def screenshot(self, path):
        self.session.run(["import", "-window", "root", path])

    def wait_moving(self, find, x, y):
        """Once the program has asked the window manager for the move, since
        the press at (x, y)."""
        self.session.wait_for(lambda: self.move_requests() > self.asked,
                              f"the press at {x},{y} asked for no move")
        return find()

    def follow(self, find, to, x, y):
        """openbox moves the window at a motion of the pointer, from where
        the pointer was when the request came, which a slow build (the
        sanitizers) sends late: the pointer goes a pixel aside and back, as
        a hand would, until the window has caught up."""

        def caught_up():
            window = find()
            if window and (window["x"], window["y"]) == tuple(to):
                return True
            self.pointer.move(x + 1, y)
            self.pointer.move(x, y)
            return False

        self.session.wait_or_none(caught_up)


class Sway(Desktop):
    """Headless sway (wlroots), its windows from its IPC, input through the
    virtual pointer and keyboard of wayland_client. Focus only by clicks: a
    pointer passing over a window does not restack them. sway runs as the
    test user, with a home and runtime folder of its own; its clients may
    be the test's own (root's): they find its sockets by their full paths,
    in the session's environment (WAYLAND_DISPLAY, SWAYSOCK)."""

    name, log = "sway", "sway"
    FRAME_WAIT = 5000  # ms

    def __init__(self, screen):
        super().__init__(None, screen)

    def start(self, session):
        self.session, self.processes = session, []
        self.read_to = self.transactions = 0  # the log read so far, transactions not applied in it
        home, runtime = session.user_directory("sway"), session.user_directory("sway-run")
        config = os.path.join(home, "sway.conf")
        with open(config, "w") as f:
            f.write("xwayland disable\n"
                    "output HEADLESS-1 mode %dx%d position 0 0\n" % self.screen
                    + "focus_follows_mouse no\n")
        self.env = dict(session.env, HOME=home, XDG_RUNTIME_DIR=runtime, WLR_BACKENDS="headless",
                        WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        # sway shows a window's change once the window has drawn its new
        # frame, and waits 200 ms at most for it: long enough on an idle
        # machine, not on a loaded one. A wait of 5 s still ends, and tells
        # in the log, where a window never answers.
        compositor = self.spawn("sway", ["sway", "-d", "-D", f"txn-timeout={self.FRAME_WAIT}", "-c", config])

        def sockets():
            if not compositor.alive():
                report.skip("sway did not start: " + compositor.log_tail())
            names = os.listdir(runtime)
            display = [n for n in names if n.startswith("wayland-") and not n.endswith(".lock")]
            ipc = [n for n in names if n.startswith("sway-ipc.")]
            return display and ipc and (os.path.join(runtime, display[0]), os.path.join(runtime, ipc[0]))

        display, ipc = session.wait_for(sockets, "sway made no sockets")
        session.env.update(WAYLAND_DISPLAY=display, SWAYSOCK=ipc, QT_QPA_PLATFORM="wayland",
                           XDG_SESSION_TYPE="wayland")
        session.env.pop("DISPLAY", None)
        self.env = session.env
        self.wl = wayland_client.Connection(self.env, idle=go_on)
        # The seat has its pointer and keyboard for the whole test: a client
        # binds them when the seat gains them, and a press sent on a device
        # that has just appeared would be lost.
        self.pointer = wayland_client.VirtualPointer(self.wl, self.screen)
        self.keyboard = wayland_client.VirtualKeyboard(self.wl)

    def message(self, *command):
        done = self.session.run(["swaymsg", *command])
        if done.returncode != 0:
            raise Failure(f"swaymsg {' '.join(command)}: {done.stderr}")
        return done.stdout

    def shown(self):
        """Whether the screen shows what sway's IPC tells: sway applies a
        change (a window moved by a drag) once the windows have drawn for
        it, and until then the pointer hits them where they were, while its
        IPC already tells the new place. Every transaction it has committed
        is applied, by its log."""
        with open(self.session.log(self.log + ".log"), "rb") as f:
            f.seek(self.read_to)
            text = f.read()
        end = text.rfind(b"\n") + 1
        self.read_to += end
        self.transactions += text.count(b"committing with", 0, end) - text.count(b"Applying transaction", 0, end)
        return self.transactions == 0

    def windows(self):
        """The windows as the screen shows them (shown)."""
        self.session.wait_for(self.shown, "sway does not apply its changes")
        out = []

        def walk(node):
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                if child.get("pid"):
                    r = child["rect"]
                    out.append({"title": child["name"], "x": r["x"], "y": r["y"], "w": r["width"],
                                "h": r["height"], "focused": child["focused"],
                                "shell": child.get("shell")})
                walk(child)

        walk(json.loads(self.message("-t", "get_tree")))
        return out

    def screenshot(self, path):
        self.session.run(["grim", path])

    def wait_moving(self, find, x, y):
        """sway tells no one of a move: the pointer goes a pixel to the side
        and back until the window follows it (sway has handled each motion
        of the virtual pointer when its round trip ends). The move may have
        begun with the pointer on either pixel: where the window is with
        the pointer back at (x, y) is where the drag starts from."""
        start = find()

        def follows():
            self.pointer.move(x + 1, y)
            aside = find()
            self.pointer.move(x, y)
            back = find()
            return (aside["x"], back["x"]) != (start["x"], start["x"]) and back

        return self.session.wait_for(follows, lambda: f"a press at {x},{y} did not start a move: {self.windows()}")


class KWin(Desktop):
    """Headless KWin, its windows from a script of its own, input through its
    fake-input protocol."""

    name, log = "KWin", "kwin"

    def launch(self, session):
        home = self.user.home
        # The packaged binary carries a file capability that a container may
        # refuse to grant; a plain copy runs without it.
        kwin = self.user.program(shutil.which("kwin_wayland"))
        # KWin starts this once it is ready, with its displays in the
        # environment; it writes them down and ends.
        told = os.path.join(home, "kwin.env")
        ready = os.path.join(home, "kwin-ready.sh")
        with open(ready, "w") as f:
            f.write(f'#!/bin/sh\nenv >"{told}.tmp" && mv "{told}.tmp" "{told}"\n')
        os.chmod(ready, 0o755)
        self.user.own()
        if self.x11:
            clear_stale_x_locks()
        env = dict(self.env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                   QT_LOGGING_RULES="kwin_scripting=true;js=true", KWIN_COMPOSE="Q")
        argv = [kwin, "--virtual", "--width", str(self.screen[0]), "--height", str(self.screen[1]),
                "--socket", "vintobolt-test", "--no-lockscreen"] + (["--xwayland"] if self.x11 else [])
        compositor = self.spawn("kwin", argv + [ready], env)

        def started():
            if not compositor.alive():
                report.skip("KWin did not start: " + compositor.log_tail())
            return os.path.exists(told)

        session.wait_for(started, "KWin did not start its first program")
        with open(told) as f:
            environment = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.env["WAYLAND_DISPLAY"] = environment["WAYLAND_DISPLAY"]
        if self.x11:
            if "DISPLAY" not in environment:
                report.skip("KWin started no Xwayland: " + compositor.log_tail())
            for name in ("DISPLAY", "XAUTHORITY"):
                if name in environment:
                    self.env[name] = environment[name]
        self.bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        session.wait_for(lambda: self.bus.has_owner("org.kde.KWin"), "KWin is not on the bus")
        self.pointer = self.keyboard = DeviceHelper(self, "fake-input")
        with open(self.user.file("kwin_windows.js")) as f:
            self.script = f.read()
        self.scripts = 0
        # KWin 6 puts a loaded script at /Scripting/Script<n>, KWin 5 at /<n>.
        self.script_path = "/Scripting/Script%d" if self.major_version(kwin) >= 6 else "/%d"

    def windows(self):
        """Through a script that prints them to KWin's log."""
        self.scripts += 1
        marker = f"vintobolt-windows-{self.scripts}:"
        path = os.path.join(self.user.home, f"windows-{self.scripts}.js")
        with open(path, "w") as f:
            f.write(self.script.replace("MARKER", marker))
        name = f"vintobolt-{self.scripts}"
        call = lambda *a: self.bus.call("org.kde.KWin", *a)
        (number,) = call("/Scripting", "org.kde.kwin.Scripting", "loadScript", "(ss)", path, name)
        call(self.script_path % number, "org.kde.kwin.Script", "run")

        def printed():
            log = self.said()
            at = log.find(marker)
            if at < 0:
                return None
            line = log[at + len(marker):].split("\n", 1)[0]
            return line if line.endswith(("]", ']"')) else None

        text = self.session.wait_for(printed, "KWin's script printed nothing")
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

    def launch(self, session):
        # It wants a system bus: a private one with nothing on it.
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = bus(session, self.user.file("system-bus.conf"))
        # Settings in a file of the test's own: no welcome tour, and the one
        # extension.
        settings = os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(f"[org/gnome/shell]\nenabled-extensions=['{self.EXTENSION}']\n"
                    "disable-user-extensions=false\nwelcome-dialog-last-shown-version='99'\n")
        extensions = os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions")
        os.makedirs(extensions, exist_ok=True)
        # Its notice that there is no screen lock without GDM, once told, is
        # not told again: told, it would hold the game's notice back for as
        # long as the test gives the shell no input.
        open(os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "lock-warning-shown"), "w").close()
        # GNOME Shell 45 and later load an extension as a module, 43 and 44
        # as a script.
        self.version = self.major_version("gnome-shell")
        # Whether a window is being moved: mutter 44 and later tell only
        # whether the display is grabbed (by a window's drag, in the tests).
        self.moving = ("global.display.is_grabbed()" if self.version >= 44
                       else "global.display.get_grab_op() !== 0")
        # A notification's text: its body from GNOME Shell 46 on.
        self.notification_body = "body" if self.version >= 46 else "bannerBodyText"
        source, extension = self.user.file("gnome-shell-extension"), os.path.join(extensions, self.EXTENSION)
        os.makedirs(extension)
        shutil.copy(os.path.join(source, "metadata.json"), extension)
        shutil.copy(os.path.join(source, "module.js" if self.version >= 45 else "legacy.js"),
                    os.path.join(extension, "extension.js"))
        self.user.own()
        self.env.update(GSETTINGS_BACKEND="keyfile", XDG_CURRENT_DESKTOP="GNOME")
        # The screen cast that carries remote input runs on PipeWire.
        self.spawn("pipewire", ["pipewire"])
        self.spawn("wireplumber", ["wireplumber"])
        if self.x11:
            clear_stale_x_locks()
        argv = ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "%dx%d" % self.screen,
                "--wayland-display", "vintobolt-test"] + ([] if self.x11 else ["--no-x11"])
        compositor = self.spawn("gnome-shell", argv)
        self.bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])

        def ready():
            if not compositor.alive():
                report.skip("GNOME Shell did not start: " + compositor.log_tail())
            try:
                return self.bus.has_owner("org.gnome.Shell") and self.eval("!Main.layoutManager._startingUp")
            except Failure:
                return False  # its objects not yet on the bus, or the extension not yet enabled

        session.wait_for(ready, lambda: "GNOME Shell did not come up: " + compositor.log_tail())
        # The shell opens on the overview; a player starting a game sees the
        # desktop.
        self.eval("Main.overview.hide()")
        session.wait_for(lambda: not self.eval("Main.overview.visible"), "the overview stays open")
        self.env["WAYLAND_DISPLAY"] = "vintobolt-test"
        if self.x11:
            for name in ("DISPLAY", "XAUTHORITY"):
                self.env[name] = self.eval(f"imports.gi.GLib.getenv('{name}')") or ""
            if not self.env["DISPLAY"]:
                report.skip("GNOME Shell started no Xwayland: " + compositor.log_tail())
        # Where each window's picture was drawn by the last frame (windows()).
        self.eval("""global.stage.connect('after-paint', () => global.get_window_actors().forEach(a => {
            a._vintoboltDrawnAt = a.visible ? a.get_transformed_position().map(Math.round) : null; })) > 0""")
        self.pointer = self.keyboard = RemoteDesktop(session, self)
        # Headless mutter has no keyboard until its first key.
        self.keyboard.press("shift")

    def eval(self, code):
        ok, result = self.bus.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                                   "(s)", code)
        if not ok:
            raise Failure(f"GNOME Shell's Eval: {code}: {result}")
        return json.loads(result) if result else None

    def windows(self):
        # A window counts once the shell shows it where it is: its mapping's
        # animation done (until then it is drawn shrunk, and a click at its
        # place goes to what is under it: a launcher "just mapped" lost its
        # first click), and its picture drawn at its place by a frame since
        # it was mapped or moved. mutter finds the window under the pointer
        # in what its last frame drew: a click on a window mapped since goes
        # to the one drawn there before (mutter 48 lists a window placed and
        # done mapping before its first frame: the click on «об игре» was
        # lost, the press on About's title strip went to the game window),
        # and the pointer's place in a moved window is reckoned from its
        # picture's.
        return self.eval("""global.display.sort_windows_by_stacking(global.display.list_all_windows())
            .filter(w => { const a = w.get_compositor_private(), b = w.get_buffer_rect();
                           const [x, y] = a && a._vintoboltDrawnAt || [];
                           return !w.is_override_redirect() && a && !Main.wm._mapping.has(a)
                                  && x === b.x && y === b.y; })
            .map(w => { const r = w.frame_rect_to_client_rect(w.get_frame_rect());
                        return {title: w.get_title(), x: r.x, y: r.y, w: r.width, h: r.height,
                                focused: w.has_focus(), attention: w.demands_attention,
                                moving: w.has_focus() && %s}; })""" % self.moving)

    def attention(self, window):
        """GNOME Shell tells of a window that demands attention in a
        notification; a click on its banner brings the window forward."""
        body = self.notification_body
        shown = f"""(t => t._banner && t._notification.{body}.includes(%s)
                    && t._notificationState === 2 /* State.SHOWN */)(Main.messageTray)"""
        if not self.session.wait_or_none(lambda: self.eval(shown % json.dumps(window["title"]))):
            return None
        x, y, w, h = self.eval("""(() => { const b = Main.messageTray._bannerBin;
            const [x, y] = b.get_transformed_position(); const [w, h] = b.get_transformed_size();
            return [x, y, w, h].map(Math.round); })()""")
        text = self.eval("(n => `${n.title}: ${n.%s}`)(Main.messageTray._notification)" % body)
        self.pointer.click(x + w // 2, y + h // 2)
        self.session.wait_for(
            lambda: self.find(window["title"], (window["w"], window["h"]))["focused"],
            lambda: f"a click on the notification {text!r} did not bring the game back: {self.windows()}")
        return f"GNOME Shell's notification {text!r}; a click on it brings the game window forward"

    def screenshot(self, path):
        # The shell writes it as the test user, in that user's home.
        mine = os.path.join(self.user.home, "screen.png")
        try:
            self.bus.call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                          "org.gnome.Shell.Screenshot", "Screenshot", "(bbs)", False, False, mine)
            shutil.copy(mine, path)
        except (Failure, OSError):
            pass


class RemoteDesktop(wayland_client.Pointer, wayland_client.Keyboard):
    """mutter's remote desktop, a pointer and a keyboard over the bus, its
    pointer on the screen cast of the monitor. mutter answers a call before
    its input thread has handled the event: a motion is done once the shell
    has the pointer there (and so the window under it), and the presses and
    keys after it come in their order."""

    SERVICE = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self, session, shell):
        self.session, self.shell = session, shell
        bus = shell.bus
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
                self.notify_motion(1, 1)
                return True
            except Failure:
                return False

        session.wait_for(moved, "no remote pointer")

    def notify_motion(self, x, y):
        self.call("NotifyPointerMotionAbsolute", "(sdd)", self.stream, float(x), float(y))

    def move(self, x, y):
        self.notify_motion(x, y)
        self.session.wait_for(lambda: self.shell.eval("global.get_pointer().slice(0, 2)") == [x, y],
                              f"the pointer did not come to {x},{y}")

    def button(self, code, pressed):
        self.call("NotifyPointerButton", "(ib)", code, pressed)

    def key(self, code, pressed):
        self.call("NotifyKeyboardKeycode", "(ub)", code, pressed)
