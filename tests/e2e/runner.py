"""Runs real-window test cases in a private Session and reports them the way CTest reads them:
one PASS or FAIL line per case and, last, "N passed, N failed".

Whatever happens (a failing case, a broken set-up, SIGTERM from CTest, the run's own deadline),
the program under test and every process of the session are stopped, and processes left behind
count as a failure.
"""

import os
import signal
import sys
import time
import traceback

from xsession import SessionError, chosen_desktop

ENDING_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class Aborted(BaseException):
    """Raised by a signal; not an Exception, so that no case catches it."""


def _abort(signum, _frame):
    raise Aborted(signal.Signals(signum).name)


def paths(argv):
    """The program under test (argv[1]) and the artifacts folder (argv[2], else FELD_ARTIFACTS,
    else ./artifacts), as absolute paths. A run on another desktop than the bare session has a
    folder of its own in there, so that runs on several desktops side by side keep their logs
    apart."""
    artifacts = argv[2] if len(argv) > 2 else os.environ.get("FELD_ARTIFACTS", "artifacts")
    desktop = chosen_desktop()
    if desktop.name != "bare":
        artifacts = os.path.join(artifacts, "desktop-" + desktop.name)
    return os.path.abspath(argv[1]), os.path.abspath(artifacts)


def run(session, deadline, cases, cleanup=None, figures=()):
    """Starts the session, then runs the cases that cases(pyatspi, program) returns as
    (name, callable) pairs; pyatspi is imported only once the session's buses exist, because it
    connects when first imported. cleanup runs before the session stops; figures, a list the
    cases may append to, is printed after the cases. Returns the exit status."""
    passed = failed = 0
    started = time.monotonic()
    for signum in ENDING_SIGNALS + (signal.SIGALRM,):
        signal.signal(signum, _abort)
    signal.alarm(deadline)
    try:
        session.start()
        print(f"desktop {session.desktop.name}")
        for key in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if key in session.env:
                os.environ[key] = session.env[key]
        import pyatspi
        import program
        for name, case in cases(pyatspi, program):
            case_started = time.monotonic()
            try:
                case()
            except Exception:
                failed += 1
                print(f"FAIL {name} ({time.monotonic() - case_started:.1f} s)")
                traceback.print_exc(file=sys.stdout)
            else:
                passed += 1
                print(f"PASS {name} ({time.monotonic() - case_started:.1f} s)")
            sys.stdout.flush()
    except (SessionError, ImportError):
        failed += 1
        print("FAIL set-up (scripts/install-deps.sh test installs the tools)")
        traceback.print_exc(file=sys.stdout)
    except Aborted as reason:
        failed += 1
        print(f"FAIL run stopped by {reason} after {time.monotonic() - started:.1f} s")
    finally:
        signal.alarm(0)
        for signum in ENDING_SIGNALS:
            signal.signal(signum, signal.SIG_IGN)
        try:
            if cleanup is not None:
                cleanup()
        finally:
            session.stop()
        left = session.marked_processes()
        if left:
            failed += 1
            print(f"FAIL processes left behind: {left}")
    for figure in figures:
        print(figure)
    print(f"run took {time.monotonic() - started:.1f} s")
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1
