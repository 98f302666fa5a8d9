"""A fill of 10000 elements copied with "Alle kopieren" and pasted with one Ctrl+V into a real
spreadsheet: LibreOffice Calc or Gnumeric, in German, in the program's own X session; and the
table of the growth example (feldoperationen-wachstum) copied with Ctrl+A, Ctrl+C into either. The
spreadsheet saves its document with Ctrl+S, and the cells are read back from the saved file and
compared with every value the program shows; no window other than the program's and the
document's may open on the way (an import dialog would).

Usage: test_spreadsheets.py <program> <artifacts folder> <case>
Cases: calc-list, calc-table, gnumeric-list, gnumeric-table, calc-wachstum, gnumeric-wachstum
(these two with the growth example as the program).
Prints one line for the case and, last, "N passed, N failed". Exits 0 only when it passed.
"""

import gzip
import os
import shutil
import sys
import time
import xml.etree.ElementTree as ET
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from orca_harness import german_locale  # noqa: E402
from test_e2e import TAB_ORDER, check, check_equal, focus_by_tab  # noqa: E402
import runner  # noqa: E402
import suite  # noqa: E402
from xsession import Session, SessionError, wait_for  # noqa: E402

# Imported once the session's buses exist: pyatspi connects when first imported.
pyatspi = None
program = None

COUNT = 10000
CAPTION = "Feldoperationen"

ODF_TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
ODF_OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"

# LibreOffice in a private profile: no tip of the day, no first-start wizard, no recovery of
# documents of an earlier run.
LIBREOFFICE_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Recovery/RecoveryInfo"><prop oor:name="Enabled" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
"""


class Calc:
    TOOL = "soffice"
    SUFFIX = ".ods"

    def __init__(self, session, folder):
        self.session = session
        self.profile = os.path.join(folder, "libreoffice")
        os.makedirs(os.path.join(self.profile, "user"))
        with open(os.path.join(self.profile, "user", "registrymodifications.xcu"), "w") as out:
            out.write(LIBREOFFICE_SETTINGS)

    def argv(self, *args):
        return ["soffice", "-env:UserInstallation=file://" + self.profile, "--norestore",
                "--nologo", *args]

    def blank_document(self, path):
        """An empty spreadsheet, converted from an empty CSV file by Calc itself."""
        folder = os.path.dirname(path)
        source = os.path.join(folder, "empty.csv")
        open(source, "w").close()
        self.session.run(self.argv("--headless", "--convert-to", "ods", "--outdir", folder,
                                   source), timeout=120)
        os.rename(os.path.join(folder, "empty.ods"), path)

    def open_argv(self, path):
        return self.argv("--calc", path)

    @staticmethod
    def cells(path):
        """Rows of (type, value) from the document's first sheet: "float" or "string"."""
        root = ET.fromstring(zipfile.ZipFile(path).read("content.xml"))
        sheet = next(root.iter(f"{{{ODF_TABLE}}}table"))
        rows = []
        for row in sheet.iter(f"{{{ODF_TABLE}}}table-row"):
            cells = []
            for cell in row.findall(f"{{{ODF_TABLE}}}table-cell"):
                kind = cell.get(f"{{{ODF_OFFICE}}}value-type")
                value = cell.get(f"{{{ODF_OFFICE}}}value") or "".join(cell.itertext())
                repeated = int(cell.get(f"{{{ODF_TABLE}}}number-columns-repeated", "1"))
                cells += [(kind, value) if kind else None] * repeated
            while cells and cells[-1] is None:
                cells.pop()
            repeated = int(row.get(f"{{{ODF_TABLE}}}number-rows-repeated", "1"))
            rows += [cells] * repeated
        while rows and not rows[-1]:
            rows.pop()
        return rows


