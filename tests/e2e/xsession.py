"""A private desktop session for driving the program the way a user and a screen reader meet it.

The session is an Xvfb display with openbox as window manager (or, as a WaylandSession, a
headless Weston), a D-Bus session bus and, started on demand by that bus, the accessibility bus
with its registry. Every process the session starts
carries a marker in its environment, so that stop() can end all of them, also those the buses
start themselves, and nothing is left behind: no display, no bus, no socket.
"""

import ctypes
import os
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

MARKER = "FELD_E2E_SESSION"
# Names the desktop of the sessions a test run starts (see DESKTOPS); none is the bare session.
DESKTOP_VARIABLE = "FELD_DESKTOP"
QT6CT_DARK_SCHEME = "/usr/share/qt6ct/colors/darker.conf"
_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def _end_with_parent():
    """Runs in each child before exec: should the test itself be killed, the child gets
    SIGTERM and ends too."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


class SessionError(RuntimeError):
    pass


def wait_for(predicate, timeout, what, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        result = predicate()
        if result:
            return result
        if time.monotonic() > deadline:
            raise SessionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def qt6ct_config(dark):
    """qt6ct's configuration: its "darker" colour scheme, or none (the style's own palette)."""
    return ("[Appearance]\n"
            f"color_scheme_path={QT6CT_DARK_SCHEME}\n"
            f"custom_palette={'true' if dark else 'false'}\n"
            "style=Fusion\n"
            "standard_dialogs=default\n")


class Desktop:
    """What a desktop hands every program of its session: environment entries, settings files by
    their path below the session's configuration folder (XDG_CONFIG_HOME), and X resources (the
    root window's RESOURCE_MANAGER, where Xft.dpi tells the screen's resolution). `dark` and
    `high_contrast` say what its faces are meant to be, `qt_faces` that they are those of Qt's
    own light palette, on which the layout's colours were chosen (a light desktop's, unless its
    theme hands Qt a palette of its own); `scaled`, that its screen counts more pixels than
    Qt's own. `xsettings` are the strings its settings manager publishes (XSETTINGS)."""

    def __init__(self, name, env=None, files=None, dark=False, high_contrast=False,
                 xresources=None, scaled=False, qt_faces=None, xsettings=None):
        self.name = name
        self.env = dict(env or {})
        self.files = dict(files or {})
        self.dark = dark
        self.high_contrast = high_contrast
        self.xresources = xresources
        self.scaled = scaled
        self.qt_faces = not (dark or high_contrast) if qt_faces is None else qt_faces
        self.xsettings = dict(xsettings or {})

    def apply(self, env):
        for path, text in self.files.items():
            full = os.path.join(env["XDG_CONFIG_HOME"], path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as settings:
                settings.write(text)
        env.update(self.env)


# The desktops users run the program on. On GNOME, Xfce, Cinnamon and MATE Qt picks its GTK 3
# platform theme by itself, which brings the GTK theme's palette, fonts and key rules; a dark
# GTK theme is asked for by GTK_THEME or in GTK's settings.ini. qt6ct is a Qt platform theme
# chosen by QT_QPA_PLATFORMTHEME.
DESKTOPS = {desktop.name: desktop for desktop in (
    Desktop("bare"),  # a window manager alone: no desktop, no platform theme
    Desktop("gtk-light", {"XDG_CURRENT_DESKTOP": "GNOME"}),
    Desktop("gtk-dark", {"XDG_CURRENT_DESKTOP": "GNOME", "GTK_THEME": "Adwaita:dark"},
            dark=True),
    Desktop("gtk-dark-settings", {"XDG_CURRENT_DESKTOP": "GNOME"},
            {"gtk-3.0/settings.ini": "[Settings]\ngtk-application-prefer-dark-theme=1\n"},
            dark=True),
    Desktop("qt6ct-dark", {"QT_QPA_PLATFORMTHEME": "qt6ct"},
            {"qt6ct/qt6ct.conf": qt6ct_config(dark=True)}, dark=True),
)}


def kdeglobals(window, window_text, view, view_text, button, selection, selection_text):
    """KDE's colour scheme as Plasma writes it into kdeglobals, which Qt's KDE theme reads."""
    def rgb(colour):
        return ",".join(str(int(colour[i:i + 2], 16)) for i in (1, 3, 5))

    groups = {"Window": (window, window_text), "View": (view, view_text),
              "Button": (button, window_text), "Selection": (selection, selection_text),
              "Tooltip": (window, window_text)}
    return "".join(f"[Colors:{group}]\nBackgroundNormal={rgb(face)}\n"
                   f"ForegroundNormal={rgb(text)}\n\n"
                   for group, (face, text) in groups.items())


# The desktops besides DESKTOPS' first five that test something those do not: KDE 5, whose
# theme hands Qt a palette of its own (its default without a colour scheme, Breeze Dark with
# one, and a high-contrast scheme); GTK's high-contrast themes, of which Qt's GTK theme hands
# nothing on; and scaled screens, by Qt's scale factor and by the X resource Xft.dpi.
KDE5 = {"XDG_CURRENT_DESKTOP": "KDE", "KDE_SESSION_VERSION": "5"}
DESKTOPS.update({desktop.name: desktop for desktop in (
    Desktop("kde5", KDE5, qt_faces=False),
    Desktop("kde5-dark", KDE5, {"kdeglobals": kdeglobals(
        "#202326", "#fcfcfc", "#141618", "#fcfcfc", "#292c30", "#3daee9", "#fcfcfc")},
        dark=True),
    Desktop("kde5-high-contrast", KDE5, {"kdeglobals": kdeglobals(
        "#000000", "#ffffff", "#000000", "#ffffff", "#000000", "#ffff00", "#000000")},
        dark=True, high_contrast=True),
    Desktop("gtk-high-contrast", {"XDG_CURRENT_DESKTOP": "GNOME", "GTK_THEME": "HighContrast"},
            high_contrast=True),
    # GNOME's own switch: its settings daemon publishes the theme to every X client.
    Desktop("gnome-high-contrast", {"XDG_CURRENT_DESKTOP": "GNOME"},
            high_contrast=True, xsettings={"Net/ThemeName": "HighContrast"}),
    Desktop("gtk-high-contrast-inverse",
            {"XDG_CURRENT_DESKTOP": "GNOME", "GTK_THEME": "HighContrastInverse"},
            dark=True, high_contrast=True),
    Desktop("scale-1.25", {"QT_SCALE_FACTOR": "1.25"}, scaled=True),
    Desktop("scale-2", {"QT_SCALE_FACTOR": "2"}, scaled=True),
    Desktop("dpi-192", xresources="Xft.dpi:\t192\n", scaled=True),
)})


def chosen_desktop():
    """The desktop FELD_DESKTOP names, the bare session where it names none."""
    name = os.environ.get(DESKTOP_VARIABLE) or "bare"
    if name not in DESKTOPS:
        raise SessionError(f"{DESKTOP_VARIABLE}={name}: no such desktop ({', '.join(DESKTOPS)})")
    return DESKTOPS[name]


class Session:
    """An X session on an Xvfb screen of `screen` pixels, "WIDTHxHEIGHT", on the desktop that
    FELD_DESKTOP names."""

    TOOLS = ("Xvfb", "openbox", "dbus-daemon", "xdotool", "xprop")
    SESSION_TYPE = "x11"

    def __init__(self, log_dir, screen="1280x1024"):
        self.log_dir = log_dir
        self.screen = screen
        self.desktop = chosen_desktop()
        self.token = secrets.token_hex(8)
        self.tmp = None
        self.env = None
        self.display = None
        self._processes = []  # (name, Popen), in start order

    # -- life cycle ---------------------------------------------------------------------------

    def start(self):
        for tool in self.TOOLS:
            if shutil.which(tool) is None:
                raise SessionError(f"{tool} is not installed (scripts/install-deps.sh test)")
        os.makedirs(self.log_dir, exist_ok=True)
        for old in os.listdir(self.log_dir):
            if old.endswith(".log"):
                os.remove(os.path.join(self.log_dir, old))
        self.tmp = tempfile.mkdtemp(prefix="feld-e2e-")
        os.chmod(self.tmp, 0o700)
        env = {
            key: value
            for key, value in os.environ.items()
            if not key.startswith(("DISPLAY", "WAYLAND", "DBUS_", "AT_SPI", "XDG_", "QT_"))
        }
        env.update(
            {
                MARKER: self.token,
                "XDG_RUNTIME_DIR": self.tmp,
                "XDG_CONFIG_HOME": os.path.join(self.tmp, "config"),
                "XDG_CACHE_HOME": os.path.join(self.tmp, "cache"),
                "XDG_DATA_HOME": os.path.join(self.tmp, "data"),
                "XDG_SESSION_TYPE": self.SESSION_TYPE,
                "LANG": "C.UTF-8",
                "LC_ALL": "C.UTF-8",
            }
        )
        self.desktop.apply(env)
        self.env = env
        try:
            self._start_display()
            if self.desktop.xresources:
                self.run(["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                          "RESOURCE_MANAGER", self.desktop.xresources])
            self._start_bus()
            self._start_window_manager()
            if self.desktop.xsettings:
                self._start_settings_manager()
        except BaseException:
            self.stop()
            raise

    def _start_display(self):
        read_end, write_end = os.pipe()
        try:
            self.spawn(
                "Xvfb",
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.screen}x24",
                 "-dpi", "96", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,),
            )
            os.close(write_end)
            write_end = -1
            number = b""
            deadline = time.monotonic() + 20
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline:
                    raise SessionError("Xvfb did not report a display")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise SessionError("Xvfb ended before it reported a display")
                number += chunk
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self.env["DISPLAY"] = self.display

    def _start_bus(self):
        address = "unix:path=" + os.path.join(self.tmp, "session-bus")
        bus = self.spawn(
            "dbus-daemon",
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + address,
             "--print-address=1"],
            stdout=subprocess.PIPE,
        )
        printed = bus.stdout.readline().decode().strip()
        if not printed:
            raise SessionError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = printed

    def _start_window_manager(self):
        self.spawn("openbox", ["openbox", "--sm-disable"])

        def managed():
            out = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
            return "window id" in out

        wait_for(managed, 20, "the window manager")

    def _start_settings_manager(self):
        manager = self.spawn(
            "xsettings-manager",
            [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                          "xsettings_manager.py")]
            + [f"{name}={value}" for name, value in self.desktop.xsettings.items()],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        if manager.stdout.readline().strip() != b"ready":
            raise SessionError("the settings manager did not start")

    def stop(self):
        """Ends every process of the session, newest first, then whatever the buses started."""
        for _, process in reversed(self._processes):
            self._end(process)
        self._processes.clear()
        self._sweep()
        if self.tmp is not None:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None

    def _end(self, process, grace=3.0):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(grace)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                process.wait(grace)
        for stream in (process.stdout, process.stderr):
            if stream is not None:
                stream.close()

    def marked_processes(self):
        """Process ids of everything still alive that this session started."""
        wanted = f"{MARKER}={self.token}".encode()
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == os.getpid():
                continue
            try:
                with open(f"/proc/{entry}/environ", "rb") as environ:
                    if wanted not in environ.read().split(b"\0"):
                        continue
                with open(f"/proc/{entry}/stat", "rb") as stat:
                    if stat.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                        continue
            except OSError:
                continue
            found.append(int(entry))
        return found

    def _sweep(self):
        for sig, grace in ((signal.SIGTERM, 2.0), (signal.SIGKILL, 2.0)):
            left = self.marked_processes()
            for pid in left:
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            deadline = time.monotonic() + grace
            while left and time.monotonic() < deadline:
                time.sleep(0.05)
                left = self.marked_processes()
            if not left:
                return

    # -- processes ----------------------------------------------------------------------------

    def spawn(self, name, argv, env=None, **kwargs):
        """Starts a process in a process group of its own, with its output in the log folder."""
        full_env = dict(self.env)
        if env:
            full_env.update(env)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        log = None
        if "stdout" not in kwargs or "stderr" not in kwargs:
            log = open(os.path.join(self.log_dir, f"{name}.log"), "ab")
            kwargs.setdefault("stdout", log)
            kwargs.setdefault("stderr", log)
        try:
            process = subprocess.Popen(argv, env=full_env, start_new_session=True,
                                       preexec_fn=_end_with_parent, **kwargs)
        finally:
            if log is not None:
                log.close()
        self._processes.append((name, process))
        return process

    def end(self, process):
        """Ends one process started by spawn() and forgets it."""
        self._end(process)
        self._processes = [(n, p) for n, p in self._processes if p is not process]

    def kill_display(self):
        """Kills the X server at once, the way a crashed server goes, and leaves the rest of the
        session running."""
        for name, process in self._processes:
            if name == "Xvfb":
                os.killpg(process.pid, signal.SIGKILL)
                process.wait(10)
                self.forget(process)
                return
        raise SessionError("the session has no X server")

    def forget(self, process):
        self._processes = [(n, p) for n, p in self._processes if p is not process]

    def run(self, argv, check=True, timeout=20, env=None):
        """Runs a short command in the session (or with env in place of its environment) and
        returns its output."""
        done = subprocess.run(argv, env=env or self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=timeout, check=False)
        if check and done.returncode != 0:
            raise SessionError(f"{argv} failed: {done.stderr.decode(errors='replace')}")
        return done.stdout.decode(errors="replace")

    def xdotool(self, *args):
        return self.run(["xdotool", *[str(a) for a in args]])


