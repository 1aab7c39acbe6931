#!/usr/bin/python3
"""Waits for a program's window on the X display and closes it the way a window manager does.

    x11_window.py wait TITLE SECONDS   prints the id of the first shown window titled TITLE
    x11_window.py close WINDOW_ID      asks that window to close (WM_DELETE_WINDOW)

Under a bare Xvfb there is no window manager to click a window's close box, so the request goes
straight to the window: the program sees an ordinary close, as when a user closes it.
"""
import sys
import time

from Xlib import X, Xatom, display, error, protocol


def window_title(connection, window):
    for name, kind in (("_NET_WM_NAME", connection.intern_atom("UTF8_STRING")), ("WM_NAME", Xatom.STRING)):
        prop = window.get_full_property(connection.intern_atom(name), kind)
        if prop is not None and prop.value:
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)
    return None


def shown_windows(connection, window):
    # Qt keeps hidden helper windows too (1 x 1, never mapped): only a mapped one is the window.
    try:
        children = window.query_tree().children
    except error.XError:
        return
    for child in children:
        try:
            if child.get_attributes().map_state == X.IsViewable:
                yield child
            yield from shown_windows(connection, child)
        except error.XError:
            continue  # the window went while we looked


def wait(title, seconds):
    connection = display.Display()
    root = connection.screen().root
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for window in shown_windows(connection, root):
            try:
                if window_title(connection, window) == title:
                    print(window.id)
                    return 0
            except error.XError:
                continue
        time.sleep(0.1)
    print(f"no window titled {title!r} within {seconds} s", file=sys.stderr)
    return 1


def close(window_id):
    connection = display.Display()
    window = connection.create_resource_object("window", window_id)
    protocols = connection.intern_atom("WM_PROTOCOLS")
    delete = connection.intern_atom("WM_DELETE_WINDOW")
    event = protocol.event.ClientMessage(
        window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0]))
    window.send_event(event, event_mask=X.NoEventMask)
    connection.flush()
    return 0


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "wait":
        return wait(arguments[1], float(arguments[2]))
    if len(arguments) == 2 and arguments[0] == "close":
        return close(int(arguments[1], 0))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
