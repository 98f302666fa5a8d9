"""The program on displays other than the standard X screen, one case a run, each in a private
session of its own: X screens of 1280x1024, 1024x768 and 800x600, on which the window has to fit,
a Wayland session (headless Weston) at scale 1 and 2, where the program runs natively, and a
Wayland session with a keyboard (Weston fed by X input), where the program copies to the
Wayland clipboard.

Usage: test_displays.py <program> <artifacts folder> <case>
Cases: screen-1280x1024, screen-1024x768, screen-800x600, wayland-scale1, wayland-scale2,
wayland-clipboard.
Prints one line for the case and, last, "N passed, N failed". Exits 0 only when it passed.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from test_e2e import TAB_ORDER, check, check_equal  # noqa: E402
import runner  # noqa: E402
import suite  # noqa: E402
from xsession import KeyboardWaylandSession, Session, WaylandSession  # noqa: E402

# Imported once the session's buses exist: pyatspi connects when first imported.
pyatspi = None
program = None

# The window's outer bounds as designed, and its client area inside the design's frame of
# 8-pixel borders and a 30-pixel caption bar.
DESIGN_ORIGIN = (243, 205)
DESIGN_SIZE = (953, 578)
CLIENT_SIZE = (953 - 16, 578 - 38)

# Where the window's outer top-left corner goes on each X screen: the design position where the
# window fits, moved just enough where it sticks out, the left edge where it is wider than the
# screen.
ORIGIN_ON_SCREEN = {
    "1280x1024": DESIGN_ORIGIN,
    "1024x768": (1024 - 953, 768 - 578),
    "800x600": (0, 600 - 578),
}

NAMED_ROLES = None  # filled in with pyatspi's roles


def showing(node):
    return pyatspi.STATE_SHOWING in program.states(node)


def named_controls(run):
    """(role name, accessible name) of every control a user operates."""
    return [(node.getRoleName(), node.name) for node in run.nodes()
            if node.getRole() in NAMED_ROLES and showing(node)]


def check_controls_named(run):
    controls = named_controls(run)
    unnamed = [role for role, name in controls if not name.strip()]
    check(not unnamed, f"controls without an accessible name: {unnamed}")
    missing = [stop for stop in TAB_ORDER if stop not in controls]
    check(not missing, f"controls not found by role and name: {missing}")


def client_area_bars(run):
    """The scroll bars of the window's client area, as far as they are shown."""
    own = {name for role, name in TAB_ORDER if role == "scroll bar"}
    return [bar for bar in run.nodes() if bar.getRole() == pyatspi.ROLE_SCROLL_BAR
            and bar.name not in own and showing(bar) and program.extents(bar)[2] > 0]


def inside(box, width, height):
    x, y, w, h = box
    return x >= 0 and y >= 0 and x + w <= width and y + h <= height


def case_screen(suite, screen):
    width, height = (int(n) for n in screen.split("x"))
    run = suite.start_program()
    frame = run.frame_geometry()
    client = run.client_size()
    suite.note(f"screen {screen}: window frame {frame}, client area {client}")
    check_equal(frame[:2], ORIGIN_ON_SCREEN[screen], "the window's outer top-left corner")
    check(inside(frame, width, height), f"the window {frame} leaves the screen {screen}")
    fits = DESIGN_SIZE[0] <= width and DESIGN_SIZE[1] <= height
    if fits:
        check_equal(client, CLIENT_SIZE, "client area")
        check_equal(client_area_bars(run), [], "scroll bars of the client area")
        off = [f"{node.getRoleName()} {node.name!r}" for node in run.nodes()
               if node.getRole() in NAMED_ROLES and showing(node)
               and not inside(program.extents(node), width, height)]
        check(not off, f"controls off the screen: {off}")
    else:
        check_equal(client[0], width - 16, "client area width, the screen's less the frame")
        bars = program.wait_until(lambda: client_area_bars(run), 5,
                                  "the client area's scroll bars")
        widths = [program.extents(bar)[2:] for bar in bars]
        check(any(w > h for w, h in widths), f"no horizontal scroll bar among {widths}")
    # "Schließen" is reached with Tab, also where it starts out of view, and closes the window
    # when clicked where it then is.
    close = run.find(pyatspi.ROLE_PUSH_BUTTON, "Schließen")
    for _ in range(len(TAB_ORDER) + 1):
        if run.focused() == ("push button", "Schließen"):
            break
        run.key("Tab")
        run.settle()
    check_equal(run.focused(), ("push button", "Schließen"), "focus after Tab")
    box = program.extents(close)
    check(inside(box, width, height), f"Schließen at {box} is off the screen {screen}")
    run.click(close)
    check_equal(run.wait_exit(10), 0, "exit status after a click on Schließen")


