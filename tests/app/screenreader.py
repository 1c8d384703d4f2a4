#!/usr/bin/python3
"""Reads a running Brantell through AT-SPI alone, as a screen reader does (Debian's pyatspi).

    screenreader.py walk --pid PID --form tablet|phone
        The login offered at start is left (the tablet) or filled (the phone); the top-bar
        buttons and a tile are found by name; the SEARCH button's action opens the
        search screen, and nothing of the screen underneath is read; the login form's fields are found and typed into through the
        editable-text interface; the alert that follows a login without a password is read.
        Prints what it did, then PASS; on a failure FAIL: why, and exits 1.
    screenreader.py play --pid PID
        Leaves the login offered at start, presses the first tile through its action and waits
        for its video to play (the Pause button); then PASS.
    screenreader.py dump --pid PID [--play]
        Prints what a screen reader meets on the browse screen (the login offered at start is
        left first), or with --play on the video screen of its first tile, in reading order:
        role, name and states of each object, and how many showing objects have no name.

The D-Bus session (and DISPLAY) of the application must be this process's own.
"""
import argparse
import sys
import time

import pyatspi

TIMEOUT = 30.0  # seconds for anything to appear; the machine may be busy

BUTTON = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX)
FIELDS = (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT, pyatspi.ROLE_PASSWORD_TEXT)
# Containers that a screen reader passes over without a word when they have no name.
SILENT = ("filler", "panel", "scroll pane", "frame", "window", "application", "client")


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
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
        time.sleep(0.1)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def descendants(root):
    """Depth first in the order of the tree, leaving out what is not showing."""
    stack = [root]
    while stack:
        acc = stack.pop()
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