class WaylandSession(Session):
    """A Wayland session instead: a headless Weston with its socket in the session's runtime
    folder, the same buses, and Qt told to use its Wayland platform. `scale` is the output's
    scale factor. There is no X display: X tools do not work here."""

    TOOLS = ("weston", "dbus-daemon")
    SESSION_TYPE = "wayland"

    def __init__(self, log_dir, screen="1280x1024", scale=1):
        super().__init__(log_dir, screen)
        self.scale = scale

    def _start_display(self):
        width, height = self.screen.split("x")
        socket = "wayland-feld"
        self.spawn("weston", ["weston", "--backend=headless-backend.so", "--use-pixman",
                              f"--width={width}", f"--height={height}", f"--scale={self.scale}",
                              f"--socket={socket}", "--no-config", "--idle-time=0"])
        path = os.path.join(self.tmp, socket)
        wait_for(lambda: os.path.exists(path), 20, "weston's socket")
        self.display = socket
        self.env.update({"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland"})

    def _start_window_manager(self):
        pass  # the compositor is the window manager


class KeyboardWaylandSession(WaylandSession):
    """A Wayland session with a keyboard and a mouse: Weston on its X11 backend, its output a
    window filling an Xvfb screen, so that real X input (xdotool) reaches the compositor's seat
    and through it the focused Wayland client. The clients see only the Wayland display; the X
    display is xdotool's alone."""

    TOOLS = ("Xvfb", "weston", "dbus-daemon", "xdotool")

    def __init__(self, log_dir, screen="1280x1024"):
        super().__init__(log_dir, screen, scale=1)
        self.x_env = None

    def _start_display(self):
        Session._start_display(self)
        self.x_env = dict(self.env)
        width, height = self.screen.split("x")
        socket = "wayland-feld"
        self.spawn("weston", ["weston", "--backend=x11-backend.so", "--use-pixman",
                              f"--width={width}", f"--height={height}", f"--socket={socket}",
                              "--no-config", "--idle-time=0"])
        path = os.path.join(self.tmp, socket)
        wait_for(lambda: os.path.exists(path), 20, "weston's socket")
        del self.env["DISPLAY"]
        self.display = socket
        self.env.update({"WAYLAND_DISPLAY": socket, "QT_QPA_PLATFORM": "wayland"})
        # With no X window manager the keys go to the window under the pointer: Weston's.
        self.xdotool("mousemove", int(width) // 2, 2)

    def xdotool(self, *args):
        return self.run(["xdotool", *[str(a) for a in args]], env=self.x_env)
