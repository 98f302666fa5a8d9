"""The code blocks of the guide docs/meine-funktion.md, for the build and the tests.

Each fenced block follows a comment that says how it is checked; a program made of a block is
named guide_<kind>_<number>, or feldoperationen-<name> where the comment ends in "(name)", so
that the real-window tests can run it. A function's block is written as block<number>/
MeineFunktion.cpp, the file name under which the window tells a fault's line:
  <!-- Baut der Test: MeineFunktion.cpp -->          a whole ui/MeineFunktion.cpp: built into a
                                                     program of its own
  <!-- Baut der Test: Rumpf -->                      statements of MeineFunktion, which has a
                                                     TMemo *Memo1 on the Ausgabeseite: built
  <!-- Baut der Test: Test zu MeineFunktion.cpp -->  a Qt Test program for the MeineFunktion.cpp
                                                     block before it: built and run
  <!-- Prüft der Test: Befehle -->                   shell commands: each names scripts,
                                                     presets, targets, labels and options that
                                                     exist
A block without such a comment is an error, so that none goes unchecked.

Usage:
  guide.py extract <guide> <folder>      writes the blocks and blocks.cmake, which CMake includes
  guide.py commands <guide> <source folder> <build folder> <program>
"""

import json
import os
import re
import subprocess
import sys

MARK = re.compile(r"<!-- (Baut|Prüft) der Test: (.+?)(?: \((\S+)\))? -->")
FENCE = re.compile(r"^\s*```(\w*)\s*$")

BODY_TEMPLATE = """#include "MeineFunktion.h"

void MeineFunktion(CountedArray &Feld, TGroupBox &Ausgabeseite)
{{
    TMemo *Memo1 = new TMemo(&Ausgabeseite);
    Memo1->SetBounds(8, 16, 321, 289);
{body}
}}
"""


