"""A fuzzer on the accessibility bus: seeded raw D-Bus calls to every object the program exposes,
as any other program on the bus can send them, interleaved with real X input that changes the
accessible tree; and a peer that floods the program's bus name while it starts, three times.

The fuzzer walks the objects through Accessible.GetChildren and, for list lines and grid cells,
through Table.GetAccessibleAt. Each call goes to one of them (or to a made-up path, or to a line
or cell gone since the last fill), over an interface the object claims or one it does not, a
method that interface declares or a name nobody declares, with the right signature, one argument
short or over, or wrong types, and values at the edges: INT32_MIN/MAX, -1, 0, NaN, infinities,
offsets far past the end, empty and 1 MB strings. Most calls follow a seeded plan that gives
every kind of object every method of every interface, every property read and written and an
undeclared member of each interface, in a seeded order. Every few hundred calls a fill button is
clicked or the element count moved with the count scroll bar's keys. After each call the program
answers a read of the window's name, and no read-only control changed: Edit1
and Edit2 show their bars, the list and the grid hold what the last fill put there, the status
panels stand.

Usage: test_fuzz.py <program> [<artifacts folder> [placed] [<case name part: flood, seeded> ...]]
With placed, each program started has its fish button clicked and its run waited for first, so
that the calls reach the controls its function placed on the Ausgabeseite.
       test_fuzz.py <program> <artifacts folder> replay '<call>'
FELD_FUZZ_SECONDS sets how long the calls go on (60 by default), FELD_FUZZ_SEED the seed (a new
one each run, printed), FELD_FUZZ_CALLS stops after that many calls, FELD_FUZZ_KEEP_GOING=1
restarts the program after a fault and goes on, to collect every fault of a long run. A fault
is printed with the call, a line that replays that call alone on a fresh program, and one that
replays the run up to it. Prints "N passed, N failed" last; exits 0 only when all passed.
"""

import json
import math
import os
import random
import shlex
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import runner  # noqa: E402
import suite  # noqa: E402
from xsession import Session, SessionError  # noqa: E402

# Filled in once the session's buses exist: pyatspi (which program imports) connects when first
# imported, and atspi_peer asks the session bus where the accessibility bus is.
program = atspi_peer = GLib = None

INT_MIN, INT_MAX = -(2**31), 2**31 - 1
UINT_MAX = 2**32 - 1
# A call, or the read of the window's name after it, not answered within this time counts as
# hanging. It bounds no figure: the slowest calls are noted beside the results.
CALL_SECONDS = 10.0
# Real X input after this many calls.
CALLS_BETWEEN_INPUTS = 300
PROPERTIES = "org.freedesktop.DBus.Properties"
ACCESSIBLE = "org.a11y.atspi.Accessible"
ATSPI = "org.a11y.atspi."
MATCH_RULE = "(aiia{ss}iaiiasib)"
FISH = "... und ab der Fisch!!!"

# Every AT-SPI interface with the methods it declares (name: in-signature) and its properties
# (name: type), and the D-Bus interfaces every object answers.
INTERFACES = {
    ATSPI + "Accessible": (
        {"GetChildAtIndex": "i", "GetChildren": "", "GetIndexInParent": "",
         "GetRelationSet": "", "GetRole": "", "GetRoleName": "", "GetLocalizedRoleName": "",
         "GetState": "", "GetAttributes": "", "GetApplication": "", "GetInterfaces": ""},
        {"Name": "s", "Description": "s", "Parent": "(so)", "ChildCount": "i", "Locale": "s",
         "AccessibleId": "s", "HelpText": "s"}),
    ATSPI + "Application": (
        {"GetLocale": "u", "RegisterEventListener": "s", "DeregisterEventListener": "s",
         "GetApplicationBusAddress": ""},
        {"ToolkitName": "s", "Version": "s", "AtspiVersion": "s", "Id": "i"}),
    ATSPI + "Socket": ({"Embed": "(so)", "Unembed": "(so)"}, {}),
    ATSPI + "Component": (
        {"Contains": "iiu", "GetAccessibleAtPoint": "iiu", "GetExtents": "u",
         "GetPosition": "u", "GetSize": "", "GetLayer": "", "GetMDIZOrder": "",
         "GrabFocus": "", "GetAlpha": "", "SetExtents": "iiiiu", "SetPosition": "iiu",
         "SetSize": "ii", "ScrollTo": "u", "ScrollToPoint": "uii"},
        {}),
    ATSPI + "Action": (
        {"GetDescription": "i", "GetName": "i", "GetLocalizedName": "i", "GetKeyBinding": "i",
         "GetActions": "", "DoAction": "i"},
        {"NActions": "i"}),
    ATSPI + "Text": (
        {"GetStringAtOffset": "iu", "GetText": "ii", "SetCaretOffset": "i",
         "GetTextBeforeOffset": "iu", "GetTextAtOffset": "iu", "GetTextAfterOffset": "iu",
         "GetCharacterAtOffset": "i", "GetAttributeValue": "is", "GetAttributes": "i",
         "GetDefaultAttributes": "", "GetCharacterExtents": "iu", "GetOffsetAtPoint": "iiu",
         "GetNSelections": "", "GetSelection": "i", "AddSelection": "ii",
         "RemoveSelection": "i", "SetSelection": "iii", "GetRangeExtents": "iiu",
         "GetBoundedRanges": "iiiiuuu", "GetAttributeRun": "ib", "GetDefaultAttributeSet": "",
         "ScrollSubstringTo": "iiu", "ScrollSubstringToPoint": "iiuii"},
        {"CharacterCount": "i", "CaretOffset": "i"}),
    ATSPI + "EditableText": (
        {"SetTextContents": "s", "InsertText": "isi", "CopyText": "ii", "CutText": "ii",
         "DeleteText": "ii", "PasteText": "i"},
        {}),
    ATSPI + "Value": (
        {"SetCurrentValue": "d"},
        {"MinimumValue": "d", "MaximumValue": "d", "MinimumIncrement": "d",
         "CurrentValue": "d", "Text": "s"}),
    ATSPI + "Table": (
        {"GetAccessibleAt": "ii", "GetIndexAt": "ii", "GetRowAtIndex": "i",
         "GetColumnAtIndex": "i", "GetRowDescription": "i", "GetColumnDescription": "i",
         "GetRowExtentAt": "ii", "GetColumnExtentAt": "ii", "GetRowHeader": "i",
         "GetColumnHeader": "i", "GetSelectedRows": "", "GetSelectedColumns": "",
         "IsRowSelected": "i", "IsColumnSelected": "i", "IsSelected": "ii",
         "AddRowSelection": "i", "AddColumnSelection": "i", "RemoveRowSelection": "i",
         "RemoveColumnSelection": "i", "GetRowColumnExtentsAtIndex": "i"},
        {"NRows": "i", "NColumns": "i", "Caption": "(so)", "Summary": "(so)",
         "NSelectedRows": "i", "NSelectedColumns": "i"}),
    ATSPI + "TableCell": (
        {"GetRowHeaderCells": "", "GetColumnHeaderCells": "", "GetRowColumnSpan": ""},
        {"ColumnSpan": "i", "Position": "(ii)", "RowSpan": "i", "Table": "(so)"}),
    ATSPI + "Selection": (
        {"GetSelectedChild": "i", "SelectChild": "i", "DeselectSelectedChild": "i",
         "IsChildSelected": "i", "SelectAll": "", "ClearSelection": "", "DeselectChild": "i"},
        {"NSelectedChildren": "i"}),
    ATSPI + "Image": (
        {"GetImageExtents": "u", "GetImagePosition": "u", "GetImageSize": ""},
        {"ImageDescription": "s", "ImageLocale": "s"}),
    ATSPI + "Document": (
        {"GetLocale": "", "GetAttributeValue": "s", "GetAttributes": ""},
        {"CurrentPageNumber": "i", "PageCount": "i"}),
    ATSPI + "Hypertext": ({"GetNLinks": "", "GetLink": "i", "GetLinkIndex": "i"}, {}),
    ATSPI + "Hyperlink": (
        {"GetObject": "i", "GetURI": "i", "IsValid": ""},
        {"NAnchors": "n", "StartIndex": "i", "EndIndex": "i"}),
    ATSPI + "Collection": (
        {"GetMatches": MATCH_RULE + "uib", "GetMatchesTo": "o" + MATCH_RULE + "uubib",
         "GetMatchesFrom": "o" + MATCH_RULE + "uuib", "GetActiveDescendant": ""},
        {}),
    "org.freedesktop.DBus.Introspectable": ({"Introspect": ""}, {}),
    "org.freedesktop.DBus.Peer": ({"Ping": "", "GetMachineId": ""}, {}),
    PROPERTIES: ({"Get": "ss", "Set": "ssv", "GetAll": "s"}, {}),
}
WRITABLE = {(ATSPI + "Value", "CurrentValue"), (ATSPI + "Application", "Id")}
INVENTED_MEMBERS = ["_", "X", "Get", "Set", "GetAllX", "get", "Introspect", "Ping", "DoAction",
                    "GetChildAtIndex", "GetNothing", "a" * 255]