class Gnumeric:
    TOOL = "gnumeric"
    SUFFIX = ".gnumeric"
    TYPES = {"40": "float", "60": "string"}

    def __init__(self, session, folder):
        self.session = session

    def blank_document(self, path):
        source = os.path.join(os.path.dirname(path), "empty.csv")
        open(source, "w").close()
        self.session.run(["ssconvert", source, path], timeout=60)

    @staticmethod
    def open_argv(path):
        return ["gnumeric", "--no-splash", path]

    @classmethod
    def cells(cls, path):
        root = ET.fromstring(gzip.open(path).read())
        found = {}
        for cell in root.iter():
            if cell.tag.endswith("}Cell"):
                found[(int(cell.get("Row")), int(cell.get("Col")))] = (
                    cls.TYPES.get(cell.get("ValueType"), cell.get("ValueType")), cell.text)
        if not found:
            return []
        rows = [[] for _ in range(max(row for row, _ in found) + 1)]
        for (row, col), cell in sorted(found.items()):
            rows[row] += [None] * (col - len(rows[row])) + [cell]
        return rows


SPREADSHEETS = {"calc": Calc, "gnumeric": Gnumeric}


def visible_windows(session):
    names = []
    for window in session.run(["xdotool", "search", "--onlyvisible", "--name", "."],
                              check=False).split():
        names.append(session.run(["xdotool", "getwindowname", window], check=False).strip())
    return names


def processor_ticks(root):
    """Processor time used so far by a process and all its descendants, in clock ticks."""
    parents, ticks = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        ticks[int(entry)] = int(fields[11]) + int(fields[12])
    total = 0
    for pid in ticks:
        ancestor = pid
        while ancestor not in (root, 0, 1) and ancestor in parents:
            ancestor = parents[ancestor]
        if ancestor == root:
            total += ticks[pid]
    return total


def wait_idle(process, quiet=1.0, timeout=60):
    """Waits until a process and its children have used no processor time for `quiet` seconds:
    a spreadsheet shows its window before it has loaded the document and takes keys."""
    last = [processor_ticks(process.pid), time.monotonic()]

    def idle():
        now = processor_ticks(process.pid)
        if now != last[0]:
            last[:] = [now, time.monotonic()]
        return time.monotonic() - last[1] >= quiet

    wait_for(idle, timeout, "the spreadsheet to be idle", interval=0.2)


def fill_and_copy(run, view):
    """A random fill of 10000 in -10000..10000 by keys, then "Alle kopieren" from the view's
    menu by keys; returns the values the list shows."""
    focus_by_tab(run, TAB_ORDER[0])
    run.key("End")
    focus_by_tab(run, ("scroll bar", "Zahlennbereich absolut"))
    run.key("End", "Return")
    run.settle()
    lines = run.find(pyatspi.ROLE_LIST, "Feldelemente").queryTable()
    program.wait_until(lambda: lines.nRows == COUNT, 20, f"the fill to show {COUNT} lines")
    values = [lines.getAccessibleAt(i, 0).name for i in range(COUNT)]
    focus_by_tab(run, ("list", "Feldelemente") if view == "list" else ("table", "Position und Wert"))
    run.key("Menu", "a")
    run.settle()
    return values


def growth_and_copy(run):
    """The growth example's table after the fish button, copied with Ctrl+A, Ctrl+C by keys;
    returns its cells as a screen reader reads them, (type, value) as a spreadsheet keeps them:
    the function's name a string, counts and times ("12,345" in German) numbers."""
    run.click(run.find(pyatspi.ROLE_PUSH_BUTTON, "... und ab der Fisch!!!"))
    def placed():
        found = [node for node in run.nodes() if node.getRole() == pyatspi.ROLE_TABLE
                 and node.name == GROWTH_TABLE]
        return found[0] if found else None
    table = program.wait_until(placed, 120, "the growth table")
    run.settle(timeout=120)
    cells = table.queryTable()
    rows = [[cells.getAccessibleAt(r, c).name for c in range(cells.nColumns)]
            for r in range(cells.nRows)]
    focus_by_tab(run, ("table", GROWTH_TABLE))
    run.key("ctrl+a", "ctrl+c")
    run.settle()
    return [[("string", cell) if c == 0 else ("float", cell.replace(",", "."))
             for c, cell in enumerate(row)] for row in rows]


def same_cell(got, want):
    """Numbers compared as numbers: a spreadsheet keeps 0,010 as 0.01."""
    if got is None or want is None or got[0] != want[0] or got[0] != "float":
        return got == want
    return float(got[1]) == float(want[1])


