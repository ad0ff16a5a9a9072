#!/usr/bin/python3
# A stand-in for a screen reader on the AT-SPI bus: it listens for the events
# a reader listens for and, as a reader does, asks each event's object for its
# name, role and states (and a changed text for its text), so that the app
# sends its events and answers the questions on its main thread.
import signal
import sys

import pyatspi
from gi.repository import GLib

EVENTS = [
    "focus:",
    "object:state-changed",
    "object:children-changed",
    "object:text-changed",
    "object:text-caret-moved",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:selection-changed",
    "object:active-descendant-changed",
    "object:visible-data-changed",
    "window:activate",
]

seen = 0


def read(event):
    global seen
    seen += 1
    try:
        source = event.source
        source.name
        source.getRoleName()
        source.getState()
        if event.type.startswith("object:text-changed") or event.type.startswith("focus"):
            text = source.queryText()
            text.getText(0, min(text.characterCount, 4000))
    except Exception:
        pass


def main():
    pyatspi.Registry.registerEventListener(read, *EVENTS)
    for stop in (signal.SIGINT, signal.SIGTERM):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, stop, lambda: pyatspi.Registry.stop() or False)
    print("screen reader listening", flush=True)
    try:
        pyatspi.Registry.start()
    finally:
        print("screen reader read %d events" % seen, file=sys.stderr, flush=True)


if __name__ == "__main__":
    main()
