#!/usr/bin/python3
"""Uses the application the way a screen reader does: through AT-SPI alone.

Starts a private X server, the demo service and the application (tablet form), then reads the
accessible tree over the AT-SPI bus of the current D-Bus session: the top-bar buttons and a tile
are found by name, SEARCH is pressed through its action and the search screen appears, the
login fields are typed into through the editable-text interface, and the alert that follows a
login without a password is read. With --dump it prints what a screen reader would announce.

    screenreader_walk.py --app build/src/brantell --service build/tools/demo-service/demo-service
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

TIMEOUT = 30.0  # seconds for any one thing to appear; a busy machine may be slow


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls `probe` until it answers something; the tree only changes through the application."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = probe()
        except Exception:  # an object went away while being read: read again
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def descendants(root):
    """Depth first, leaving out subtrees that are not showing."""
    stack = [root]
    while stack:
        acc = stack.pop()
        if acc is None:
            continue
        yield acc
        children = [acc.getChildAtIndex(i) for i in range(acc.childCount)]
        stack.extend(c for c in reversed(children) if c is not None and showing(c))


def find(root, name=None, roles=None, contains=None):
    for acc in descendants(root):
        if roles and acc.getRole() not in roles:
            continue
        if name is not None and acc.name != name:
            continue
        if contains is not None and contains not in (acc.name or ""):
            continue
        return acc
    return None


BUTTON = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)
FIELDS = (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)


def press(acc):
    action = acc.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("press", "toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise Failure("%s offers no press action (it offers %s)" % (acc.name, names))


def dump(root, out):
    for acc in descendants(root):
        role = acc.getRoleName()
        if role in ("filler", "panel") and not acc.name:
            continue
        states = acc.getState()
        marks = [s for s, flag in (("selected", pyatspi.STATE_SELECTED), ("checked", pyatspi.STATE_CHECKED),
                                   ("focused", pyatspi.STATE_FOCUSED)) if states.contains(flag)]
        out.write("%s: %s%s\n" % (role, acc.name, (" [" + ", ".join(marks) + "]") if marks else ""))


def start_x_server():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()  # written once the server takes clients
    if not number:
        raise Failure("the X server did not start")
    return server, ":" + number


def start_service(program, state):
    service = subprocess.Popen([program, "--port", "0", "--request-log", os.path.join(state, "requests.log"),
                                "--client-config", os.path.join(state, "brantell.ini")],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    for line in service.stdout:
        if line.startswith("listening on "):
            return service
    raise Failure("the demo service did not start")


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(app, args):
    top = ["HOME", "SEARCH", "FAVORITES", "LOGIN"]
    for name in top:
        wait_for("the %s button" % name, lambda: find(app, name, BUTTON))
    tile = wait_for("a tile", lambda: find(app, roles=(pyatspi.ROLE_LIST_ITEM,), contains=", by "))
    print("tile:", tile.name)
    wait_for("the playing action of a tile", lambda: find(tile, roles=BUTTON, contains=", by "))
    if args.dump:
        dump(app, sys.stdout)

    press(find(app, "SEARCH", BUTTON))
    wait_for("the search field", lambda: find(app, "Search recipes", FIELDS))
    print("search screen opened")
    press(wait_for("the Close button", lambda: find(app, "Close", BUTTON)))
    wait_for("the search screen to close", lambda: find(app, "Search recipes", FIELDS) is None)

    press(find(app, "LOGIN", BUTTON))
    user = wait_for("the Username field", lambda: find(app, "Username", FIELDS))
    password = wait_for("the Password field", lambda: find(app, "Password", FIELDS))
    if password.getRole() != pyatspi.ROLE_PASSWORD_TEXT:
        raise Failure("the Password field reads as %s" % password.getRoleName())
    user.queryEditableText().setTextContents("cook")
    wait_for("the typed name", lambda: user.queryText().getText(0, -1) == "cook")
    print("typed into Username")
    press(find(app, "Login", BUTTON))
    alert = wait_for("an alert", lambda: find(app, roles=(pyatspi.ROLE_ALERT,)))
    heard = " ".join([alert.name, alert.description] +
                     [a.name for a in descendants(alert) if a.getRole() == pyatspi.ROLE_LABEL])
    print("alert:", heard)
    if "Please enter Password" not in heard:
        raise Failure("the alert reads: " + heard)
    press(find(alert, "OK", BUTTON))
    wait_for("the alert to go", lambda: find(app, roles=(pyatspi.ROLE_ALERT,)) is None)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--dump", action="store_true")
    args = parser.parse_args()
    if "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
        sys.exit("needs a D-Bus session (scripts/ctest.sh runs one)")
    processes = []
    with tempfile.TemporaryDirectory() as state:
        try:
            server, display = start_x_server()
            processes.append(server)
            processes.append(start_service(args.service, state))
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       XDG_CONFIG_HOME=os.path.join(state, "config"), XDG_CACHE_HOME=os.path.join(state, "cache"))
            app_process = subprocess.Popen([args.app, "--config", os.path.join(state, "brantell.ini"),
                                            "--form", "tablet"], env=env)
            processes.append(app_process)
            app = wait_for("the application on the accessibility bus", lambda: application_of(app_process.pid))
            walk(app, args)
            print("PASS")
        except Failure as failure:
            print("FAIL:", failure)
            return 1
        finally:
            for p in reversed(processes):
                p.terminate()
            for p in reversed(processes):
                try:
                    p.wait(10)
                except subprocess.TimeoutExpired:
                    p.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
