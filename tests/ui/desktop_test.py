#!/usr/bin/env python3
"""The real program on the two desktops most players use: GNOME Shell and
KWin, each started headless by this test, with buses of its own, the game as
a native Wayland client or as an X11 client of the compositor's Xwayland.
Input goes through the compositor's own interfaces (GNOME: a remote-desktop
session of mutter with its screen cast; KWin: its fake-input protocol), and
the windows' places, stacking, focus and titles are read from the compositor
itself (GNOME Shell's Eval, KWin's scripting).

Checks: the splash, then the game window, both inside the screen; the game
window titled exactly "Vintobolt"; About opened over the game window (beside
it under GNOME Shell on Wayland, which is told); drags of both windows by
their title strips, to the pixel; About above the game window after a click
on it and brought forward in place by «об игре»; a second start with a
launcher's token brings the game window forward with the focus, and one
without leaves the player at most one click away from it; Alt+F4 ends the
program with 0; nothing on its standard error. Prints what each compositor
did where it may choose.

Runs as an unprivileged user (nobody, when started as root), in a runtime
directory of its own. Skips (exit 77) only where the compositor cannot start.

Usage: desktop_test.py gnome|kwin wayland|x11 path/to/vintobolt
"""
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The game's desktop entry, by which the desktop names the game's windows:
# the packaging's template, filled in with the game's id (from the build) and
# the program.
ENTRY = "vintobolt.desktop.in"
APP_ID = os.environ["VINTOBOLT_APP_ID"]
SCREEN = (1280, 800)
GAME, SPLASH, ABOUT = (713, 449), (204, 92), (392, 125)
TITLE, SPLASH_TITLE, ABOUT_TITLE = "Vintobolt", "Vintobolt: заставка", "о программе"
BTN_LEFT = 0x110
KEY = {"alt": 56, "f4": 62, "shift": 42}


class Failure(Exception):
    pass


class Skip(Exception):
    pass


def wait_for(what, test, seconds=10.0):
    """Polls test() until it returns something true; fails after the deadline."""
    deadline = time.monotonic() + seconds
    while True:
        value = test()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(what)
        time.sleep(0.05)


def eventually(test, seconds=5.0):
    """Whether test() comes true before the deadline."""
    try:
        return bool(wait_for("", test, seconds))
    except Failure:
        return False


def click_until(desktop, x, y, what, test):
    """Clicks until test() comes true: a click that a busy compositor loses
    is clicked again, as a hand would. Each click here is one that may be
    repeated (it only focuses or brings forward). Fails with what."""
    for _ in range(3):
        desktop.click(x, y)
        try:
            return wait_for(what, test, 5.0)
        except Failure:
            pass
    raise Failure(f"{what}: {desktop.windows()}")


class Processes:
    """Everything the test starts, each in a process group of its own, ended
    in the reverse order."""

    def __init__(self, work):
        self.work = work
        self.started = []

    def start(self, name, argv, env, stdout=None):
        log = open(os.path.join(self.work, name + ".log"), "wb")
        process = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL,
                                   stdout=stdout or log, stderr=log, start_new_session=True)
        self.started.append(process)
        return process

    def log(self, name):
        with open(os.path.join(self.work, name + ".log"), errors="replace") as f:
            return f.read()

    def stop(self):
        for process in reversed(self.started):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()


def session_bus(processes, env, name, config=None):
    """A bus of the test's own; its address."""
    argv = ["dbus-daemon", "--nofork", "--print-address=1"]
    argv += ["--config-file=" + config] if config else ["--session"]
    bus = processes.start(name, argv, env, stdout=subprocess.PIPE)
    address = bus.stdout.readline().decode().strip()
    if not address:
        raise Failure(f"{name} did not start: {processes.log(name)}")
    return address


class Bus:
    """Calls on the test's session bus."""

    def __init__(self, address):
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        self.Gio, self.GLib = Gio, GLib
        self.connection = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

    def call(self, service, path, interface, method, signature=None, *args, reply=None):
        parameters = self.GLib.Variant(signature, args) if signature else None
        result = self.connection.call_sync(
            service, path, interface, method, parameters,
            self.GLib.VariantType(reply) if reply else None, 0, 10000, None)
        return result.unpack() if result else None

    def has_owner(self, name):
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "NameHasOwner", "(s)", name)[0]

    def pump(self):
        context = self.GLib.MainContext.default()
        while context.iteration(False):
            pass