def blocks(guide):
    """(kind, program name or None, language, text, line) of every fenced block, in order."""
    found, kind, name, inside, language, lines, start = [], None, None, False, "", [], 0
    with open(guide, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            fence = FENCE.match(line)
            if inside:
                if fence and not fence.group(1):
                    if kind is None:
                        raise SystemExit(f"{guide}:{start}: a code block without a comment that "
                                         "says how the test checks it")
                    found.append((kind, name, language, "".join(lines), start))
                    inside, kind, name, lines = False, None, None, []
                else:
                    lines.append(line)
                continue
            mark = MARK.search(line)
            if mark:
                kind, name = mark.group(2), mark.group(3)
            elif fence:
                inside, language, start = True, fence.group(1), number
            elif line.strip():
                kind = None
    return found


def dedent(text):
    lines = text.splitlines()
    indent = min((len(l) - len(l.lstrip()) for l in lines if l.strip()), default=0)
    return "\n".join(l[indent:] for l in lines) + "\n"


def extract(guide, folder):
    os.makedirs(folder, exist_ok=True)
    cmake = []
    function = None
    for index, (kind, program, language, text, line) in enumerate(blocks(guide), 1):
        text = dedent(text)
        where = f"{os.path.basename(guide)}:{line}"
        if kind == "MeineFunktion.cpp":
            function = f"feldoperationen-{program}" if program else f"guide_function_{index}"
            name = f"block{index}/MeineFunktion.cpp"
            cmake.append(f"feld_guide_function({function} {name} \"{where}\")")
        elif kind == "Rumpf":
            body = "".join("    " + l if l.strip() else l for l in text.splitlines(True))
            text = BODY_TEMPLATE.format(body=body.rstrip("\n"))
            target = f"feldoperationen-{program}" if program else f"guide_body_{index}"
            name = f"block{index}/MeineFunktion.cpp"
            cmake.append(f"feld_guide_function({target} {name} \"{where}\")")
        elif kind == "Test zu MeineFunktion.cpp":
            if function is None:
                raise SystemExit(f"{where}: a test before any MeineFunktion.cpp block")
            moc = re.search(r'#include "(\w+)\.moc"', text)
            base = moc.group(1) if moc else f"guide_test_{index}"
            name = f"{base}.cpp"
            cmake.append(f"feld_guide_test(guide_{base} {name} {function} \"{where}\")")
        elif kind == "Befehle":
            if language != "sh":
                raise SystemExit(f"{where}: commands are checked in sh blocks only")
            continue
        else:
            raise SystemExit(f"{where}: no check named {kind!r}")
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        # Unchanged files keep their time, so that a configure run rebuilds nothing.
        if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
            with open(path, "w", encoding="utf-8") as out:
                out.write(text)
    with open(os.path.join(folder, "blocks.cmake"), "w", encoding="utf-8") as out:
        out.write("\n".join(cmake) + "\n")


def commands(guide, source, build, program):
    presets = json.load(open(os.path.join(source, "CMakePresets.json"), encoding="utf-8"))
    preset_names = {kind: {p["name"] for p in presets.get(kind, [])}
                    for kind in ("configurePresets", "buildPresets", "testPresets")}
    targets = subprocess.run(["cmake", "--build", build, "--target", "help"], check=True,
                             capture_output=True, text=True).stdout
    labels = subprocess.run(["ctest", "--print-labels"], cwd=build, check=True,
                            capture_output=True, text=True).stdout.split()
    # The label of tests of one's own, which has no test until one writes one.
    own = open(os.path.join(source, "tests", "meine", "CMakeLists.txt"), encoding="utf-8").read()
    labels += re.findall(r"LABEL (\w+)", own)
    examples = set(os.listdir(os.path.join(source, "examples")))
    # The guide's own tests, which a learner puts into tests/meine: their targets are theirs.
    own_tests = set()
    for kind, _, _, text, _ in blocks(guide):
        moc = re.search(r'#include "(\w+)\.moc"', text)
        if kind == "Test zu MeineFunktion.cpp" and moc:
            own_tests.add(moc.group(1))
    problems = []
    checked = 0
    for kind, _, language, text, line in blocks(guide):
        if kind != "Befehle":
            continue
        text = dedent(text)
        syntax = subprocess.run(["bash", "-n"], input=text, capture_output=True, text=True)
        if syntax.returncode != 0:
            problems.append(f"line {line}: {syntax.stderr.strip()}")
        for command in text.splitlines():
            words = command.split()
            if not words:
                continue
            checked += 1

            def value(option):
                return words[words.index(option) + 1] if option in words else None

            if words[0] == "cmake" and "--build" in words:
                if value("--preset") not in preset_names["buildPresets"]:
                    problems.append(f"{command}: no build preset {value('--preset')}")
                target = value("--target")
                if target and target not in own_tests and not re.search(
                        rf"^\.\.\. {re.escape(target)}$", targets, re.M):
                    problems.append(f"{command}: no target {target}")
            elif words[0] == "cmake":
                if value("--preset") not in preset_names["configurePresets"]:
                    problems.append(f"{command}: no configure preset {value('--preset')}")
            elif words[0] == "ctest":
                if value("--preset") not in preset_names["testPresets"]:
                    problems.append(f"{command}: no test preset {value('--preset')}")
                if value("-L") and value("-L") not in labels:
                    problems.append(f"{command}: no label {value('-L')}")
                if value("-R") and value("-R") not in own_tests:
                    problems.append(f"{command}: no test of one's own {value('-R')}")
            elif words[0] == "bash":
                if not os.path.isfile(os.path.join(source, words[1])):
                    problems.append(f"{command}: no script {words[1]}")
                if value("--beispiel") and value("--beispiel") not in examples:
                    problems.append(f"{command}: no example {value('--beispiel')}")
            elif words[0].endswith("/feldoperationen"):
                # The options the guide gives are the program's: it accepts them.
                run = subprocess.run([program] + words[1:] + ["--version"],
                                     capture_output=True, text=True)
                if run.returncode != 0:
                    problems.append(f"{command}: {run.stderr.strip()}")
            elif words[0] == "pacman":
                # MSYS2's packages, which only Windows reaches: all of them of the UCRT64
                # environment the guide opens, since a compiler or Qt of another one does not
                # link with it.
                packages = [w for w in words[1:] if not w.startswith("-")]
                foreign = [p for p in packages if p != "git" and
                           not p.startswith("mingw-w64-ucrt-x86_64-")]
                if foreign:
                    problems.append(f"{command}: not of UCRT64: {' '.join(foreign)}")
            elif words[0].endswith("/feldoperationen.exe"):
                pass  # the program as MSYS2 builds it, which runs on Windows only
            elif words[0] not in ("git", "cd"):
                problems.append(f"{command}: a command the test does not know")
    for problem in problems:
        print(f"FAIL {problem}")
    print(f"{checked} commands checked, {len(problems)} problems")
    return 1 if problems or checked == 0 else 0


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "extract":
        extract(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 6 and sys.argv[1] == "commands":
        sys.exit(commands(*sys.argv[2:]))
    else:
        print(__doc__)
        sys.exit(2)