def press(acc):
    action = acc.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("press", "toggle"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    raise Failure("%s offers no press action (it offers %s)" % (acc.name, names))


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def heard(acc):
    """What a screen reader says for an object: role, name, the states that matter."""
    states = acc.getState()
    marks = [word for word, flag in (("selected", pyatspi.STATE_SELECTED), ("checked", pyatspi.STATE_CHECKED),
                                     ("focused", pyatspi.STATE_FOCUSED), ("busy", pyatspi.STATE_BUSY))
             if states.contains(flag)]
    if not states.contains(pyatspi.STATE_ENABLED) and acc.getRole() in BUTTON:
        marks.append("unavailable")
    line = "%s: %s" % (acc.getRoleName(), acc.name)
    if acc.description:
        line += " — " + acc.description
    return line + ((" [" + ", ".join(marks) + "]") if marks else "")


def dump(app):
    unnamed = 0
    for acc in descendants(app):
        if acc.name:
            print(heard(acc))
        elif acc.getRoleName() not in SILENT:
            unnamed += 1
            print(heard(acc))
    print("unnamed, not counting silent containers: %d" % unnamed)


def leave_login_offer(app):
    """A guest is offered the login a moment after the first rows; it covers the screen until
    it is left."""
    wait_for("the login offered at start", lambda: find(app, "Username", FIELDS))
    press(find(app, "Skip", BUTTON) or find(app, "Back", BUTTON))
    wait_for("the login to close", lambda: find(app, "Username", FIELDS) is None)


def to_screen(app, play):
    leave_login_offer(app)
    tile = wait_for("a tile", lambda: find(app, roles=(pyatspi.ROLE_LIST_ITEM,), contains=", by "))
    if play:
        press(find(tile, roles=BUTTON, contains=", by ") or tile)
        # An advertisement may come first; then the video plays with its controls shown.
        wait_for("the video playing", lambda: find(app, "Pause", BUTTON), timeout=60)


def read_alert(app, expected):
    alert = wait_for("an alert", lambda: find(app, roles=(pyatspi.ROLE_ALERT,)))
    said = " ".join([alert.name, alert.description] +
                    [a.name for a in descendants(alert) if a.getRole() == pyatspi.ROLE_LABEL])
    print("alert:", said)
    if expected not in said:
        raise Failure("the alert reads: " + said)
    press(wait_for("the alert's OK button", lambda: find(alert, "OK", BUTTON)))
    wait_for("the alert to go", lambda: find(app, roles=(pyatspi.ROLE_ALERT,)) is None)


def fill_login(app):
    user = wait_for("the Username field", lambda: find(app, "Username", FIELDS))
    password = wait_for("the Password field", lambda: find(app, "Password", FIELDS))
    if password.getRole() != pyatspi.ROLE_PASSWORD_TEXT:
        raise Failure("the Password field reads as %s" % password.getRoleName())
    user.queryEditableText().setTextContents("cook")
    wait_for("the typed name", lambda: user.queryText().getText(0, -1) == "cook")
    print("typed into Username:", user.queryText().getText(0, -1))
    press(find(app, "Login", BUTTON))
    read_alert(app, "Please enter Password")


def walk_tablet(app):
    leave_login_offer(app)
    for name in ("HOME", "SEARCH", "FAVORITES", "LOGIN"):
        wait_for("the %s button" % name, lambda: find(app, name, BUTTON))
    print("top bar: HOME SEARCH FAVORITES LOGIN")
    tile = wait_for("a tile", lambda: find(app, roles=(pyatspi.ROLE_LIST_ITEM,), contains=", by "))
    print("tile:", tile.name)

    press(find(app, "SEARCH", BUTTON))
    wait_for("the search field", lambda: find(app, "Search recipes", FIELDS))
    print("search screen opened")
    only_on_top(app, "LOGIN")
    press(wait_for("the Close button", lambda: find(app, "Close", BUTTON)))
    wait_for("the search screen to close", lambda: find(app, "Search recipes", FIELDS) is None)

    press(wait_for("the LOGIN button", lambda: find(app, "LOGIN", BUTTON)))
    fill_login(app)


def walk_phone(app):
    # A guest is offered the login at start.
    fill_login(app)
    press(wait_for("the login's Back button", lambda: find(app, "Back", BUTTON)))
    wait_for("the login to close", lambda: find(app, "Username", FIELDS) is None)
    for name in ("Menu", "Home", "Search"):
        wait_for("the %s button" % name, lambda: find(app, name, BUTTON))
    print("top bar: Menu Home Search")
    tile = wait_for("a tile", lambda: find(app, roles=(pyatspi.ROLE_LIST_ITEM,), contains=", by "))
    print("tile:", tile.name)
    press(find(app, "Search", BUTTON))
    wait_for("the search field", lambda: find(app, "Search recipes", FIELDS))
    print("search screen opened")
    only_on_top(app, "Menu")


def only_on_top(app, underneath):
    """The screen underneath is out of sight once the one on top is in place: a reader passes
    it by."""
    wait_for("%s of the screen underneath to go out of sight" % underneath,
             lambda: find(app, underneath, BUTTON) is None, timeout=10)
    print("nothing of the screen underneath is read")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=("walk", "play", "dump"))
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--form", choices=("tablet", "phone"), default="tablet")
    parser.add_argument("--play", action="store_true")
    args = parser.parse_args()
    # Listening as a screen reader does makes the application announce its changes, which keep
    # pyatspi's cache of states and children up to date (without a listener nobody is told).
    pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed", "object:children-changed")
    try:
        app = wait_for("the application on the accessibility bus", lambda: application_of(args.pid))
        if args.command == "dump":
            to_screen(app, args.play)
            dump(app)
            return 0
        if args.command == "play":
            to_screen(app, True)
            print("a tile plays")
            print("PASS")
            return 0
        (walk_tablet if args.form == "tablet" else walk_phone)(app)
        print("PASS")
        return 0
    except Failure as failure:
        print("FAIL:", failure)
        return 1


if __name__ == "__main__":
    sys.exit(main())