INVENTED_INTERFACES = [ATSPI + "Nothing", "org.freedesktop.DBus.Nothing", "x.y", None]
# Paths no walk finds: ids that were never given out, the root's inside, the null object.
MADE_UP_PATHS = ["/org/a11y/atspi/accessible/0", "/org/a11y/atspi/accessible/1",
                 "/org/a11y/atspi/accessible/4294967295", "/org/a11y/atspi/accessible/root/1",
                 "/org/a11y/atspi/accessible", "/org/a11y/atspi", "/", "/org/a11y/atspi/null"]
BASIC_TYPES = "ybnqiuxtds" + "og"
FILL_BUTTONS = ["Zufallszahlen", "Aufsteigend", "Absteigend", "Alle gleich"]
# Where a function has placed its output first (placed): the buttons that move the replay of the
# bars, which the list and the table follow, and the fish button, which runs the function again;
# like a fill, each sets what the read-only controls show from then on.
REPLAY_BUTTONS = ["Zum Anfang (Pos1)", "Einen Schritt zur\u00fcck (Pfeil links)",
                  "Abspielen (Leertaste)", "Anhalten (Leertaste)",
                  "Einen Schritt vor (Pfeil rechts)", "Zum Ende (Ende)", "Langsamer (Minus)",
                  "Schneller (Plus)", FISH]
CLOSE_BUTTON = "Schließen"
COUNT_KEYS = ["Home", "End", "Prior", "Next", "Left", "Right", "Up", "Down"]
# Role names of the objects whose children are lines or cells, walked through Table.
ITEM_VIEWS = ("list", "table")


class Fault(AssertionError):
    """The program crashed, hung or let a call change a read-only control."""


# -- D-Bus signatures and values ------------------------------------------------------------


def complete_types(signature):
    """The complete types of a signature, "ia{sv}(ii)" -> ["i", "a{sv}", "(ii)"]."""
    types, index = [], 0
    while index < len(signature):
        end = _type_end(signature, index)
        types.append(signature[index:end])
        index = end
    return types


def _type_end(signature, index):
    head = signature[index]
    if head == "a":
        return _type_end(signature, index + 1)
    if head in "({":
        depth = 0
        for end in range(index, len(signature)):
            depth += signature[end] in "({"
            depth -= signature[end] in ")}"
            if depth == 0:
                return end + 1
    return index + 1