def wayland_client():
    sys.path.insert(0, HERE)
    import virtual_pointer
    return virtual_pointer


class Wayland:
    """A client of the compositor's Wayland socket: binds globals by name."""

    def __init__(self):
        self.wire = wayland_client()
        self.connection = self.wire.Connection()
        self.registry = self.connection.new_id()
        self.connection.send(1, 1, struct.pack("<I", self.registry))  # get_registry
        self.globals = {}

        def on_global(obj, opcode, payload):
            if obj == self.registry and opcode == 0:
                (name,) = struct.unpack_from("<I", payload)
                interface, at = self.wire.string(payload, 4)
                (version,) = struct.unpack_from("<I", payload, at)
                self.globals[interface] = (name, version)

        self.connection.roundtrip(on_global)

    def bind(self, interface, version):
        if interface not in self.globals:
            raise Failure(f"the compositor offers no {interface}")
        obj = self.connection.new_id()
        name, _ = self.globals[interface]
        self.connection.send(self.registry, 0, struct.pack("<I", name) + self.wire.pack_string(interface)
                             + struct.pack("<II", version, obj))
        return obj


class Desktop:
    """What the checks need of a compositor: its windows, input, launching."""

    def __init__(self, processes, env, client):
        self.processes, self.env, self.client = processes, env, client

    def find(self, title, size):
        """The window of that title and size: a dict with x, y, top (it is
        the topmost of ours), focused; None if there is none."""
        found = None
        windows = self.windows()
        for at, window in enumerate(windows):
            if (title is None or window["title"] == title) and (window["w"], window["h"]) == size:
                found = dict(window, top=at == len(windows) - 1)
        return found

    def click(self, x, y):
        self.move(x, y)
        time.sleep(0.1)
        self.button(True)
        time.sleep(0.05)
        self.button(False)
        time.sleep(0.4)

    def drag(self, x, y, dx, dy):
        self.move(x, y)
        time.sleep(0.1)
        self.button(True)
        time.sleep(0.5)  # a slow build takes the press before the pointer goes
        for i in range(1, 6):
            self.move(x + dx * i // 5, y + dy * i // 5)
            time.sleep(0.05)
        time.sleep(0.3)
        self.button(False)
        time.sleep(0.3)

    def keys(self, *names):
        for name in names:
            self.key(KEY[name], True)
            time.sleep(0.05)
        for name in reversed(names):
            self.key(KEY[name], False)
            time.sleep(0.05)


class KWin(Desktop):
    name = "KWin"

    def start(self):
        work = self.processes.work
        # The packaged binary carries a file capability that a container may
        # refuse to grant; a plain copy runs without it.
        kwin = os.path.join(work, "kwin_wayland")
        shutil.copyfile(shutil.which("kwin_wayland"), kwin)
        os.chmod(kwin, 0o755)
        # KWin starts this once it is ready, with the displays in its
        # environment.
        ready = os.path.join(work, "kwin-ready.sh")
        with open(ready, "w") as f:
            f.write(f'#!/bin/sh\nenv > "{work}/kwin.env.tmp" && mv "{work}/kwin.env.tmp" "{work}/kwin.env"\n'
                    "exec sleep 600\n")
        os.chmod(ready, 0o755)
        env = dict(self.env, KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                   QT_LOGGING_RULES="kwin_scripting=true;js=true", KWIN_COMPOSE="Q")
        argv = [kwin, "--virtual", "--width", str(SCREEN[0]), "--height", str(SCREEN[1]),
                "--socket", "vintobolt-test", "--no-lockscreen"]
        if self.client == "x11":
            argv.append("--xwayland")
        self.compositor = self.processes.start("kwin", argv + [ready], env)
        path = os.path.join(work, "kwin.env")
        deadline = time.monotonic() + 30
        while not os.path.exists(path):
            if self.compositor.poll() is not None or time.monotonic() > deadline:
                raise Skip("KWin did not start: " + self.processes.log("kwin")[-2000:])
            time.sleep(0.05)
        with open(path) as f:
            started = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.env["WAYLAND_DISPLAY"] = started["WAYLAND_DISPLAY"]
        if self.client == "x11":
            if "DISPLAY" not in started:
                raise Skip("KWin started no Xwayland: " + self.processes.log("kwin")[-2000:])
            self.env["DISPLAY"] = started["DISPLAY"]
            if "XAUTHORITY" in started:
                self.env["XAUTHORITY"] = started["XAUTHORITY"]
        os.environ["WAYLAND_DISPLAY"] = self.env["WAYLAND_DISPLAY"]
        self.bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])
        wait_for("KWin is not on the bus", lambda: self.bus.has_owner("org.kde.KWin"))
        # The fake-input device stays for the whole test: a client binds the
        # seat's pointer and keyboard when they appear.
        self.wayland = Wayland()
        self.input = self.wayland.bind("org_kde_kwin_fake_input", 4)
        self.wayland.connection.send(self.input, 0, self.wayland.wire.pack_string("Vintobolt test")
                                     + self.wayland.wire.pack_string("drives the game"))
        self.wayland.connection.roundtrip()
        self.scripts = 0

    def send(self, opcode, payload):
        self.wayland.connection.send(self.input, opcode, payload)
        self.wayland.connection.roundtrip()

    def move(self, x, y):
        self.send(9, struct.pack("<ii", x * 256, y * 256))  # pointer_motion_absolute

    def button(self, pressed):
        self.send(2, struct.pack("<II", BTN_LEFT, 1 if pressed else 0))

    def key(self, code, pressed):
        self.send(10, struct.pack("<II", code, 1 if pressed else 0))  # keyboard_key

    def windows(self):
        """KWin's windows, bottom to top, through a script of its own that
        prints them to KWin's log."""
        self.scripts += 1
        marker = f"vintobolt-windows-{self.scripts}:"
        path = os.path.join(self.processes.work, f"windows-{self.scripts}.js")
        with open(path, "w") as f:
            f.write("""
var out = [];
var stack = workspace.clientList();
stack.sort(function (a, b) { return a.stackingOrder - b.stackingOrder; });
for (var i = 0; i < stack.length; i++) {
    var c = stack[i];
    var g = c.frameGeometry;
    out.push({title: c.caption, x: g.x, y: g.y, w: g.width, h: g.height,
              focused: c.active, attention: c.demandsAttention});
}
print("%s" + JSON.stringify(out));
""" % marker)
        name = f"vintobolt-{self.scripts}"
        (number,) = self.bus.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting",
                                  "loadScript", "(ss)", path, name)
        self.bus.call("org.kde.KWin", f"/{number}", "org.kde.kwin.Script", "run")

        def printed():
            for line in self.processes.log("kwin").splitlines():
                if marker in line:
                    return line[line.index(marker) + len(marker):].rstrip('"')
            return None

        text = wait_for("KWin's script printed nothing", printed, 5)
        self.bus.call("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", "unloadScript",
                      "(s)", name)
        return json.loads(text.replace('\\"', '"'))

    def one_click_back(self):
        """A Plasma desktop shows a window that demands attention in its
        task manager, a click away; headless KWin has none to click."""
        window = self.find(None, GAME)
        if window["attention"]:
            return "KWin marks the game window as demanding attention (the task manager's entry)"
        return None


