#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader hears of a program's active window, read through AT-SPI as Orca
# reads it: one line per object of that window, its role, its name and whether it lies on
# the way to the focus (from the window down through the children that have the focus),
# tab-separated, the window first.
# Usage: announced.py PID
import sys

import pyatspi


def lines(accessible, on_focus_way, out):
    out.append("%s\t%s\t%s" % (accessible.getRoleName(), accessible.name, "focused" if on_focus_way else ""))
    children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    children = [child for child in children if child is not None]
    way = None
    if on_focus_way:
        way = next((child for child in children if child.getState().contains(pyatspi.STATE_FOCUSED)), None)
    for child in children:
        lines(child, child is way, out)


def main():
    pid = int(sys.argv[1])
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.get_process_id() != pid:
            continue
        for j in range(application.childCount):
            window = application.getChildAtIndex(j)
            if window.getState().contains(pyatspi.STATE_ACTIVE):
                out = []
                lines(window, True, out)
                print("\n".join(out))
                return 0
    print("no active window of process %d" % pid, file=sys.stderr)
    return 1


sys.exit(main())