def case_wayland(suite, scale):
    run = suite.start_program()
    with open(f"/proc/{run.process.pid}/maps") as maps:
        check("libqwayland" in maps.read(), "the program has not loaded Qt's Wayland plugin")
    check_controls_named(run)
    button = run.find(pyatspi.ROLE_PUSH_BUTTON, "Zufallszahlen")
    press(button)
    table = run.find(pyatspi.ROLE_TABLE, "Position und Wert").queryTable()
    lines = run.find(pyatspi.ROLE_LIST, "Feldelemente").queryTable()
    program.wait_until(lambda: lines.nRows == 10, 10, "ten lines after the fill")
    values = [lines.getAccessibleAt(i, 0).name for i in range(10)]
    check(all(-10 <= int(v) <= 10 for v in values), f"values out of -10..10: {values}")
    rows = [(table.getAccessibleAt(r, 0).name, table.getAccessibleAt(r, 1).name)
            for r in range(11)]
    check_equal(rows, [(str(r + 1), values[r]) for r in range(10)] + [("", "")],
                "table rows 0 to 10")
    press(run.find(pyatspi.ROLE_PUSH_BUTTON, "Schließen"))
    check_equal(run.wait_exit(10), 0, "exit status after Schließen")
    with open(os.path.join(suite.session.log_dir, f"{run.name}.log"), errors="replace") as log:
        output = log.read()
    check_equal(output, "", f"the program's output on Wayland at scale {scale}")


# (keys from the count bar after a fill of 10, the control they end on, the clipboard then
# from the ten values and the ten table rows "position<TAB>value")
CLIPBOARD_STEPS = [
    ("Tab " * 7 + "End ctrl+c", TAB_ORDER[7], lambda values, rows: values[9]),
    ("Tab " * 7 + "End Menu Down Return", TAB_ORDER[7], lambda values, rows: "\n".join(values)),
    ("Tab " * 12 + "shift+Down shift+Right ctrl+c", TAB_ORDER[12],
     lambda values, rows: "\n".join(rows[:2])),
    ("Tab " * 12 + "shift+F10 Down Return", TAB_ORDER[12],
     lambda values, rows: "\n".join(["Position\tWert"] + rows)),
]


def case_wayland_clipboard(suite, _):
    """Real keys through the compositor: Ctrl+C and the context menus of the list and the table,
    read back with wl-paste as another Wayland program pastes it. Weston gives the keyboard to
    wl-paste for the paste and does not hand it back, so every step has a program of its own."""
    for keys, focus, expected in CLIPBOARD_STEPS:
        run = suite.start_program()
        with open(f"/proc/{run.process.pid}/maps") as maps:
            check("libqwayland" in maps.read(), "the program has not loaded Qt's Wayland plugin")
        lines = run.find(pyatspi.ROLE_LIST, "Feldelemente").queryTable()
        table = run.find(pyatspi.ROLE_TABLE, "Position und Wert").queryTable()
        program.wait_until(lambda: run.focused() == TAB_ORDER[0], 10, "the focus on the count bar")
        run.key("Return")
        program.wait_until(lambda: lines.nRows == 10, 10, "ten lines after the fill")
        values = [lines.getAccessibleAt(i, 0).name for i in range(10)]
        rows = [f"{table.getAccessibleAt(r, 0).name}\t{table.getAccessibleAt(r, 1).name}"
                for r in range(10)]
        run.key(*keys.split())
        run.settle()
        check_equal(run.focused(), focus, f"focus after {keys!r}")
        check_equal(run.clipboard(), expected(values, rows), f"the clipboard after {keys!r}")
        press(run.find(pyatspi.ROLE_PUSH_BUTTON, "Schließen"))
        check_equal(run.wait_exit(10), 0, "exit status after Schließen")


def press(node):
    """Runs the accessible action a screen reader uses to click a button."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    wanted = [i for i, name in enumerate(names) if name.lower() in ("press", "click")]
    check(wanted, f"{node.name!r} offers no press action, only {names}")
    check(action.doAction(wanted[0]), f"the press action of {node.name!r} failed")


CASES = {
    "screen-1280x1024": (lambda log: Session(log, "1280x1024"), case_screen, "1280x1024"),
    "screen-1024x768": (lambda log: Session(log, "1024x768"), case_screen, "1024x768"),
    "screen-800x600": (lambda log: Session(log, "800x600"), case_screen, "800x600"),
    "wayland-scale1": (lambda log: WaylandSession(log, scale=1), case_wayland, 1),
    "wayland-scale2": (lambda log: WaylandSession(log, scale=2), case_wayland, 2),
    "wayland-clipboard": (KeyboardWaylandSession, case_wayland_clipboard, None),
}

# A case takes a few seconds; past this it stops itself, cleaning up, before CTest's timeout.
DEADLINE_SECONDS = 100


class Suite(suite.Suite):
    def __init__(self, executable, session):
        super().__init__(executable, session=session)


def main(argv):
    if len(argv) != 4 or argv[3] not in CASES:
        print(__doc__)
        return 2
    executable = os.path.abspath(argv[1])
    name = argv[3]
    make_session, case, parameter = CASES[name]
    suite = Suite(executable, make_session(os.path.join(os.path.abspath(argv[2]),
                                                        f"e2e-logs-{name}")))

    def cases(atspi_module, program_module):
        global pyatspi, program, NAMED_ROLES
        pyatspi, program = atspi_module, program_module
        NAMED_ROLES = {pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_SCROLL_BAR,
                       pyatspi.ROLE_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE}
        return [(name, lambda: case(suite, parameter))]

    return runner.run(suite.session, DEADLINE_SECONDS, cases, suite.stop, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