class Gnome(Desktop):
    name = "GNOME Shell"

    def start(self):
        work = self.processes.work
        # GNOME Shell wants a system bus: a private one with nothing on it.
        config = os.path.join(work, "system-bus.conf")
        with open(config, "w") as f:
            f.write(f"""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={work}/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""")
        self.env["DBUS_SYSTEM_BUS_ADDRESS"] = session_bus(self.processes, self.env, "system-bus", config)
        # Settings in a file of the test's own: no welcome tour, and the one
        # extension, which lets the test ask the shell about its windows
        # (Eval and the screenshot answer only in unsafe mode).
        home = self.env["HOME"]
        settings = os.path.join(home, ".config", "glib-2.0", "settings")
        os.makedirs(settings, exist_ok=True)
        uuid = "test-access@vintobolt.invalid"
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write(f"[org/gnome/shell]\nenabled-extensions=['{uuid}']\n"
                    "disable-user-extensions=false\nwelcome-dialog-last-shown-version='99'\n")
        extension = os.path.join(home, ".local", "share", "gnome-shell", "extensions", uuid)
        os.makedirs(extension)
        with open(os.path.join(extension, "metadata.json"), "w") as f:
            json.dump({"uuid": uuid, "name": "Test access", "description": "Unsafe mode for a test",
                       "shell-version": ["43"]}, f)
        with open(os.path.join(extension, "extension.js"), "w") as f:
            f.write("function init() {\n"
                    "    return {enable() { global.context.unsafe_mode = true; }, disable() {}};\n"
                    "}\n")
        self.env.update(GSETTINGS_BACKEND="keyfile", XDG_CURRENT_DESKTOP="GNOME")
        # The screen cast that carries remote input runs on PipeWire.
        self.processes.start("pipewire", ["pipewire"], self.env)
        self.processes.start("wireplumber", ["wireplumber"], self.env)
        argv = ["gnome-shell", "--headless", "--wayland", "--virtual-monitor", "%dx%d" % SCREEN,
                "--wayland-display", "vintobolt-test"]
        if self.client == "wayland":
            argv.append("--no-x11")
        self.compositor = self.processes.start("gnome-shell", argv, self.env)
        self.bus = Bus(self.env["DBUS_SESSION_BUS_ADDRESS"])

        def ready():
            if self.compositor.poll() is not None:
                raise Skip("GNOME Shell did not start: " + self.processes.log("gnome-shell")[-2000:])
            if not self.bus.has_owner("org.gnome.Shell"):
                return False
            try:
                return self.eval("!Main.layoutManager._startingUp")
            except Exception:
                return False

        wait_for("GNOME Shell did not come up: " + self.processes.log("gnome-shell")[-2000:], ready, 40)
        # The shell opens on the overview; a player starting a game sees the
        # desktop.
        self.eval("Main.overview.hide()")
        wait_for("the overview stays open", lambda: not self.eval("Main.overview.visible"))
        self.env["WAYLAND_DISPLAY"] = "vintobolt-test"
        if self.client == "x11":
            for name in ("DISPLAY", "XAUTHORITY"):
                self.env[name] = self.eval(f"imports.gi.GLib.getenv('{name}')") or ""
            if not self.env["DISPLAY"]:
                raise Skip("GNOME Shell started no Xwayland: " + self.processes.log("gnome-shell")[-2000:])
        self.start_remote_desktop()
        # Headless mutter has no keyboard until its first key.
        self.keys("shift")

    def eval(self, code):
        ok, result = self.bus.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                                   "(s)", code)
        if not ok:
            raise Failure(f"GNOME Shell's Eval: {code}: {result}")
        return json.loads(result) if result else None

    def start_remote_desktop(self):
        call = self.bus.call
        (self.session,) = call("org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop",
                               "org.gnome.Mutter.RemoteDesktop", "CreateSession")
        (session_id,) = call("org.gnome.Mutter.RemoteDesktop", self.session,
                             "org.freedesktop.DBus.Properties", "Get", "(ss)",
                             "org.gnome.Mutter.RemoteDesktop.Session", "SessionId")
        GLib = self.bus.GLib
        (cast,) = call("org.gnome.Mutter.ScreenCast", "/org/gnome/Mutter/ScreenCast",
                       "org.gnome.Mutter.ScreenCast", "CreateSession", "(a{sv})",
                       {"remote-desktop-session-id": GLib.Variant("s", session_id)})
        (self.stream,) = call("org.gnome.Mutter.ScreenCast", cast, "org.gnome.Mutter.ScreenCast.Session",
                              "RecordMonitor", "(sa{sv})", "", {})
        call("org.gnome.Mutter.RemoteDesktop", self.session, "org.gnome.Mutter.RemoteDesktop.Session",
             "Start")
        self.rd = lambda method, signature, *args: call(
            "org.gnome.Mutter.RemoteDesktop", self.session, "org.gnome.Mutter.RemoteDesktop.Session",
            method, signature, *args)
        # The pointer goes where the stream is: wait until it is.
        deadline = time.monotonic() + 10
        while True:
            try:
                self.move(1, 1)
                return
            except Exception as error:
                if time.monotonic() > deadline:
                    raise Failure(f"no remote pointer: {error}")
                time.sleep(0.1)

    def move(self, x, y):
        self.rd("NotifyPointerMotionAbsolute", "(sdd)", self.stream, float(x), float(y))

    def button(self, pressed):
        self.rd("NotifyPointerButton", "(ib)", BTN_LEFT, pressed)

    def key(self, code, pressed):
        self.rd("NotifyKeyboardKeycode", "(ub)", code, pressed)

    def windows(self):
        return self.eval("""global.display.sort_windows_by_stacking(global.display.list_all_windows())
            .filter(w => !w.is_override_redirect())
            .map(w => { const r = w.get_frame_rect();
                        return {title: w.get_title(), x: r.x, y: r.y, w: r.width, h: r.height,
                                focused: w.has_focus(), attention: w.demands_attention}; })""")

    def one_click_back(self):
        """GNOME Shell tells of a window that demands attention in a
        notification; a click on its banner brings the window forward."""
        # The shell's own notices (no screen lock without GDM) may come first.
        shown = """(t => t._banner && t._notification.bannerBodyText.includes(%s)
                    && t._notificationState === imports.ui.messageTray.State.SHOWN)(Main.messageTray)"""
        if not eventually(lambda: self.eval(shown % json.dumps(TITLE)), 20):
            print("no banner; the tray's sources:", self.eval(
                "Main.messageTray.getSources().map(s => [s.title, s.notifications.map(n => n.title)])"),
                file=sys.stderr)
            return None
        x, y, w, h = self.eval("""(() => { const b = Main.messageTray._bannerBin;
            const [x, y] = b.get_transformed_position(); const [w, h] = b.get_transformed_size();
            return [x, y, w, h].map(Math.round); })()""")
        text = self.eval("(n => `${n.title}: ${n.bannerBodyText}`)(Main.messageTray._notification)")
        self.click(x + w // 2, y + h // 2)
        if not eventually(lambda: self.find(None, GAME)["focused"]):
            raise Failure(f"a click on the notification {text!r} did not bring the game back: {self.windows()}")
        return f"GNOME Shell's notification {text!r}; a click on it brings the game window forward"


def run(desktop_name, client, game):
    work = tempfile.mkdtemp(prefix="vintobolt-desktop-")
    processes = Processes(work)
    home, runtime = os.path.join(work, "home"), os.path.join(work, "run")
    os.makedirs(home)
    os.mkdir(runtime, 0o700)
    env = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
           "LC_ALL": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(home, ".config"),
           "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
           "XDG_CACHE_HOME": os.path.join(home, ".cache")}
    for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    os.environ.update(env)
    # The entry counts only where its program is found on the path.
    os.mkdir(os.path.join(work, "bin"))
    os.symlink(game, os.path.join(work, "bin", "vintobolt"))
    env["PATH"] = os.path.join(work, "bin") + ":" + env["PATH"]
    applications = os.path.join(env["XDG_DATA_HOME"], "applications")
    os.makedirs(applications)
    for entry in (os.path.join(HERE, ENTRY), os.path.join(HERE, "..", "..", "packaging", ENTRY)):
        if os.path.exists(entry):
            with open(entry, encoding="utf-8") as template:
                text = template.read().replace("@VINTOBOLT_APP_ID@", APP_ID)
            with open(os.path.join(applications, APP_ID + ".desktop"), "w", encoding="utf-8") as out:
                out.write(text.replace("@VINTOBOLT_EXEC@", os.path.join(work, "bin", "vintobolt")))
            break
    env["DBUS_SESSION_BUS_ADDRESS"] = session_bus(processes, env, "session-bus")
    desktop = (Gnome if desktop_name == "gnome" else KWin)(processes, env, client)
    try:
        desktop.start()
        print(f"{desktop.name} up, the game as a {client} client", flush=True)
        play(desktop, processes, game, client)
    except Failure:
        # What the compositor said, for the one reading the failure.
        log = {"GNOME Shell": "gnome-shell", "KWin": "kwin"}[desktop.name]
        print(processes.log(log)[-3000:], file=sys.stderr)
        raise
    finally:
        processes.stop()
        shutil.rmtree(work, ignore_errors=True)


