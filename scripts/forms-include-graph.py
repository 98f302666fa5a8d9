#!/usr/bin/env python3
"""Prints which file of forms/ (all its folders) includes which, and the circles among
their file pairs: A.h with A.cpp is one pair, and a pair that includes a header of a second pair
that includes, directly or through others, a header of the first lies on a circle. Exits 1 when
there is a circle; the test forms_include_circles runs it.

Usage: forms-include-graph.py [SOURCE_DIR]
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def include_graph(forms):
    """{file: [included file]}, paths relative to forms/, only files of forms/ itself."""
    files = sorted(p for p in forms.rglob("*") if p.suffix in (".h", ".cpp"))
    graph = {}
    for path in files:
        included = []
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            # As the compiler looks: beside the file first, then forms/kinds/ (the include folder).
            for candidate in (path.parent / name, forms / "kinds" / name):
                if candidate.is_file():
                    included.append(candidate.resolve().relative_to(forms.resolve()).as_posix())
                    break
        graph[path.relative_to(forms).as_posix()] = included
    return graph


def pair_of(file):
    return file.rsplit(".", 1)[0]


def pair_graph(graph):
    pairs = {}
    for file, included in graph.items():
        edges = pairs.setdefault(pair_of(file), set())
        edges.update(pair_of(other) for other in included if pair_of(other) != pair_of(file))
    return pairs


def circles(pairs):
    """Every elementary circle once, starting at its smallest name."""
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


def main():
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    graph = include_graph(source / "forms")
    print("Includes (files of forms/):")
    for file, included in graph.items():
        print(f"  {file} -> {', '.join(included) if included else '(none)'}")
    found = circles(pair_graph(graph))
    print(f"Circles among file pairs: {len(found)}")
    for circle in found:
        print("  " + " -> ".join(circle))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
