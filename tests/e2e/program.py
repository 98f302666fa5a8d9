"""The built program running in a Session, seen through the accessibility bus and driven with
real X input (xdotool), as a screen-reader user would meet it."""

import os
import shutil
import subprocess
import time

import pyatspi
from gi.repository import GLib

from xsession import SessionError, wait_for

CAPTION = "Feldoperationen"


def wait_until(predicate, timeout=10.0, what="a condition", interval=0.02):
    return wait_for(predicate, timeout, what, interval)


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def text_of(node):
    return node.queryText().getText(0, -1)


def value_of(node):
    return node.queryValue().currentValue


def states(node):
    return set(node.getState().getStates())


class FocusWatch:
    """Records every accessible that gets the keyboard focus, as (role name, accessible name),
    while it is open. Popup menus are seen this way only: Qt does not list them among the
    application's children. Events arrive while pump() or wait_for_next() runs."""

    def __init__(self):
        self.focused = []

    def __enter__(self):
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused")
        return self

    def __exit__(self, *_):
        pyatspi.Registry.deregisterEventListener(self._on_focus, "object:state-changed:focused")

    def _on_focus(self, event):
        if event.detail1 != 1:
            return
        try:
            self.focused.append((event.source.getRoleName(), event.source.name))
        except Exception:  # an accessible that went away before we read it
            pass

    def pump(self, seconds=0.0):
        """Delivers the events that have arrived, for at least `seconds`."""
        context = GLib.MainContext.default()
        deadline = time.monotonic() + seconds
        while True:
            while context.iteration(False):
                pass
            if time.monotonic() >= deadline:
                return
            time.sleep(0.01)

    def wait_for_next(self, timeout=5.0):
        """The next accessible to get the focus."""
        seen = len(self.focused)

        def arrived():
            self.pump()
            return len(self.focused) > seen

        wait_until(arrived, timeout, "an accessible to get the focus")
        return self.focused[seen]