def play(desktop, processes, game, client):
    env = dict(desktop.env, QT_QPA_PLATFORM="xcb" if client == "x11" else "wayland")
    # Under the sanitizers every report still ends the program, but the leak
    # check at its exit is left to the tests on X11 and offscreen: Qt 6.4's
    # Wayland plugin never destroys its activation tokens, and the EGL
    # library it loads leaves an allocation at its unloading.
    if client == "wayland" and "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":detect_leaks=0"
    if client == "wayland":
        env.pop("DISPLAY", None)
    desktop.env = env
    inside = lambda w: (0 <= w["x"] and w["x"] + w["w"] <= SCREEN[0]
                        and 0 <= w["y"] and w["y"] + w["h"] <= SCREEN[1])
    report = []
    # Faults that leave the rest to check are told at once and fail the test
    # at the end.
    faults = []

    def fault(text):
        print("FAULT:", text, file=sys.stderr, flush=True)
        faults.append(text)

    start = time.monotonic()
    game_process = processes.start("game", [game], env)
    splash = wait_for("no splash", lambda: desktop.find(SPLASH_TITLE, SPLASH))
    window = wait_for("no game window: " + processes.log("game"), lambda: desktop.find(None, GAME))
    elapsed = (time.monotonic() - start) * 1000
    print(f"game window after {elapsed:.0f} ms", flush=True)
    if elapsed < 1800:
        raise Failure(f"the game window came after {elapsed:.0f} ms, before the second tick")
    wait_for("the splash is still open", lambda: not desktop.find(SPLASH_TITLE, SPLASH))
    if not inside(splash) or not inside(window):
        raise Failure(f"outside the screen: splash {splash}, game window {window}")
    window = wait_for("the game window is not in front with the focus: %s" % desktop.windows(),
                      lambda: (lambda w: w if w and w["top"] and w["focused"] else None)(
                          desktop.find(None, GAME)))
    if window["title"] != TITLE:
        fault(f"the compositor calls the game window {window['title']!r}")
    gx, gy = window["x"], window["y"]

    # About: on top, over the game window. mutter 43 centres only dialogs
    # over their parent, and a Wayland client cannot make a modeless window
    # one (xdg-dialog comes with mutter 46): there it goes by mutter's first
    # fit, beside the game window, and the test says so.
    about = click_until(desktop, gx + 216, gy + 401, "no About window",  # cmdAbout
                        lambda: desktop.find(ABOUT_TITLE, ABOUT))
    over = (gx <= about["x"] and about["x"] + ABOUT[0] <= gx + GAME[0]
            and gy <= about["y"] and about["y"] + ABOUT[1] <= gy + GAME[1])
    if not about["top"] or not inside(about):
        fault(f"About did not open on top, inside the screen: {about}")
    elif over:
        report.append("About opened over the game window")
    elif desktop.name == "GNOME Shell" and client == "wayland":
        report.append(f"About opened beside the game window (at {about['x']},{about['y']}), by mutter's first fit")
    else:
        fault(f"About did not open over the game window at {gx},{gy}: {about}")

    # Both windows move by a drag on their title strips, exactly.
    ax, ay = about["x"], about["y"]
    desktop.drag(ax + 200, ay + 8, -50, 30)
    about = desktop.find(ABOUT_TITLE, ABOUT)
    if (about["x"], about["y"]) != (ax - 50, ay + 30):
        raise Failure(f"About drag: {ax},{ay} -> {about['x']},{about['y']}")
    ax, ay = ax - 50, ay + 30
    desktop.drag(gx + 300, gy + 8, 60, 40)
    window = desktop.find(None, GAME)
    if (window["x"], window["y"]) != (gx + 60, gy + 40):
        raise Failure(f"game window drag: {gx},{gy} -> {window['x']},{window['y']}")
    gx, gy = gx + 60, gy + 40

    # A click on the game window leaves About above it; «об игре» brings it
    # forward where it was.
    click_until(desktop, gx + 600, gy + 300, "a click did not focus the game window",  # the log
                lambda: desktop.find(None, GAME)["focused"])
    about = desktop.find(ABOUT_TITLE, ABOUT)
    if not about["top"]:
        raise Failure(f"a click on the game window hid About: {desktop.windows()}")
    about = click_until(desktop, gx + 216, gy + 401, "About not in front after «об игре»",
                        lambda: (lambda w: w if w and w["top"] else None)(desktop.find(ABOUT_TITLE, ABOUT)))
    time.sleep(0.3)
    about = desktop.find(ABOUT_TITLE, ABOUT)
    if (about["x"], about["y"]) != (ax, ay):
        fault(f"«об игре» moved About: {ax},{ay} -> {about['x']},{about['y']}")
    if len([w for w in desktop.windows() if w["title"] == ABOUT_TITLE]) != 1:
        raise Failure(f"more than one About: {desktop.windows()}")
    report.append("About forward in place, " + ("with" if about["focused"] else "without") + " the focus")

    # A second start: from a launcher (another program's window, which asks
    # the compositor for a token or startup id when clicked) the game window
    # comes forward with the focus; from a terminal, without either, the
    # player is at most one click away from it. No second game opens, and
    # the second start ends with 0.
    work = processes.work
    second = os.path.join(work, "second.sh")
    with open(second, "w") as f:
        f.write(f'#!/bin/sh\nenv >"{work}/second.env"\n"{game}" >"{work}/second.out" 2>&1\n'
                f'echo $? >"{work}/second.code.tmp"\nmv "{work}/second.code.tmp" "{work}/second.code"\n')
    os.chmod(second, 0o755)
    cover_env = dict(env, GDK_BACKEND="x11" if client == "x11" else "wayland")
    cover = processes.start("launcher", ["/usr/bin/python3", "-c", LAUNCHER, second], cover_env)
    find_cover = lambda: desktop.find("launcher", (1000, 700))
    c = wait_for("no launcher window", find_cover)
    # Its button and a corner, both off the game window.
    button, corner = (c["x"] + 50, c["y"] + 20), (c["x"] + 5, c["y"] + c["h"] - 5)
    if not c["focused"]:
        click_until(desktop, *corner, "the launcher has no focus", lambda: find_cover()["focused"])

    def second_start(launch):
        code_file = os.path.join(work, "second.code")
        for old in (code_file, os.path.join(work, "second.env")):
            if os.path.exists(old):
                os.remove(old)
        launch()
        if not eventually(lambda: os.path.exists(code_file), 10):
            raise Failure("the second start did not end: %s %s %s" % (
                processes.log("launcher"), os.path.exists(work + "/second.env"), desktop.windows()))
        with open(code_file) as f:
            code = f.read().strip()
        if code != "0":
            raise Failure(f"the second start ended with {code}: {open(work + '/second.out').read()}")
        games = [w for w in desktop.windows() if w["title"].startswith(TITLE) and (w["w"], w["h"]) == GAME]
        if len(games) != 1:
            raise Failure(f"a second game window: {desktop.windows()}")

    # From a terminal first: mutter marks a window as wanting attention only
    # while it is not marked, and keeps the mark once the window has the
    # focus again (Qt 6.4 asks for the focus again at every change of the
    # focused widget), so GNOME Shell tells of it once.
    second_start(lambda: subprocess.Popen([second], env=env, start_new_session=True))
    if eventually(lambda: desktop.find(None, GAME)["focused"], 1):
        report.append("second start without a token: the game window forward with the focus")
    elif way_back := desktop.one_click_back():
        report.append("second start without a token: " + way_back)
    else:
        fault(f"a second start without a token left the game covered: {desktop.windows()}")
    click_until(desktop, *corner, "the launcher has no focus again", lambda: find_cover()["focused"])

    def click_launcher():
        # A launcher just mapped may not take its first click yet, nor a busy
        # one; a hand would click again.
        for _ in range(6):
            desktop.click(*button)
            if eventually(lambda: os.path.exists(work + "/second.env"), 5):
                return

    second_start(click_launcher)
    if not eventually(lambda: desktop.find(None, GAME)["focused"]):
        fault("a launcher's second start left the game window without the focus: %s\n(its environment: %s)"
              % (desktop.windows(), [line for line in open(work + "/second.env")
                                     if "STARTUP" in line or "ACTIVATION" in line]))
    else:
        report.append("a launcher's second start: the game window forward with the focus")
    cover.terminate()
    wait_for("the launcher did not close", lambda: not find_cover())

    # Alt+F4 on the game window is Exit: the program ends with 0, About with it.
    window = desktop.find(None, GAME)
    click_until(desktop, window["x"] + 600, window["y"] + 300, "no focus for Alt+F4",
                lambda: desktop.find(None, GAME)["focused"])
    desktop.keys("alt", "f4")
    try:
        code = game_process.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure(f"the game still runs 10 s after Alt+F4: {desktop.windows()}")
    if code != 0:
        raise Failure(f"the game ended with {code}: {processes.log('game')}")
    if processes.log("game"):  # its standard output and error
        raise Failure("the program wrote: " + processes.log("game"))
    wait_for("windows left: %s" % desktop.windows(),
             lambda: not [w for w in desktop.windows() if w["title"].startswith(TITLE) or w["title"] == ABOUT_TITLE])
    for line in report:
        print(line)
    if faults:
        raise Failure("\n".join(faults))


