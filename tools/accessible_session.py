"""What the scripts that drive a program over the accessibility bus share.

run_inside_session starts the calling script again inside a D-Bus session and an Xvfb display of
its own, so that only the program it starts is on them; the rest finds that program's controls.
"""
import os
import subprocess
import sys
import time


def run_inside_session(script, argv, inner, **call):
    """Runs `script argv` with the environment variable `inner` set to 1, on a bus and a display
    of its own; returns its exit status."""
    env = dict(os.environ, **{inner: "1"})
    env.pop("QT_QPA_PLATFORM", None)
    command = ["dbus-run-session", "--", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24",
               sys.executable, os.path.abspath(script)] + argv
    return subprocess.call(command, env=env, **call)


def application(desktop, pid):
    """The accessible of the program with that process id, or None while it has none."""
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(node, role, name=None, depth=0):
    """The first control below node, depth first, of that role and (if given) that name."""
    if node is None or depth > 40:
        return None
    if node.get_role() == role and (name is None or node.get_name() == name):
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, name, depth + 1)
        if found is not None:
            return found
    return None


def wait_for(condition, seconds, every=0.05):
    """The condition's first true value within the time given, or None."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(every)
    return None
