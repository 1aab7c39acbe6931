#!/usr/bin/python3
"""Closes the real window at several moments of a search, and checks that the program leaves cleanly.

    exit-during-search.py [--runs N] TAVIMOR MAKE_PST

Writes a store directory of 20,000 e-mails and a .pst of 20,000 messages (with MAKE_PST) into a
temporary folder, and for each of them starts TAVIMOR N times (20 unless told) on Xvfb, with a
profile of that one store, sets "Todas las carpetas" and presses "Obtener Email" over the
accessibility bus, and closes the window (WM_DELETE_WINDOW) at a moment that moves from the
search's first e-mails to well into it; a quarter of the closes at least must come while e-mails
are being read. Every run must end within 30 s with exit status 0 and
nothing on standard error from a sanitizer or from the read-ahead's own checks, which end the
program when a worker still runs as main() returns. Meant for a build with AddressSanitizer.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

from accessible_session import application, find, run_inside_session, wait_for

INNER = "TAVIMOR_EXIT_DURING_SEARCH_INNER"
TITLE = "Quendral Tavimor"
E_MAILS = 20000
FOLDERS = 20
# Signs of a fault on standard error: a sanitizer's report, or the read-ahead's own check.
FAULTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "read-ahead",
          "A store outlived")


def write_store_directory(folder):
    body = "Cuerpo de la prueba, con una línea que se repite\r\n" * 30
    for f in range(FOLDERS):
        place = os.path.join(folder, f"Carpeta {f:02d}")
        os.makedirs(place)
        for i in range(E_MAILS // FOLDERS):
            with open(os.path.join(place, f"{i:05d}.eml"), "w", encoding="utf-8", newline="") as out:
                out.write(f"From: Remitente {i} <r{i}@example.com>\r\nTo: a@example.com\r\n"
                          f"Subject: Asunto {f} {i}\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: text/plain; charset=utf-8\r\n\r\n" + body)
    # A contacts folder, so that folder discovery finds the default one and shows no box.
    os.makedirs(os.path.join(folder, "Contactos"))
    with open(os.path.join(folder, "Contactos", "ana.vcf"), "w", newline="") as out:
        out.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana\r\nEMAIL:ana@example.com\r\nEND:VCARD\r\n")


def one_run(program, config, delay, log, searching):
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    import x11_window
    from Xlib import display

    env = dict(os.environ, XDG_CONFIG_HOME=config, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               LANG="es_ES.UTF-8", LC_ALL="es_ES.UTF-8")
    with open(log, "w") as errors:
        child = subprocess.Popen([program], env=env, stderr=errors, stdout=subprocess.DEVNULL)
    try:
        connection = display.Display()
        window = wait_for(lambda: next((w for w in x11_window.shown_windows(
            connection, connection.screen().root) if x11_window.window_title(connection, w) == TITLE),
            None), 60)
        if window is None:
            return "no window"
        desktop = Atspi.get_desktop(0)
        app = wait_for(lambda: application(desktop, child.pid), 60)
        if app is None:
            return "not on the accessibility bus"
        combo = wait_for(lambda: find(app, Atspi.Role.COMBO_BOX, "Carpeta"), 30)
        button = find(app, Atspi.Role.PUSH_BUTTON, "Obtener Email")
        text = find(combo, Atspi.Role.TEXT) if combo else None
        bar = find(app, Atspi.Role.PROGRESS_BAR, "Emails revisados de la carpeta")
        if text is None or button is None or bar is None:
            return "no folder box, search button or progress bar"
        text.set_text_contents("Todas las carpetas")
        button.do_action(0)
        time.sleep(delay)
        searching.append(Atspi.Value.get_current_value(bar) > 0)
        x11_window.close(window.id)
        status = child.wait(30)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
        return "did not end within 30 s of the close"
    finally:
        if child.poll() is None:
            child.kill()
            child.wait()
    with open(log) as errors:
        said = errors.read()
    fault = next((sign for sign in FAULTS if sign in said), None)
    if status != 0 or fault:
        return f"exit status {status}" + (f", {fault!r} on standard error" if fault else "")
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20)
    parser.add_argument("tavimor")
    parser.add_argument("make_pst")
    args = parser.parse_args()
    if os.environ.get(INNER) != "1":
        for tool in ("dbus-run-session", "xvfb-run"):
            if shutil.which(tool) is None:
                print(f"{tool} is missing", file=sys.stderr)
                return 1
        return run_inside_session(__file__, sys.argv[1:], INNER, stderr=subprocess.DEVNULL)
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        stores = {"store directory": os.path.join(work, "store"),
                  ".pst": os.path.join(work, "search.pst")}
        write_store_directory(stores["store directory"])
        subprocess.run([args.make_pst, stores[".pst"], "--messages", str(E_MAILS), "--folders",
                        str(FOLDERS), "--contacts", "1"], check=True, stdout=subprocess.DEVNULL)
        for kind, store in stores.items():
            config = os.path.join(work, "config-" + kind.strip("."))
            os.makedirs(os.path.join(config, "quendral-tavimor"))
            with open(os.path.join(config, "quendral-tavimor", "profile"), "w") as profile:
                profile.write(store + "\n")
            searching = []
            for run in range(args.runs):
                # From the search's first e-mails to well into it, in a release build as well.
                delay = 0.05 + 0.85 * run / max(1, args.runs - 1)
                log = os.path.join(work, "stderr.txt")
                outcome = one_run(os.path.abspath(args.tavimor), config, delay, log, searching)
                if outcome:
                    failed += 1
                    print(f"{kind}, closed {delay:.2f} s into the search: {outcome}")
                    with open(log) as errors:
                        sys.stdout.write(errors.read()[-4000:])
            under_way = sum(searching)
            print(f"{kind}: {args.runs} closes, {under_way} with e-mails being read", flush=True)
            # Closes that all came before the first e-mail would test nothing.
            if under_way < args.runs // 4:
                failed += 1
                print(f"{kind}: the search was seldom under way at the close")
    print("all ended cleanly" if failed == 0 else f"{failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