# Another program's window, which covers the game and starts the given
# command, as a launcher does, when its button (top left) is clicked: with a token (Wayland) or a
# startup id (X11) that GTK asks of the compositor for the click.
LAUNCHER = """
import sys
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import Gio, Gtk
def launch(button):
    command = Gio.AppInfo.create_from_commandline(
        sys.argv[1], None, Gio.AppInfoCreateFlags.SUPPORTS_STARTUP_NOTIFICATION)
    command.launch([], button.get_display().get_app_launch_context())
window = Gtk.Window(title="launcher")
window.set_default_size(1000, 700)
window.set_decorated(False)
button = Gtk.Button(label="start", halign=Gtk.Align.START, valign=Gtk.Align.START)
button.set_size_request(100, 40)
button.connect("clicked", launch)
window.add(button)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
"""


def main(argv):
    desktop_name, client, game = argv
    if os.getuid() == 0:
        # The compositors refuse root, or ought to: the test runs again as
        # nobody, with the program and its own files where that user can
        # read them.
        # Xwayland, as that user, needs the directory of X sockets, which
        # an X server started as root would make.
        if not os.path.isdir("/tmp/.X11-unix"):
            os.mkdir("/tmp/.X11-unix")
            os.chmod("/tmp/.X11-unix", 0o1777)
        copy = tempfile.mkdtemp(prefix="vintobolt-desktop-bin-")
        os.chmod(copy, 0o755)
        for path in (game, __file__, os.path.join(HERE, "virtual_pointer.py"),
                     os.path.join(HERE, "..", "..", "packaging", ENTRY)):
            shutil.copy(path, copy)
        try:
            return subprocess.call(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                                    "/usr/bin/python3", os.path.join(copy, os.path.basename(__file__)),
                                    desktop_name, client, os.path.join(copy, os.path.basename(game))],
                                   env={"PATH": "/usr/sbin:/usr/bin:/sbin:/bin", "LC_ALL": "C.UTF-8",
                                        **{k: v for k, v in os.environ.items()
                                           if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "VINTOBOLT_APP_ID")}},
                                   cwd="/")
        finally:
            shutil.rmtree(copy, ignore_errors=True)
    try:
        run(desktop_name, client, os.path.abspath(game))
    except Skip as skip:
        print(f"SKIP: {skip}", file=sys.stderr)
        return 77
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