def encode(type_string, value):
    """A value of a D-Bus type as JSON for a replay line; long repeated strings shortened."""
    head = type_string[0]
    if head == "v":
        return [value.get_type_string(), encode_variant(value)]
    if head == "(":
        return [encode(t, v) for t, v in zip(complete_types(type_string[1:-1]), value)]
    if type_string.startswith("a{"):
        key, item = complete_types(type_string[2:-1])
        return [[encode(key, k), encode(item, v)] for k, v in value.items()]
    if head == "a":
        return [encode(type_string[1:], v) for v in value]
    if head == "d" and not math.isfinite(value):
        return {"double": str(value)}
    if head == "s" and len(value) > 64:
        for period in range(1, 17):
            if value == value[:period] * (len(value) // period):
                return {"repeat": value[:period], "times": len(value) // period}
    return value


def encode_variant(variant):
    """The content of a GLib.Variant the way encode() writes a value of its type."""
    type_string = variant.get_type_string()
    if type_string == "v":
        inner = variant.get_variant()
        return [inner.get_type_string(), encode_variant(inner)]
    if type_string[0] in "a({":
        # Children of a dictionary are its entries, each a key and a value.
        return [encode_variant(variant.get_child_value(i)) for i in range(variant.n_children())]
    return encode(type_string, variant.unpack())


def decode(type_string, data):
    """The value encode() wrote."""
    head = type_string[0]
    if head == "v":
        return GLib.Variant(data[0], decode(data[0], data[1]))
    if head == "(":
        return tuple(decode(t, v) for t, v in zip(complete_types(type_string[1:-1]), data))
    if type_string.startswith("a{"):
        key, item = complete_types(type_string[2:-1])
        return {decode(key, k): decode(item, v) for k, v in data}
    if head == "a":
        return [decode(type_string[1:], v) for v in data]
    if isinstance(data, dict):
        return float(data["double"]) if "double" in data else data["repeat"] * data["times"]
    return float(data) if head == "d" else data


def method_mapped(methods):
    """Property names the bridge could map to one of these methods: the method's name without
    its "Get"."""
    return [m[3:] for m in methods if m.startswith("Get") and len(m) > 3]


def shown(value, limit=80):
    text = repr(value)
    return text if len(text) <= limit else f"{text[:limit]}... ({len(text)} characters)"


class Values:
    """Seeded values of any D-Bus type, most of them at the edges of what a method takes."""

    def __init__(self, rng, paths):
        self.rng = rng
        self.paths = paths  # object paths of the program, for arguments of type o
        self.sizes = [0]  # child count, rows, columns or text length of the called object

    def int32(self):
        n = self.rng.choice(self.sizes)
        return self.rng.choice([INT_MIN, -1, 0, 1, 2, n, n + 1, 10**7, INT_MAX - 1, INT_MAX])

    def int_pair(self):
        """Two ints that make a range wrap or turn round."""
        n = self.rng.choice(self.sizes)
        return self.rng.choice([(1, INT_MIN), (2, INT_MIN + 1), (INT_MAX, -2), (INT_MAX, INT_MIN),
                                (INT_MIN, INT_MAX), (0, INT_MAX), (n, n - 1), (n + 1, n + 1),
                                (-1, -1), (n, INT_MIN), (0, INT_MAX - 1)])

    def string(self, nested=False):
        rng = self.rng
        choice = rng.random()
        if choice < 0.03 and not nested:
            chunk = rng.choice(["x", "ab", "9"])
            return chunk * (rng.choice([1 << 20, 1 << 16]) // len(chunk))
        if choice < 0.2:
            interface = rng.choice(list(INTERFACES))
            return rng.choice([interface, *INTERFACES[interface][1], *INTERFACES[interface][0]])
        return rng.choice(["", "", "0", "10", "x", "99999", "-1", "weight", "ä€𝄞", " ",
                           "\t\n", "%s%n", "<a>", "\u200b", "a" * 300])

    def basic(self, kind, nested=False):
        rng = self.rng
        if kind == "i":
            return self.int32()
        if kind == "u":
            return rng.choice([0, 1, 2, 3, 5, 2**31, UINT_MAX - 1, UINT_MAX,
                               rng.choice(self.sizes)])
        if kind == "d":
            return rng.choice([math.nan, math.inf, -math.inf, 0.0, -0.0, 1.0, -1.0, 10.0, 1e308,
                               -1e308, 5e-324, INT_MAX + 1.0, INT_MIN - 1.0, 1e12,
                               rng.uniform(-20000, 20000)])
        if kind == "s":
            return self.string(nested)
        if kind == "o":
            return rng.choice(self.paths + ["/", atspi_peer.NULL_PATH])
        if kind == "g":
            return rng.choice(["", "i", "a{sv}", "(so)", "v"])
        if kind == "b":
            return rng.random() < 0.5
        bounds = {"y": (0, 255), "n": (-(2**15), 2**15 - 1), "q": (0, 2**16 - 1),
                  "x": (-(2**63), 2**63 - 1), "t": (0, 2**64 - 1)}[kind]
        return rng.choice([bounds[0], bounds[1], 0, 1, bounds[1] // 2 + 1])

    def value(self, type_string, nested=False):
        """A value of the type; nested (inside an array) ones are small, so that no message
        grows past a few megabytes."""
        head, rng = type_string[0], self.rng
        if head == "v":
            inner = self.any_type()
            return GLib.Variant(inner, self.value(inner, nested))
        if head == "(":
            return tuple(self.value(t, nested) for t in complete_types(type_string[1:-1]))
        if type_string.startswith("a{"):
            key, item = complete_types(type_string[2:-1])
            return {self.value(key, True): self.value(item, True)
                    for _ in range(rng.choice([0, 1, 3]))}
        if head == "a":
            return [self.value(type_string[1:], True)
                    for _ in range(rng.choice([0, 1, 3] if nested else [0, 1, 3, 200]))]
        return self.basic(head, nested)

    def any_type(self):
        rng = self.rng
        return rng.choice(list(BASIC_TYPES) + ["v", "as", "ai", "a{sv}", "(ii)", "(so)", "ay"])

    def arguments(self, signature):
        types = complete_types(signature)
        args = [self.value(t) for t in types]
        if len(types) >= 2 and types[:2] == ["i", "i"] and self.rng.random() < 0.5:
            args[:2] = self.int_pair()
        return tuple(args)


# -- the program's objects ------------------------------------------------------------------


class Target:
    """One object the program exposes: its path, its role name (the kind), its name, where it
    is found from the root (a locator for replays) and the interfaces it claims."""

    def __init__(self, path, kind, name, locator, claims, sizes=(0,)):
        self.path = path
        self.kind = kind
        self.name = name
        self.locator = locator
        self.claims = claims
        self.sizes = list(sizes)

    def __str__(self):
        return f"{self.kind} {self.name!r} at {self.path}"


class Call:
    def __init__(self, target, interface, member, signature, args, family):
        self.target = target
        self.interface = interface
        self.member = member
        self.signature = signature
        self.args = args
        self.family = family  # which kind of call it is, for the summary of faults

    def parameters(self):
        return GLib.Variant(f"({self.signature})", self.args) if self.signature else None

    def __str__(self):
        return (f"{self.interface}.{self.member} ({self.signature}) {shown(self.args)} "
                f"on {self.target}")

    def record(self, prepared):
        """The call as JSON: what replay() needs to send it again on a fresh program."""
        types = complete_types(self.signature)
        return json.dumps({"prepare": prepared, "object": self.target.locator,
                           "interface": self.interface, "member": self.member,
                           "signature": self.signature,
                           "args": [encode(t, v) for t, v in zip(types, self.args)]},
                          ensure_ascii=False)


def call_from_record(record, target):
    types = complete_types(record["signature"])
    return Call(target, record["interface"], record["member"], record["signature"],
                tuple(decode(t, v) for t, v in zip(types, record["args"])), "replay")


class TestedProgram:
    """The program under test as the fuzzer reaches it: its bus name and its objects."""

    def __init__(self, suite):
        self.suite = suite
        self.run = program.Program(suite.session, suite.executable)
        self.log_start = suite.log_size()
        self.run.start()
        if suite.placed_first:
            self.place_output()
        self.bus_name = self.run.window.app.bus_name
        self.peer = suite.peer
        self.targets = []
        self.gone = []  # lines and cells of fills before the last one

    def place_output(self):
        """The fish button clicked and its run waited for, so that the calls also reach what the
        function placed on the Ausgabeseite."""
        pyatspi = program.pyatspi
        fish = self.run.find(pyatspi.ROLE_PUSH_BUTTON, FISH)
        page = self.run.find(pyatspi.ROLE_PANEL, "Ausgabeseite")
        self.run.click(fish)
        program.wait_until(lambda: fish.name == FISH and len(list(self.run.nodes(page))) > 1,
                           120, "the function's controls on the Ausgabeseite")

    def ask(self, path, interface, member, signature="", *args):
        """A call the fuzzer makes for itself; the program must answer it."""
        outcome, took = self.peer.send(self.bus_name, path, interface, member,
                                       GLib.Variant(f"({signature})", args) if signature else None,
                                       CALL_SECONDS)
        if not outcome[0]:
            raise Fault(f"{interface}.{member}{args} at {path} failed: {outcome[1]}")
        return outcome[1]

    def walk(self):
        """Every object below the root, with a few lines and cells of each item view."""
        seen_items = {t.path for t in self.targets if t.locator and t.locator[-1][0] == "cell"}
        found, views = [], []
        stack = [(atspi_peer.ROOT_PATH, [])]
        while stack:
            path, locator = stack.pop()
            target = self.describe(path, locator)
            found.append(target)
            children = self.ask(path, ACCESSIBLE, "GetChildren")[0]
            target.sizes.append(len(children))
            if target.kind in ITEM_VIEWS:
                views.append(target)
                continue
            for index, (_, child) in reversed(list(enumerate(children))):
                (_, at_index), = self.ask(path, ACCESSIBLE, "GetChildAtIndex", "i", index)
                if at_index != child:
                    raise Fault(f"child {index} of {target} is {child} in GetChildren, "
                                f"{at_index} by GetChildAtIndex")
                stack.append((child, locator + [["child", index]]))
        # The same rows of every view, so that the grid's rows can be held against the lines.
        table = ATSPI + "Table"
        for view in views:
            rows = self.ask(view.path, PROPERTIES, "Get", "ss", table, "NRows")[0]
            columns = self.ask(view.path, PROPERTIES, "Get", "ss", table, "NColumns")[0]
            view.sizes += [rows, columns]
        picked = sorted({row for view in views for row in (0, 1, view.sizes[-2] // 2,
                                                           view.sizes[-2] - 1)})
        for view in views:
            found.extend(self.items(view, picked))
        found.sort(key=lambda t: t.locator)
        now = {t.path for t in found}
        self.gone = ([t for t in self.gone if t.path not in now]
                     + [t for t in self.targets if t.path in seen_items - now])[-50:]
        self.targets = found
        return found

    def describe(self, path, locator):
        kind = self.ask(path, ACCESSIBLE, "GetRoleName")[0]
        name = self.ask(path, PROPERTIES, "Get", "ss", ACCESSIBLE, "Name")[0]
        claims = self.ask(path, ACCESSIBLE, "GetInterfaces")[0]
        target = Target(path, kind, name, locator, claims)
        if ATSPI + "Text" in claims:
            target.sizes.append(self.ask(path, PROPERTIES, "Get", "ss", ATSPI + "Text",
                                         "CharacterCount")[0])
        return target

    def items(self, view, picked):
        """The lines or cells of a list or table in the picked rows, and its column headers."""
        table = ATSPI + "Table"
        rows, columns = view.sizes[-2:]
        items = []
        for row in [r for r in picked if 0 <= r < rows]:
            for column in range(columns):
                (_, path), = self.ask(view.path, table, "GetAccessibleAt", "ii", row, column)
                if path != atspi_peer.NULL_PATH:
                    items.append(self.describe(path, view.locator + [["cell", row, column]]))
        for column in range(columns):
            (_, path), = self.ask(view.path, table, "GetColumnHeader", "i", column)
            if path != atspi_peer.NULL_PATH:
                items.append(self.describe(path, view.locator + [["header", column]]))
        return items

    def find(self, kind, name):
        matches = [t for t in self.targets if t.kind == kind and t.name == name]
        if len(matches) != 1:
            raise Fault(f"expected one {kind} {name!r}, found {len(matches)}")
        return matches[0]

    def resolve(self, locator):
        """The path a locator leads to from the root."""
        if isinstance(locator, dict):
            return locator["path"]
        path = atspi_peer.ROOT_PATH
        for step in locator:
            if step[0] == "child":
                (_, path), = self.ask(path, ACCESSIBLE, "GetChildAtIndex", "i", step[1])
            elif step[0] == "cell":
                (_, path), = self.ask(path, ATSPI + "Table", "GetAccessibleAt", "ii", *step[1:])
            else:
                (_, path), = self.ask(path, ATSPI + "Table", "GetColumnHeader", "i", step[1])
        return path

    def extents(self, target):
        (x, y, width, height), = self.ask(target.path, ATSPI + "Component", "GetExtents", "u", 0)
        return x, y, width, height

    def click(self, target):
        x, y, width, height = self.extents(target)
        self.run.click_at(x + width // 2, y + height // 2)
        return x + width // 2, y + height // 2

    def activate(self):
        """The window in front, at the screen's top left corner: after many starts the window
        manager places a new window partly off the screen."""
        session = self.suite.session
        session.xdotool("windowmove", "--sync", self.run.window_id, 0, 0)
        session.xdotool("windowactivate", "--sync", self.run.window_id)

    def ended(self, outcomes=()):
        """How the program ended, or None while it runs. When an answer says it went from the
        bus or did not come, gives it a moment to be gone (the sanitizer's report takes a
        while)."""
        gone = ("NoReply", "ServiceUnknown", "disconnected", "Disconnected", "Timeout")
        if any(not ok and any(word in str(result) for word in gone) for ok, result in outcomes):
            try:
                self.run.process.wait(5)
            except subprocess.TimeoutExpired:  # still running: a failure of its own
                pass
        self.run.process.poll()
        status = self.run.process.returncode
        if status is None:
            return None
        if status < 0:
            return f"killed by {signal.Signals(-status).name}"
        return f"ended with status {status}"


# -- what must not change -------------------------------------------------------------------


class ReadOnly:
    """The read-only controls and the name of the window, read in one batch of calls, and what
    they showed after the last fill."""

    def __init__(self, tested):
        self.tested = tested
        find = tested.find
        self.count_bar = find("scroll bar", "Anzahl der Elemente")
        self.equal_bar = find("scroll bar", "Wert der gleichen Elemente")
        self.edit1 = find("text", "Anzahl der Elemente")
        self.edit2 = find("text", "Wert der gleichen Elemente")
        self.list = find("list", "Feldelemente")
        self.table = find("table", "Position und Wert")
        self.frame = find("frame", program.CAPTION)
        status_bar = [t for t in tested.targets if t.kind == "status bar"]
        if len(status_bar) != 1:
            raise Fault(f"{len(status_bar)} status bars")
        depth = len(status_bar[0].locator) + 1
        self.panels = [t for t in tested.targets if t.kind == "label" and len(t.locator) == depth
                       and t.locator[:-1] == status_bar[0].locator]
        self.baseline = None
        self.first = None  # the count bar and Edit1 before the bar first moved
        self.cached = (None, None)

    def reads(self):
        """(names, calls) that read the state; the same until the next walk."""
        if self.cached[0] is not self.tested.targets:
            self.cached = (self.tested.targets, self._reads())
        return self.cached[1]

    def _reads(self):
        table = ATSPI + "Table"
        calls = [(self.frame.path, PROPERTIES, "Get", ("ss", ACCESSIBLE, "Name")),
                 (self.edit1.path, ATSPI + "Text", "GetText", ("ii", 0, -1)),
                 (self.edit2.path, ATSPI + "Text", "GetText", ("ii", 0, -1)),
                 (self.count_bar.path, PROPERTIES, "Get", ("ss", ATSPI + "Value",
                                                           "CurrentValue")),
                 (self.equal_bar.path, PROPERTIES, "Get", ("ss", ATSPI + "Value",
                                                           "CurrentValue")),
                 (self.list.path, PROPERTIES, "Get", ("ss", table, "NRows")),
                 (self.table.path, PROPERTIES, "Get", ("ss", table, "NRows")),
                 (self.table.path, PROPERTIES, "Get", ("ss", table, "NColumns"))]
        # The first and the last line, and the grid's cells in their rows.
        def cells(view):
            return [t for t in self.tested.targets
                    if t.locator[:-1] == view.locator and t.locator[-1][0] == "cell"]
        lines = cells(self.list)
        rows = {0, max([t.locator[-1][1] for t in lines], default=0)}
        items = [(f"line {t.locator[-1][1]}", t) for t in lines if t.locator[-1][1] in rows]
        items += [(f"grid cell {t.locator[-1][1]},{t.locator[-1][2]}", t)
                  for t in cells(self.table) if t.locator[-1][1] in rows]
        names = ["window", "Edit1", "Edit2", "count bar", "equal value bar", "list rows",
                 "grid rows", "grid columns"]
        names += [f"status panel {i}" for i in range(len(self.panels))] + [n for n, _ in items]
        for target in self.panels + [t for _, t in items]:
            calls.append((target.path, PROPERTIES, "Get", ("ss", ACCESSIBLE, "Name")))
        return names, [(path, interface, member, GLib.Variant(f"({args[0]})", args[1:]))
                       for path, interface, member, args in calls]

    def state(self, answers, names):
        state = {}
        for name, ((ok, result), _) in zip(names, answers):
            if not ok:
                raise Fault(f"reading {name} failed: {result}")
            state[name] = result[0]
        return state

    def check(self, state):
        """Why the state breaks what read-only controls keep, or None."""
        count, edit1 = state["count bar"], state["Edit1"]
        for bar in ("count bar", "equal value bar"):
            if not math.isfinite(state[bar]):
                return f"the {bar} stands at {state[bar]}"
        if self.first is None:
            self.first = (count, edit1)
        elif count != self.first[0]:
            self.first = (None, None)
        shows_count = edit1 == str(int(count)) or (count, edit1) == self.first
        if not shows_count:
            return f"Edit1 reads {edit1!r} with the count bar at {count}"
        if state["Edit2"] != str(int(state["equal value bar"])):
            return (f"Edit2 reads {state['Edit2']!r} with the equal value bar at "
                    f"{state['equal value bar']}")
        if state.get("status panel 1") != edit1:
            return f"status panel 1 reads {state.get('status panel 1')!r}, Edit1 {edit1!r}"
        if state["window"] != program.CAPTION:
            return f"the window is named {state['window']!r}"
        if self.baseline is None:
            return None
        for name, before in self.baseline.items():
            if name in ("Edit1", "Edit2", "count bar", "equal value bar", "status panel 1"):
                continue
            if state.get(name) != before:
                return f"{name} changed from {before!r} to {state.get(name)!r}"
        return None

    def take_baseline(self, state):
        """What stands until the next fill; the grid mirrors the list."""
        for name, value in state.items():
            if name.startswith("grid cell "):
                row, column = (int(n) for n in name[len("grid cell "):].split(","))
                line = state.get(f"line {row}")
                if row < state["list rows"] and value != (str(row + 1) if column == 0 else line):
                    raise Fault(f"grid row {row} column {column} reads {value!r}, line {line!r}")
        self.baseline = state


# -- the fuzzer -----------------------------------------------------------------------------


class Fuzzer:
    def __init__(self, suite, tested):
        self.suite = suite
        self.rng = suite.rng
        self.tested = tested
        self.prepared = None  # what a replay does before the call
        self.plan = []  # what planned() gave and is still to be sent
        self.rounds = 0  # of the plan begun
        self.restart(tested)

    def restart(self, tested):
        self.tested = tested
        self.prepared = {"count": None, "fill": None, "placed": self.suite.placed_first}
        tested.walk()
        self.values = Values(self.rng, [t.path for t in tested.targets])
        self.read_only = ReadOnly(tested)
        self.check_state(self.settled_state(), baseline=True)
        self.extra_methods()

    def extra_methods(self):
        """Methods the program's objects declare beyond the table above, from their own
        description, so that every method is called."""
        self.declared = {name: dict(methods) for name, (methods, _) in INTERFACES.items()}
        for claims in {tuple(t.claims): t for t in self.tested.targets}.values():
            xml = self.tested.ask(claims.path, "org.freedesktop.DBus.Introspectable",
                                  "Introspect")[0]
            for interface in ElementTree.fromstring(xml).iter("interface"):
                methods = self.declared.setdefault(interface.get("name"), {})
                for method in interface.iter("method"):
                    methods.setdefault(method.get("name"), "".join(
                        arg.get("type") for arg in method.iter("arg")
                        if arg.get("direction", "in") == "in"))

    # -- choosing a call --------------------------------------------------------------------

    def kinds(self):
        return sorted({t.kind for t in self.tested.targets}) + ["made-up path", "gone"]

    def pick_target(self, kind=None):
        """An object of the kind, or of a kind at random: each kind as likely as the next, so
        that the one scroll area gets as many calls as the thousands of cells."""
        rng = self.rng
        kind = kind or rng.choice(self.kinds())
        if kind == "made-up path":
            path = rng.choice(MADE_UP_PATHS)
            return Target(path, kind, "", {"path": path}, [])
        if kind == "gone":
            if not self.tested.gone:
                return self.pick_target()
            gone = rng.choice(self.tested.gone)
            return Target(gone.path, f"gone {gone.kind}", gone.name, {"gone": gone.locator},
                          gone.claims, gone.sizes)
        targets = [t for t in self.tested.targets if t.kind == kind]
        return rng.choice(targets) if targets else self.pick_target()

    def planned(self):
        """Every member of every interface, every property read and written, an undeclared
        member of each interface and GetAll of each, on every kind of object, in a seeded
        order; the next round starts when one is through."""
        members = []
        for interface, methods in self.declared.items():
            members += [(interface, member) for member in methods]
            members.append((interface, "_"))
        for interface, (methods, properties) in INTERFACES.items():
            members += [(PROPERTIES, "Get", interface, name) for name in
                        list(properties) + method_mapped(methods)]
            members += [(PROPERTIES, "Set", interface, name) for name in properties]
            members.append((PROPERTIES, "GetAll", interface))
        plan = [(kind, *member) for kind in self.kinds() for member in members]
        self.rng.shuffle(plan)
        return plan

    def next_call(self):
        """Seven calls in ten from the plan, the others chosen at random."""
        rng = self.rng
        if rng.random() < 0.7:
            if not self.plan:
                self.plan = self.planned()
                self.rounds += 1
            kind, interface, member, *rest = self.plan.pop()
            target = self.pick_target(kind)
            self.values.sizes = target.sizes or [0]
            if interface == PROPERTIES and rest:
                return self.properties_call(target, member, *rest)
            methods = self.declared.get(interface, {})
            family = ("undeclared" if member not in methods else
                      "claimed" if interface in target.claims else "unclaimed")
            signature = methods.get(member, rng.choice(["", "i", "ss", "ii"]))
            return self.with_arguments(target, interface, member, signature, family)
        target = self.pick_target()
        self.values.sizes = target.sizes or [0]
        families = [("claimed", 35), ("unclaimed", 25), ("properties", 20), ("undeclared", 10),
                    ("unknown interface", 5), ("introspection", 5)]
        family = rng.choices([f for f, _ in families], [w for _, w in families])[0]
        atspi = [name for name in INTERFACES if name.startswith(ATSPI)]
        if family == "properties":
            return self.properties_call(target)
        if family == "claimed":
            interface = rng.choice([c for c in target.claims if c in self.declared] or atspi)
        elif family == "unclaimed":
            interface = rng.choice([name for name in atspi if name not in target.claims])
        elif family == "introspection":
            interface = rng.choice(["org.freedesktop.DBus.Introspectable",
                                    "org.freedesktop.DBus.Peer"])
        elif family == "undeclared":
            interface = rng.choice(list(self.declared))
        else:
            interface = rng.choice(INVENTED_INTERFACES)
        methods = self.declared.get(interface, {})
        if family in ("undeclared", "unknown interface") or not methods:
            member = rng.choice(INVENTED_MEMBERS + [m for ms in self.declared.values() for m in ms])
            if member in methods:
                member = "_" + member
            signature = rng.choice(["", "i", "ss", "ii"])
        else:
            # A method with more arguments has more ways to go wrong.
            names = sorted(methods)
            member = rng.choices(names, [1 + len(complete_types(methods[m])) for m in names])[0]
            signature = methods[member]
        return self.with_arguments(target, interface, member, signature, family)

    def properties_call(self, target, member=None, interface=None, name=None):
        """Properties.Get, Set or GetAll; what is not given is chosen at random."""
        rng = self.rng
        if interface is None and rng.random() < 0.6:
            interface = rng.choice(target.claims or list(INTERFACES))
        elif interface is None:
            interface = rng.choice(list(INTERFACES) + INVENTED_INTERFACES[:2])
        methods, properties = INTERFACES.get(interface, ({}, {}))
        others = [p for _, ps in INTERFACES.values() for p in ps] + ["", "_", "x"]
        if name is None:
            name = rng.choice(rng.choices([list(properties), method_mapped(methods), others],
                                          [50, 35, 15])[0] or others)
        member = member or rng.choices(["Get", "Set", "GetAll"], [50, 30, 20])[0]
        if member == "GetAll":
            return self.with_arguments(target, PROPERTIES, member, "s", "properties", (interface,))
        if member == "Get":
            return self.with_arguments(target, PROPERTIES, member, "ss", "properties",
                                       (interface, name))
        kind = properties.get(name, "d") if rng.random() < 0.6 else self.values.any_type()
        value = GLib.Variant(kind, self.values.value(kind))
        return self.with_arguments(target, PROPERTIES, member, "ssv", "properties",
                                   (interface, name, value))

    def with_arguments(self, target, interface, member, signature, family, args=None):
        """The call with the right arguments most of the time, else one short or over, none,
        or of other types."""
        rng = self.rng
        values = self.values
        if args is None:
            args = values.arguments(signature)
        choice = rng.random()
        types = complete_types(signature)
        if choice < 0.1 and types:
            types, args = types[:-1], args[:-1]
        elif choice < 0.17:
            extra = values.any_type()
            types, args = types + [extra], args + (values.value(extra),)
        elif choice < 0.22:
            types, args = [], ()
        elif choice < 0.35:
            if types and rng.random() < 0.5:
                index = rng.randrange(len(types))
                types = list(types)
                types[index] = values.any_type()
            else:
                types = [values.any_type() for _ in range(rng.randint(1, 4))]
            args = tuple(values.value(t) for t in types)
        call = Call(target, interface, member, "".join(types), args, family)
        if target.kind == "push button" and target.name == CLOSE_BUTTON and member == "DoAction":
            return self.next_call()  # the one call that ends the program on purpose
        return call

    # -- sending and checking ---------------------------------------------------------------

    def send(self, call):
        """Sends the call followed by the reads of the read-only controls; raises Fault when
        the program ends, does not answer in time or a read-only control changed."""
        names, reads = self.read_only.reads()
        try:
            parameters = call.parameters()
        except (TypeError, ValueError, OverflowError) as error:
            raise AssertionError(f"the fuzzer built a bad call {call}: {error}")
        answers = self.tested.peer.send_many(
            self.tested.bus_name, [(call.target.path, call.interface, call.member, parameters)]
            + reads, CALL_SECONDS)
        (outcome, took), rest = answers[0], answers[1:]
        self.suite.outcomes[outcome[0]] += 1
        ended = self.tested.ended([outcome] + [o for o, _ in rest])
        if ended:
            raise Fault(f"the program {ended}")
        if self.tested.peer.bus.is_closed():
            raise Fault("the bus closed the fuzzer's connection")
        hung = [not ok and "Timeout" in result for (ok, result), _ in answers]
        if not hung[0]:
            self.suite.note_time(took, call)
        if all(hung):
            raise Fault(f"no answer within {CALL_SECONDS} s: the program hangs")
        if hung[0]:
            raise Fault(f"the call had no answer within {CALL_SECONDS} s (the calls after it "
                        "had theirs)")
        if any(hung):
            raise Fault(f"the window's name not read within {CALL_SECONDS} s after the call")
        state = self.read_only.state(rest, names)
        if call.member == "DoAction" and (call.target.name in FILL_BUTTONS or
                                          self.suite.placed_first and call.target.name in REPLAY_BUTTONS):
            self.prepared["fill"] = call.target.name
            self.check_state(self.settled_state(), baseline=True)
            return
        self.check_state(state)

    def settled_state(self):
        self.tested.run.settle(quiet=0.15)
        self.tested.walk()
        names, reads = self.read_only.reads()
        return self.read_only.state(self.tested.peer.send_many(self.tested.bus_name, reads,
                                                               CALL_SECONDS), names)

    def check_state(self, state, baseline=False):
        """Checks the read-only controls; with baseline, after a fill or a count change, what
        they show then stands from now on."""
        if baseline:
            self.read_only.baseline = None
        wrong = self.read_only.check(state)
        if wrong:
            # Look once more after the program has had time to finish what the call started.
            state = self.settled_state()
            wrong = self.read_only.check(state)
            if wrong:
                raise Fault(f"a read-only control changed: {wrong}")
        if baseline:
            self.read_only.take_baseline(state)
        self.prepared["count"] = state["count bar"]

    # -- real X input -----------------------------------------------------------------------

    def x_input(self):
        """A fill button clicked, or the element count moved with the count bar's keys."""
        tested, rng = self.tested, self.rng
        tested.activate()
        if rng.random() < 0.5:
            button = tested.find("push button", rng.choice(FILL_BUTTONS))
            count = int(self.settled_state()["Edit1"])  # a fill makes as many lines as it shows
            self.suite.inputs.append(f"click {button.name}")
            where = tested.click(button)
            self.prepared["fill"] = button.name
            deadline = time.monotonic() + 15
            while True:
                state = self.settled_state()
                if state["list rows"] == count or time.monotonic() > deadline:
                    break
            if state["list rows"] != count:
                window = tested.extents(self.read_only.frame)
                raise Fault(f"a click at {where} on {button.name} made {state['list rows']} "
                            f"lines, not {count}; the window is at {window}")
            self.check_state(state, baseline=True)
        else:
            keys = [rng.choice(COUNT_KEYS) for _ in range(rng.randint(1, 3))]
            self.suite.inputs.append(f"count bar {'+'.join(keys)}")
            tested.click(self.read_only.count_bar)  # takes the focus, moves a page
            tested.run.key(*keys)
            self.check_state(self.settled_state(), baseline=True)


class Suite(suite.Suite):
    def __init__(self, executable, artifacts, seed, seconds, calls, keep_going, placed_first):
        super().__init__(executable, artifacts,
                         Session(os.path.join(artifacts, "e2e-fuzz-logs")))
        self.placed_first = placed_first
        self.seed = seed
        self.seconds = seconds
        self.calls = calls
        self.keep_going = keep_going
        self.rng = random.Random(seed)
        self.peer = None
        self.programs = []
        self.slowest = []
        self.outcomes = {True: 0, False: 0}
        self.inputs = []
        self.faults = {}  # what went wrong, after which call: [times, first seen]

    def log_path(self):
        return os.path.join(self.session.log_dir, "feldoperationen.log")

    def log_size(self):
        try:
            return os.path.getsize(self.log_path())
        except OSError:
            return 0

    def program_log(self, start):
        """What the program wrote since start: the sanitizer's report, Qt's warnings."""
        try:
            with open(self.log_path(), "rb") as log:
                log.seek(start)
                lines = log.read().decode(errors="replace").splitlines()
        except OSError:
            return []
        report = [i for i, line in enumerate(lines) if "ERROR: AddressSanitizer" in line
                  or "runtime error:" in line]
        if report:
            return lines[report[0]:report[0] + 25]
        return lines[-10:]

    def note_time(self, took, call):
        self.slowest = sorted(self.slowest + [(took, str(call))], reverse=True)[:3]

    def start_program(self):
        target = TestedProgram(self)
        self.programs.append(target)
        return target

    def stop_programs(self):
        for target in self.programs:
            target.run.stop()
        self.programs.clear()

    # -- cases ------------------------------------------------------------------------------

    def test_seeded_calls(self):
        self.peer = atspi_peer.Peer()
        fuzzer = Fuzzer(self, self.start_program())
        started = time.monotonic()
        sent = 0
        while time.monotonic() - started < self.seconds and (self.calls is None
                                                             or sent < self.calls):
            call = None
            try:
                if sent and sent % CALLS_BETWEEN_INPUTS == 0:
                    fuzzer.x_input()
                call = fuzzer.next_call()
                sent += 1
                fuzzer.send(call)
            except (Fault, SessionError) as fault:
                took = time.monotonic() - started
                self.report_fault(fault, call, fuzzer, sent, took)
                if not self.keep_going:
                    raise Fault(f"call {sent} (seed {self.seed}, after {took:.1f} s): "
                                f"{fault}") from None
                self.stop_programs()
                if self.peer.bus.is_closed():
                    self.peer = atspi_peer.Peer()
                fuzzer.restart(self.start_program())
        took = time.monotonic() - started
        self.figures.append(
            f"{sent} calls in {took:.1f} s (seed {self.seed}): {self.outcomes[True]} answered, "
            f"{self.outcomes[False]} refused; X input: {', '.join(self.inputs) or 'none'}")
        for seconds, what in self.slowest:
            self.figures.append(f"slowest answered call: {seconds:.3f} s, {what}")
        for what, (times, first) in self.faults.items():
            self.figures.append(f"fault, {times} times, first {first}: {what}")
        if self.faults:
            raise Fault(f"{len(self.faults)} kinds of fault, {sent} calls (seed {self.seed})")

    def report_fault(self, fault, call, fuzzer, sent, took):
        tested = fuzzer.tested
        print(f"FAULT at call {sent} (seed {self.seed}, after {took:.1f} s): {fault}")
        if call is not None:
            print(f"  call: {call}")
            print(f"  kind: {call.family} call, interface {call.interface}, member "
                  f"{call.member}, signature ({call.signature}), arguments {shown(call.args, 400)}")
            script = os.path.abspath(__file__)
            print("  replay the call alone: " + " ".join(shlex.quote(a) for a in [
                sys.executable, script, self.executable, self.artifacts, "replay",
                call.record(fuzzer.prepared)]))
            what = (f"{str(fault).splitlines()[0]} after {call.interface}.{call.member} "
                    f"({call.signature}) on {call.target.kind}")
        else:
            what = str(fault)
        times, first = self.faults.get(what, (0, f"at call {sent} after {took:.1f} s"))
        self.faults[what] = (times + 1, first)
        again = " FELD_FUZZ_KEEP_GOING=1" if self.keep_going else ""
        print(f"  replay the run: FELD_FUZZ_SEED={self.seed} FELD_FUZZ_CALLS={sent}{again}")
        if tested.run.running():
            picture = os.path.join(self.artifacts, "e2e-fuzz-failure.png")
            try:
                tested.run.screenshot(picture)
                print(f"  the window then: {picture}")
            except SessionError:
                pass
        for line in self.program_log(tested.log_start):
            print(f"  | {line}")
        sys.stdout.flush()

    def test_start_up_flood(self):
        """A peer floods the program's bus name from the moment the program joins the
        accessibility bus until its window is up, three starts in a row."""
        for start in range(1, 4):
            run = program.Program(self.session, self.executable)
            flood = atspi_peer.Flood()
            flood.start()
            log_start = self.log_size()
            try:
                try:
                    run.start()
                except (SessionError, GLib.Error) as error:
                    flood.stop()
                    try:
                        status = f"ended with status {run.process.wait(5)}"
                    except subprocess.TimeoutExpired:
                        status = "is still running"
                    lines = "\n".join(self.program_log(log_start))
                    raise Fault(f"start {start}: the program {status} after {flood.sent} "
                                f"calls flooded ({error})\n{lines}") from None
                flood.stop()
                self.peer = self.peer or atspi_peer.Peer()
                if run.process.pid not in flood.pids(self.peer.bus):
                    raise Fault(f"start {start}: the flood never reached the program")
                run.settle()
                (ok, result), _ = self.peer.send(run.window.app.bus_name, run.window.path,
                                                 PROPERTIES, "Get",
                                                 GLib.Variant("(ss)", (ACCESSIBLE, "Name")),
                                                 CALL_SECONDS)
                if not run.running() or not ok or result != (program.CAPTION,):
                    raise Fault(f"start {start}: after {flood.sent} calls flooded the window's "
                                f"name reads {result!r}")
                self.figures.append(f"start {start}: {flood.sent} calls flooded until the "
                                    "window was up")
            finally:
                run.stop()


def replay(suite, record):
    """Sends one recorded call to a fresh program, prepared the way the fuzzer had it."""
    suite.peer = atspi_peer.Peer()
    prepared = record["prepare"]
    suite.placed_first = prepared.get("placed", False)
    tested = suite.start_program()
    tested.walk()
    count_bar = tested.find("scroll bar", "Anzahl der Elemente")
    if prepared.get("count") is not None:
        tested.ask(count_bar.path, PROPERTIES, "Set", "ssv", ATSPI + "Value", "CurrentValue",
                   GLib.Variant("d", prepared["count"]))
    tested.activate()
    if prepared.get("fill"):
        tested.click(tested.find("push button", prepared["fill"]))
        tested.run.settle()
    locator = record["object"]
    if isinstance(locator, dict) and "gone" in locator:
        # A line or cell of the fill before: found, then filled over.
        path = tested.resolve(locator["gone"])
        tested.click(tested.find("push button", prepared.get("fill") or FILL_BUTTONS[0]))
        tested.run.settle()
    else:
        path = tested.resolve(locator)
    call = call_from_record(record, Target(path, "object", "", locator, []))
    print(f"replaying {call}")
    (outcome, took), = tested.peer.send_many(tested.bus_name, [
        (path, call.interface, call.member, call.parameters())], CALL_SECONDS)
    print(f"answer after {took:.3f} s: {shown(outcome, 400)}")
    ended = tested.ended([outcome])
    if ended:
        for line in suite.program_log(tested.log_start):
            print(f"  | {line}")
        raise Fault(f"the program {ended}")
    (answers, _), = tested.peer.send_many(tested.bus_name, [
        (tested.run.window.path, PROPERTIES, "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Name")))],
        CALL_SECONDS)
    if not outcome[0] and "Timeout" in outcome[1]:
        other = "answers other calls" if answers[0] else "hangs"
        raise Fault(f"the call had no answer within {CALL_SECONDS} s; the program {other}")
    if not answers[0]:
        raise Fault(f"the window's name not read after the call: {answers[1]}")


# The calls take FELD_FUZZ_SECONDS; the start-up floods, set-up and clean-up some 30 s more.
MARGIN_SECONDS = 120


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    executable, artifacts = runner.paths(argv)
    seed = int(os.environ.get("FELD_FUZZ_SEED") or random.SystemRandom().randrange(10**9))
    seconds = float(os.environ.get("FELD_FUZZ_SECONDS", "60"))
    calls = int(os.environ["FELD_FUZZ_CALLS"]) if os.environ.get("FELD_FUZZ_CALLS") else None
    keep_going = os.environ.get("FELD_FUZZ_KEEP_GOING") == "1"
    # "placed": every program started runs its function first, and the calls reach what it
    # placed on the Ausgabeseite.
    placed_first = "placed" in argv[3:]
    argv = [arg for arg in argv if arg != "placed"]
    suite = Suite(executable, artifacts, seed, seconds, calls, keep_going, placed_first)
    replaying = argv[3:4] == ["replay"]
    if replaying:
        record = json.loads(argv[4])
        cases = [("replay", lambda: replay(suite, record))]
    else:
        print(f"fuzzer: seed {seed}, {seconds:g} s (FELD_FUZZ_SEED, FELD_FUZZ_SECONDS)")
        cases = [(name, getattr(suite, name)) for name in ("test_start_up_flood",
                                                           "test_seeded_calls")
                 if not argv[3:] or any(part in name for part in argv[3:])]
    sys.stdout.flush()

    def imported(_, program_module):
        global program, atspi_peer, GLib
        import atspi_peer as peer_module
        program, atspi_peer, GLib = program_module, peer_module, peer_module.GLib
        return cases

    return runner.run(suite.session, int(seconds) + MARGIN_SECONDS, imported,
                      suite.stop_programs, suite.figures)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
