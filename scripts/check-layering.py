#!/usr/bin/env python3
"""Checks that the includes of the program's code point one way, and prints where they point.

- model/ includes no Qt header and nothing of forms/ or ui/.
- forms/: each folder includes only from the folders its row in FORMS_FOLDERS names (a file may
  always include its own folder's); the files at forms/ itself (the start) may include any.
- forms/: no file pair (A.h with A.cpp) includes, directly or through others, a pair that
  includes it back.
- ui/ and examples/ include, of the forms layer, only its face, forms/kinds/.
Exits 1 on any fault; the test layering runs it.

Usage: check-layering.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]', re.MULTILINE)

# What each folder of forms/ may include besides itself. Its face, kinds/, stands on the parts;
# the accessibility code stands above the kinds: it knows them, they do not know it.
FORMS_FOLDERS = {
    "events": set(),
    "look": {"platform"},  # the desktop's settings (XSETTINGS) for its theme
    "platform": set(),
    "views": {"events", "platform"},
    "kinds": {"events", "look", "platform", "views"},
    "accessibility": {"kinds", "events"},
}


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cpp"))


def includes(path):
    """(system, name) of every include of the file."""
    return [(kind == "<", name) for kind, name in INCLUDE.findall(path.read_text(encoding="utf-8"))]


def resolve(path, name, search):
    """The file a quoted include names, as the compiler looks: beside the file, then the
    include folders in order; None for a file of another library."""
    for folder in [path.parent] + search:
        candidate = folder / name
        if candidate.is_file():
            return candidate.resolve()
    return None


def forms_graph(root):
    """{file: [included file]} of forms/, paths relative to forms/."""
    forms = root / "forms"
    graph = {}
    for path in sources(forms):
        included = []
        for system, name in includes(path):
            found = None if system else resolve(path, name, [forms / "kinds"])
            if found is not None and forms.resolve() in found.parents:
                included.append(found.relative_to(forms.resolve()).as_posix())
        graph[path.relative_to(forms).as_posix()] = included
    return graph


def folder_of(file):
    return file.split("/")[0] if "/" in file else None


def pair_circles(graph):
    """Every elementary circle among file pairs once, starting at its smallest name."""
    pairs = {}
    for file, included in graph.items():
        pair = file.rsplit(".", 1)[0]
        pairs.setdefault(pair, set()).update(
            other.rsplit(".", 1)[0] for other in included if other.rsplit(".", 1)[0] != pair)
    found = []

    def walk(start, node, path, on_path):
        for nxt in sorted(pairs.get(node, ())):
            if nxt == start:
                found.append(path + [start])
            elif nxt > start and nxt not in on_path:
                on_path.add(nxt)
                walk(start, nxt, path + [nxt], on_path)
                on_path.remove(nxt)

    for start in sorted(pairs):
        walk(start, start, [start], {start})
    return found


def faults_in_forms(graph):
    faults = []
    for file, included in graph.items():
        folder = folder_of(file)
        if folder is None:
            continue
        allowed = FORMS_FOLDERS.get(folder)
        if allowed is None:
            faults.append(f"forms/{file}: the folder {folder}/ has no row in FORMS_FOLDERS")
            continue
        for other in included:
            other_folder = folder_of(other)
            if other_folder != folder and other_folder not in allowed:
                faults.append(f"forms/{file} includes forms/{other}")
    for circle in pair_circles(graph):
        faults.append("include circle: " + " -> ".join(circle))
    return faults


def faults_outside_forms(root):
    faults = []
    model = root / "model"
    for path in sources(model):
        for system, name in includes(path):
            found = None if system else resolve(path, name, [model])
            if (system and name.startswith("Q")) or (not system and found is None):
                faults.append(f"{path.relative_to(root)} includes {name}, which is not model/")
    kinds = (root / "forms" / "kinds").resolve()
    forms = (root / "forms").resolve()
    for folder in ("ui", "examples"):
        for path in sources(root / folder):
            for system, name in includes(path):
                if system:
                    continue
                found = resolve(path, name, [root / "ui", root / "model", root / "forms" / "kinds"])
                if found is not None and forms in found.parents and kinds not in found.parents:
                    faults.append(f"{path.relative_to(root)} includes {name}, a part of the "
                                  "forms layer behind its face")
    return faults


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    graph = forms_graph(root)
    print("Includes (files of forms/):")
    for file, included in graph.items():
        print(f"  {file} -> {', '.join(included) if included else '(none)'}")
    faults = faults_in_forms(graph) + faults_outside_forms(root)
    print(f"Faults: {len(faults)}")
    for fault in faults:
        print("  " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
