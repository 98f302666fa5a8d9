"""The program when its display goes away or it is told to stop. Each case runs in a process and
a private session (see xsession.py) of its own, so that each has its own X server to lose.

Usage: test_lost_display.py <program> [<artifacts folder>]
Prints one line per case and, last, "N passed, N failed". Exits 0 only when all passed.

Losing the X server ends the program with Qt's message and status 1, also while a screen
reader has read its window over the accessibility bus; SIGTERM, SIGINT and SIGHUP end it at
once, by that signal.
"""

import os
import signal
import subprocess
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import runner  # noqa: E402
from xsession import Session  # noqa: E402

# name: (accessibility bridge on and the window read through it, what ends the program)
CASES = {
    "display killed, window read over the accessibility bus": (True, "display"),
    "display killed, accessibility off": (False, "display"),
    "SIGTERM": (True, signal.SIGTERM),
    "SIGINT": (True, signal.SIGINT),
    "SIGHUP": (True, signal.SIGHUP),
}

# What a sanitizer or the C++ runtime prints when the program dies badly; the address
# sanitizer ends a crashed program with status 1 too. A leak report is no such sign: ending
# through Qt's exit(1) leaves Qt standing, and with it what Qt's font code holds.
CRASH_SIGNS = ("DEADLYSIGNAL", "ERROR: AddressSanitizer", "SEGV", "runtime error:",
               "terminate called")


def run_case(executable, log_dir, accessible, ending):
    session = Session(log_dir)
    session.start()
    try:
        # pyatspi connects to the session's bus when first imported.
        for key in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            os.environ[key] = session.env[key]
        import program

        run = program.Program(session, executable, accessible=accessible).start()
        if accessible:
            sum(1 for _ in run.nodes())  # what a screen reader does on meeting the window
        if ending == "display":
            session.kill_display()
        else:
            run.process.send_signal(ending)
        try:
            status = run.wait_exit(10)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within 10 s") from None
        with open(os.path.join(log_dir, f"{run.name}.log"), errors="replace") as log:
            output = log.read()
        if ending == "display":
            expected = 1
            if "X11 connection broke" not in output:
                raise AssertionError(f"no message about the lost display; output:\n{output}")
        else:
            expected = -ending
        if status != expected:
            raise AssertionError(f"exit status {status}, expected {expected}; output:\n{output}")
        if any(sign in output for sign in CRASH_SIGNS):
            raise AssertionError(f"the program crashed on the way out; output:\n{output}")
    finally:
        session.stop()
    left = session.marked_processes()
    if left:
        raise AssertionError(f"processes left behind: {left}")


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    if len(argv) > 3:  # one case, in this process
        name = argv[3]
        accessible, ending = CASES[name]
        log_dir = os.path.join(artifacts, "lost-display-logs", str(list(CASES).index(name)))
        try:
            run_case(executable, log_dir, accessible, ending)
        except Exception:
            traceback.print_exc(file=sys.stdout)
            return 1
        return 0
    passed = failed = 0
    for name in CASES:
        started = time.monotonic()
        try:
            done = subprocess.run([sys.executable, os.path.abspath(__file__), executable,
                                   artifacts, name], capture_output=True, timeout=90)
            output = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
            ok = done.returncode == 0
        except subprocess.TimeoutExpired:
            output, ok = "the case did not end within 90 s\n", False
        passed, failed = (passed + 1, failed) if ok else (passed, failed + 1)
        print(f"{'PASS' if ok else 'FAIL'} {name} ({time.monotonic() - started:.1f} s)")
        if not ok:
            print(output, end="")
        sys.stdout.flush()
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
