#!/usr/bin/python3
"""Reads a program's controls over the accessibility bus, as a screen reader such as Orca does.

    read-accessible-names.py [--press NAME] [--wait SECONDS] PROGRAM [ARGUMENTS...]

Starts PROGRAM on a Spanish desktop, on Xvfb, with a D-Bus session and the accessibility bus of
its own (at-spi2-core), and prints, for each of its windows, the role and name of every control
that takes the focus and of every progress bar: what a screen reader announces on reaching it.
Controls on pages or in boxes that are not shown are read too, marked "(oculto)". With --press,
the button of that name is pressed first through its accessible action, and the windows read once
it has opened what it opens. The program is closed afterwards.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

from accessible_session import application, find, run_inside_session, wait_for

INNER = "TAVIMOR_READ_ACCESSIBLE_INNER"


def windows_of(app):
    return [app.get_child_at_index(i) for i in range(app.get_child_count())]


# Containers take the focus only to hand it on (a tab widget to its tab bar); what sits in them
# is what a user reaches.
CONTAINERS = ("FILLER", "PANEL", "PAGE_TAB", "SCROLL_PANE", "VIEWPORT")
# Parts of a control, reached through it: a drop-down's list and line edit, a list's rows. A
# label that can be selected with the mouse says it is focusable, but Tab passes it by.
PARTS = ("LIST_ITEM", "TABLE_CELL", "TREE_ITEM", "MENU_ITEM", "SCROLL_BAR", "LABEL")


def role_is(node, Atspi, names):
    return any(node.get_role() == getattr(Atspi.Role, name) for name in names)


def is_control(node, Atspi):
    if role_is(node, Atspi, ("PROGRESS_BAR",)):
        return True
    if role_is(node, Atspi, CONTAINERS + PARTS):
        return False
    return node.get_state_set().contains(Atspi.StateType.FOCUSABLE)


def walk(node, Atspi, out, depth=0):
    if node is None or depth > 40:
        return
    if is_control(node, Atspi):
        hidden = "" if node.get_state_set().contains(Atspi.StateType.SHOWING) else " (oculto)"
        out.append(f"  {node.get_role_name():<16} «{node.get_name()}»{hidden}")
        return
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), Atspi, out, depth + 1)


def read(args):
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="es_ES.UTF-8",
               LC_ALL="es_ES.UTF-8", LANGUAGE="es")
    program = subprocess.Popen(args.program, env=env)
    try:
        desktop = Atspi.get_desktop(0)
        app = wait_for(lambda: application(desktop, program.pid), args.wait, 0.2)
        if app is None:
            print("the program never appeared on the accessibility bus", file=sys.stderr)
            return 1
        if not wait_for(lambda: windows_of(app), args.wait, 0.2):
            print("the program showed no window", file=sys.stderr)
            return 1
        # Let the window finish what it does on opening (folder discovery) before reading it.
        time.sleep(args.settle)
        if args.press:
            shown = len(windows_of(app))
            button = None
            for window in windows_of(app):
                button = button or find(window, Atspi.Role.PUSH_BUTTON, args.press)
            if button is None:
                print(f"no button «{args.press}»", file=sys.stderr)
                return 1
            button.do_action(0)
            wait_for(lambda: len(windows_of(app)) > shown, args.wait, 0.2)
            time.sleep(args.settle)
        for window in windows_of(app):
            print(f"{window.get_role_name()} «{window.get_name()}»")
            lines = []
            walk(window, Atspi, lines)
            print("\n".join(lines))
        return 0
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--press", help="the name of a button to press before reading")
    parser.add_argument("--wait", type=float, default=20, help="seconds to wait for a window")
    parser.add_argument("--settle", type=float, default=2,
                        help="seconds to let a window finish opening")
    parser.add_argument("program", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    if not args.program:
        parser.error("PROGRAM is missing")
    if os.environ.get(INNER) != "1":
        for tool in ("dbus-run-session", "xvfb-run"):
            if shutil.which(tool) is None:
                print(f"{tool} is missing", file=sys.stderr)
                return 1
        return run_inside_session(__file__, sys.argv[1:], INNER)
    return read(args)


if __name__ == "__main__":
    sys.exit(main())