class Program:
    """One run of the program. start() returns once its window is up, active and readable."""

    ITEM_VIEWS = (pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE)

    def __init__(self, session, executable, accessible=True, name="feldoperationen", env=None,
                 args=()):
        self.session = session
        self.executable = executable
        self.args = list(args)  # the program's command line after its name
        self.accessible = accessible
        self.name = name
        self.env = dict(env or {})  # added to the session's environment for this run
        self.process = None
        self.window_id = None
        self.app = None
        self.window = None
        self.touched = False  # set by every input sent to the window
        self.start_seconds = 20  # for each step of the start: longer under valgrind

    # -- life cycle ---------------------------------------------------------------------------

    def start(self):
        env = dict(self.env)
        if self.accessible:
            env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.process = self.session.spawn(self.name, [self.executable] + self.args, env=env)
        # On Wayland no client sees another's windows or gives them the focus: the window is
        # found on the accessibility bus alone, and the compositor decides what is active.
        on_x = self.session.SESSION_TYPE == "x11"
        if on_x:
            self.window_id = wait_until(self._find_window, self.start_seconds,
                                        "the program's window")
            self.session.xdotool("windowactivate", "--sync", self.window_id)
        if self.accessible:
            self.app = wait_until(self._find_application, self.start_seconds,
                                  "the program on the accessibility bus")
            self.window = wait_until(self._find_frame, self.start_seconds,
                                     "the window in the accessible tree")
            if on_x:
                wait_until(lambda: pyatspi.STATE_ACTIVE in states(self.window), 10,
                           "the window to become active")
        return self

    def _check_running(self):
        if self.process.poll() is not None:
            raise SessionError(f"the program ended early with status {self.process.returncode}")

    def _find_window(self):
        self._check_running()
        found = self.session.run(["xdotool", "search", "--onlyvisible", "--pid",
                                  str(self.process.pid), "--name", f"^{CAPTION}$"], check=False)
        ids = found.split()
        return ids[0] if len(ids) == 1 else None

    def applications(self):
        """The applications on the accessibility bus that are this process."""
        found = []
        for app in pyatspi.Registry.getDesktop(0):
            try:
                if app is not None and app.get_process_id() == self.process.pid:
                    found.append(app)
            except Exception:  # an application that went away while we looked
                continue
        return found

    def _find_application(self):
        """The application that holds the window, also where the process has more than one
        (the tests of the start state count them)."""
        self._check_running()
        for app in self.applications():
            if self._frame_of(app) is not None:
                return app
        return None

    def _find_frame(self):
        return self._frame_of(self.app)

    @staticmethod
    def _frame_of(app):
        try:
            for child in app:
                if child is not None and child.name == CAPTION:
                    return child
        except Exception:  # an application that went away while we looked
            pass
        return None

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=10.0):
        """The exit status once the program has ended by itself."""
        try:
            return self.process.wait(timeout)
        finally:
            if self.process.poll() is not None:
                self.session.forget(self.process)

    def stop(self):
        if self.process is not None:
            self.session.end(self.process)

    # -- the accessible tree ------------------------------------------------------------------

    def nodes(self, root=None):
        """Every accessible below root (the window), not descending into the list's lines and
        the table's cells."""
        root = root or self.window
        stack = [root]
        while stack:
            node = stack.pop()
            yield node
            if node.getRole() in self.ITEM_VIEWS:
                continue
            stack.extend(reversed([child for child in node if child is not None]))

    def find(self, role, name=None, description=None):
        matches = [node for node in self.nodes() if node.getRole() == role
                   and (name is None or node.name == name)
                   and (description is None or node.description == description)]
        if len(matches) != 1:
            raise AssertionError(f"expected one {pyatspi.Role(role)} named {name!r}"
                                 f" described {description!r}, found {len(matches)}")
        return matches[0]

    def error_box(self):
        """The program's message box, an alert or dialog among its windows, or None."""
        for child in self.app:
            if child is not None and child.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                return child
        return None

    def focused(self):
        """(role name, accessible name) of the control that has the keyboard focus."""
        hits = [node for node in self.nodes() if pyatspi.STATE_FOCUSED in states(node)]
        if len(hits) != 1:
            return None
        return hits[0].getRoleName(), hits[0].name

    # -- input --------------------------------------------------------------------------------

    def key(self, *keys):
        self.touched = True
        self.session.xdotool("key", "--delay", "20", *keys)

    def click(self, node, button=1):
        x, y, width, height = extents(node)
        self.click_at(x + width // 2, y + height // 2, button)

    def click_at(self, x, y, button=1):
        self.touched = True
        # No --sync: xdotool then waits for a motion that never comes when the pointer is
        # already there. The X server delivers the motion before the click either way.
        self.session.xdotool("mousemove", x, y, "click", button)

    def clipboard(self):
        """The clipboard's text as another program of the desktop pastes it: xclip on X11,
        wl-paste on Wayland."""
        if self.session.SESSION_TYPE == "x11":
            tool = ["xclip", "-o", "-selection", "clipboard"]
        else:
            tool = ["wl-paste", "--no-newline", "--type", "text/plain;charset=utf-8"]
        if shutil.which(tool[0]) is None:
            raise SessionError(f"{tool[0]} is not installed (scripts/install-deps.sh test)")
        return self.session.run(tool)

    # -- the X window -------------------------------------------------------------------------

    def client_origin(self):
        """Where the window's client area starts on the screen."""
        fields = self._window_info()
        return int(fields["Absolute upper-left X"]), int(fields["Absolute upper-left Y"])

    def client_size(self):
        fields = self._window_info()
        return int(fields["Width"]), int(fields["Height"])

    def _window_info(self):
        info = self.session.run(["xwininfo", "-id", self.window_id])
        fields = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
        return fields

    def frame_geometry(self):
        """The window's outer bounds on the screen, with the window manager's frame."""
        fields = self._window_info()
        x = int(fields["Absolute upper-left X"])
        y = int(fields["Absolute upper-left Y"])
        width, height = int(fields["Width"]), int(fields["Height"])
        left, right, top, bottom = self.frame_extents()
        return x - left, y - top, width + left + right, height + top + bottom

    def frame_extents(self):
        out = self.session.run(["xprop", "-id", self.window_id, "_NET_FRAME_EXTENTS"])
        numbers = out.split("=", 1)[1].split(",")
        return tuple(int(n) for n in numbers)

    def screenshot(self, path):
        x, y, width, height = self.frame_geometry()
        os.makedirs(os.path.dirname(path), exist_ok=True)
        self.session.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                          "+repage", path])

    def gui_thread_seconds(self):
        """Processor time the program's main thread, which runs every handler, has used."""
        with open(f"/proc/{self.process.pid}/schedstat") as schedstat:
            return int(schedstat.read().split()[0]) / 1e9

    def settle(self, quiet=0.2, timeout=30.0):
        """Waits until the main thread has done no work for `quiet` seconds."""
        self._watch(time.monotonic(), self.gui_thread_seconds(), quiet, timeout, None)

    def timed_click(self, x, y, quiet=0.3, timeout=60.0):
        """Clicks at (x, y) and measures what the click costs the main thread. Returns (seconds
        from the release of the mouse button to the end of the thread's work, processor seconds
        the thread used in that time)."""
        self.touched = True
        self.session.xdotool("mousemove", x, y)
        self.settle()
        self.session.xdotool("mousedown", 1)
        self.settle()
        started, base = time.monotonic(), self.gui_thread_seconds()
        release = subprocess.Popen(["xdotool", "mouseup", "1"], env=self.session.env,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        try:
            last_work, used = self._watch(started, base, quiet, timeout, release)
        finally:
            release.wait(10)
        if last_work is None:
            raise SessionError("the click made the program do nothing")
        return last_work - started, used - base

    def _watch(self, started, base, quiet, timeout, release):
        # Work is any step of 0.2 ms or more between two looks 2 ms apart.
        last_work, previous, last_change = None, base, started
        deadline = started + timeout
        while True:
            time.sleep(0.002)
            now, used = time.monotonic(), self.gui_thread_seconds()
            if used - previous >= 0.0002:
                last_work = last_change = now
            previous = used
            if now - last_change >= quiet and (release is None or release.poll() is not None):
                return last_work, used
            if now > deadline:
                raise SessionError("the program did not become idle")