def expected_cells(view, values):
    numbers = [("float", value) for value in values]
    if view == "list":
        return [[cell] for cell in numbers]
    rows = [[("float", str(position)), cell] for position, cell in enumerate(numbers, 1)]
    return [[("string", "Position"), ("string", "Wert")]] + rows


def case(suite, spreadsheet_name, view):
    session = suite.session
    kind = SPREADSHEETS[spreadsheet_name]
    if shutil.which(kind.TOOL) is None:
        raise SessionError(f"{kind.TOOL} is not installed (scripts/install-deps.sh test)")
    folder = os.path.join(session.tmp, "spreadsheet")
    os.makedirs(folder)
    spreadsheet = kind(session, folder)
    document = os.path.join(folder, "eingefuegt" + kind.SUFFIX)
    spreadsheet.blank_document(document)

    run = suite.start_program()
    if view == "wachstum":
        expected = growth_and_copy(run)
    else:
        values = fill_and_copy(run, view)
        check(any(v.startswith("-") for v in values), "no negative value among the random ones")
        expected = expected_cells(view, values)

    locale = german_locale(os.path.join(suite.artifacts, "locale"))
    process = session.spawn(spreadsheet_name, spreadsheet.open_argv(document), env=locale)
    document_name = os.path.basename(document)

    def document_window():
        found = session.run(["xdotool", "search", "--onlyvisible", "--name",
                             document_name.replace(".", r"\.")], check=False).split()
        return found[0] if found else None

    window = wait_for(document_window, 90, f"{spreadsheet_name}'s window")
    session.xdotool("windowactivate", "--sync", window)
    wait_idle(process)
    saved = os.path.getmtime(document)
    started = time.monotonic()
    # The paste runs before the save, which a dialog would hold up.
    session.xdotool("key", "--delay", "100", "ctrl+v", "ctrl+s")

    def others():
        return [name for name in visible_windows(session)
                if name != CAPTION and document_name not in name]

    try:
        wait_for(lambda: others() or os.path.getmtime(document) != saved, 90,
                 "the document to be saved")
    finally:
        session.run(["import", "-window", "root",
                     os.path.join(suite.log_dir, f"{spreadsheet_name}-{view}.png")], check=False)
    check_equal(others(), [], "windows opened besides the program's and the document's")
    suite.note(f"{spreadsheet_name}, {view}: pasted and saved after "
               f"{time.monotonic() - started:.1f} s")
    time.sleep(1)  # a save may write the file in more than one step
    wait_for(lambda: time.time() - os.path.getmtime(document) > 1, 10, "the save to end")
    cells = kind.cells(document)
    check_equal(len(cells), len(expected), "rows in the spreadsheet")
    wrong = [(row, got, want) for row, (got, want) in enumerate(zip(cells, expected))
             if len(got) != len(want) or not all(map(same_cell, got, want))]
    check(not wrong, f"{len(wrong)} rows differ, the first: {wrong[:3]}")


CASES = {f"{name}-{view}": (name, view) for name in SPREADSHEETS for view in ("list", "table")}
CASES.update({f"{name}-wachstum": (name, "wachstum") for name in SPREADSHEETS})
GROWTH_TABLE = "Kosten \u00fcber n"

# A case takes about half a minute; past this it stops itself, cleaning up, before CTest's
# timeout.
DEADLINE_SECONDS = 240


class Suite(suite.Suite):
    def __init__(self, executable, artifacts, session):
        super().__init__(executable, artifacts, session)
        self.log_dir = session.log_dir


def main(argv):
    if len(argv) != 4 or argv[3] not in CASES:
        print(__doc__)
        return 2
    executable = os.path.abspath(argv[1])
    artifacts = os.path.abspath(argv[2])
    name = argv[3]
    suite = Suite(executable, artifacts,
                  Session(os.path.join(artifacts, f"e2e-logs-paste-{name}")))

    def cases(atspi_module, program_module):
        global pyatspi, program
        pyatspi, program = atspi_module, program_module
        return [(name, lambda: case(suite, *CASES[name]))]

    return runner.run(suite.session, DEADLINE_SECONDS, cases, suite.stop, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
