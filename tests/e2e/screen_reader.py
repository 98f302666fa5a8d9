"""Stands in for a screen reader: registers for the events a screen reader listens to and counts
what arrives. Prints "ready" once registered; on SIGUSR1 and, at the end, on SIGTERM, one line
"events <total> <kind>=<count> ..." on standard output."""

import signal
import sys

import pyatspi

# The event kinds a screen reader such as Orca registers for.
EVENTS = [
    "focus:",
    "window:",
    "object:children-changed",
    "object:state-changed",
    "object:text-changed",
    "object:text-caret-moved",
    "object:property-change",
    "object:selection-changed",
    "object:active-descendant-changed",
    "object:value-changed",
    "object:visible-data-changed",
]

counts = {}


def on_event(event):
    kind = ":".join(event.type.split(":")[:2])
    counts[kind] = counts.get(kind, 0) + 1


def report(*_):
    total = sum(counts.values())
    details = " ".join(f"{kind}={count}" for kind, count in sorted(counts.items()))
    print(f"events {total} {details}", flush=True)


def on_term(*_):
    pyatspi.Registry.stop()


def main():
    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    signal.signal(signal.SIGTERM, on_term)
    signal.signal(signal.SIGUSR1, report)
    print("ready", flush=True)
    pyatspi.Registry.start()
    report()


if __name__ == "__main__":
    sys.exit(main())
