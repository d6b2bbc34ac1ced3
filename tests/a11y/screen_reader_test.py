#!/usr/bin/python3
"""The program as a blind user meets it: through the desktop's accessibility bus.

Starts pavex on the sample city under an X server, with the accessibility bus of its own session,
and reads its windows as a screen reader does. Every control a user can operate must be exposed
with a name and an action; the main task (two stations, Go, the route's steps, a step's details,
back to the main window) must be done with keys and accessibility actions alone.

Run inside `dbus-run-session` under `xvfb-run` (the CTest entry does both):
    screen_reader_test.py PAVEX PAVEX_CLI NETWORK [--survey | --every-language]
With --survey it only counts, in the main window, the route view and the preferences, the
controls without a name and the painted buttons that are not exposed, and prints the counts.
With --every-language it opens every window in each of the other 27 languages and checks its
controls' names and actions there.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 20.0  # seconds for any one thing to appear; a working run needs a fraction of it

# The roles of what a user operates; an object of these roles needs a name and an action.
OPERABLE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_RADIO_MENU_ITEM,
    pyatspi.ROLE_MENU, pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_LINK, pyatspi.ROLE_LIST,
    pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_PUSH_BUTTON_MENU,
}
# Roles that say nothing of what an object does: a focusable one is a control without a role.
ROLELESS = {pyatspi.ROLE_FILLER, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_PANEL, pyatspi.ROLE_INVALID}
ITEM_ROLES = {pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_TABLE_CELL}
MENU_ITEM_ROLES = {pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM, pyatspi.ROLE_MENU}
ROWS_READ = 40  # rows of a long list that are checked

KEY_CONTROL_L = 37  # keycodes of the X server's standard keyboard map
XK = {"Return": 0xff0d, "Escape": 0xff1b, "Tab": 0xff09, "Down": 0xff54, "Up": 0xff52,
      "F1": 0xffbe, "F2": 0xffbf, "F10": 0xffc7, "Right": 0xff53}


class Failure(Exception):
    pass


def pump():
    """Hands the events that arrived from the bus to their listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def poll(what, probe, timeout=TIMEOUT):
    """The first true value of probe(), asked until the timeout; the bus is asked, never slept."""
    end = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = probe()
        except Exception:  # an object may leave the tree between two calls
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.03)


def states(acc):
    return acc.getState()


def showing(acc):
    s = states(acc)
    return s.contains(pyatspi.STATE_SHOWING) and s.contains(pyatspi.STATE_VISIBLE)


def actions(acc):
    try:
        action = acc.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def do_action(acc, name):
    action = acc.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            action.doAction(i)
            return
    raise Failure("%s has no action %s (has %s)" % (describe(acc), name, actions(acc)))


def text_of(acc):
    try:
        t = acc.queryText()
    except NotImplementedError:
        return None
    return t.getText(0, -1)


def plain(name):
    """A name without the marks that keep a right-to-left text in display order."""
    return name.replace("\u202d", "").replace("\u202c", "")


def describe(acc):
    return "%s %r" % (acc.getRoleName(), acc.name)


def children(acc):
    count = acc.childCount
    limit = ROWS_READ if acc.getRole() in (pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE,
                                           pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE) else count
    for i in range(min(count, limit)):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield child


def walk(acc, only_showing=True):
    """The object and its descendants; with only_showing, the shown ones."""
    if only_showing and not showing(acc):
        return
    yield acc
    for child in children(acc):
        yield from walk(child, only_showing)


class Session:
    """One run of the program with a home of its own."""

    def __init__(self, program, network, language=None):
        self.home = tempfile.mkdtemp(prefix="pavex-a11y-")
        env = dict(os.environ)
        env.update({
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_CACHE_HOME": os.path.join(self.home, "cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
            # The tests around set offscreen; the reader needs the real X server.
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
        })
        os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
        # The device root holds the sample city, as after a first start.
        root = os.path.join(env["XDG_DATA_HOME"], "pavex", "networks")
        os.makedirs(root)
        shutil.copy(network, root)
        # An address book with one contact tagged with a station of the sample city.
        cards = os.path.join(self.home, "contacts.vcf")
        with open(cards, "w", encoding="utf-8", newline="") as book:
            book.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nFN:Ann Lee\r\n"
                       "NOTE:<pavex>Op\u00e9ra</pavex>\r\nEND:VCARD\r\n")
        folder = os.path.join(env["XDG_CONFIG_HOME"], "paveX")
        os.makedirs(folder)
        with open(os.path.join(folder, "paveX.conf"), "w", encoding="utf-8") as conf:
            conf.write("[General]\nContacts=%s\n" % cards)
            if language:
                conf.write("Language=%s\n" % language)
        self.last_focus = None
        self.menu_problems = []
        pyatspi.Registry.registerEventListener(self._on_focus, "object:state-changed:focused")
        self.process = subprocess.Popen([program, "--zoom", "2", network], env=env)
        self.app = poll("the program on the accessibility bus", self._find_app)

    def _find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._on_focus, "object:state-changed:focused")
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.home, ignore_errors=True)

    # ---------------------------------------------------------------- reading

    def dialogs(self):
        """The shown dialog pages, innermost last as the tree lists them."""
        found = []
        for window in self.app:
            for acc in walk(window):
                if acc.getRole() == pyatspi.ROLE_DIALOG:
                    found.append(acc)
        return found

    def screen(self):
        """What the shown dialogs hold, for a failure's message."""
        return [[describe(acc) for acc in walk(d)][:30] for d in self.dialogs()]

    def top(self):
        shown = self.dialogs()
        return shown[0] if len(shown) == 1 else None

    def wait_top(self, what, check):
        """The one shown dialog, once check(dialog) holds."""
        def probe():
            top = self.top()
            return top if top is not None and check(top) else None
        return poll(what, probe)

    def find(self, root, role, name=None, test=None):
        for acc in walk(root):
            if acc.getRole() == role and (name is None or acc.name == name) and \
                    (test is None or test(acc)):
                return acc
        return None

    def wait_find(self, what, root_probe, role, name=None, test=None):
        return poll(what, lambda: self.find(root_probe(), role, name, test))

    def focused(self):
        """The objects that say they have the focus; a combo box's edit counts as the box."""
        found = [acc for window in self.app for acc in walk(window)
                 if states(acc).contains(pyatspi.STATE_FOCUSED)]
        # A list says it has the focus with its current row; a combo box with its edit.
        return [acc for acc in found if acc.parent not in found]

    def _on_focus(self, event):
        if event.detail1 and event.source is not None:
            self.last_focus = event.source

    def focused_menu_item(self):
        acc = self.last_focus
        if acc is not None and acc.getRole() in MENU_ITEM_ROLES and showing(acc):
            return acc
        return None

    def open_menu(self):
        """Pops up the menu of the bar's right button with its key, and returns its items.

        A popped-up menu is no child of the application on the bus: it is found, as a screen
        reader finds it, by the item that gets the focus when the arrow keys move into it."""
        pump()
        self.last_focus = None
        self.key("F2")
        return self.menu_here()

    def menu_here(self):
        def probe():
            self.key("Down")
            return poll("a menu item with the focus", self.focused_menu_item, 1.0)
        item = poll("the menu", probe)
        return list(item.parent)

    # ---------------------------------------------------------------- acting

    def key(self, name, control=False):
        if control:
            pyatspi.Registry.generateKeyboardEvent(KEY_CONTROL_L, None, pyatspi.KEY_PRESS)
        pyatspi.Registry.generateKeyboardEvent(XK[name], None, pyatspi.KEY_SYM)
        if control:
            pyatspi.Registry.generateKeyboardEvent(KEY_CONTROL_L, None, pyatspi.KEY_RELEASE)

    def type_text(self, text):
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)

    def choose(self, items, *digits):
        """Chooses an item of the open menu by its position digit, through a submenu for more."""
        for depth, digit in enumerate(digits):
            item = next((acc for acc in items if plain(acc.name).startswith(digit + " ")), None)
            if item is None:
                raise Failure("no menu item %s among %s" % (digit, [a.name for a in items]))
            if os.environ.get("PAVEX_A11Y_DEBUG"):
                print("choosing", describe(item), "of", [a.name for a in items])
            self.menu_problems += unfit_controls(item.parent)
            if depth + 1 < len(digits):
                # Into the submenu with the keys, as a reader's user goes.
                while self.focused_menu_item() != item:
                    self.key("Down")
                    poll("the focus to move", lambda: self.focused_menu_item(), 1.0)
                self.last_focus = None
                self.key("Right")
                items = list(poll("the submenu", self.focused_menu_item).parent)
            else:
                do_action(item, actions(item)[0])

    def bar_button(self, dialog, place):
        bars = [acc for acc in walk(dialog) if acc.getRole() == pyatspi.ROLE_TOOL_BAR]
        if not bars or bars[-1].childCount <= place:
            raise Failure("no menu-bar button %d in %s" % (place, describe(dialog)))
        return bars[-1].getChildAtIndex(place)


# -------------------------------------------------------------------- checks

LISTS = {pyatspi.ROLE_LIST, pyatspi.ROLE_TREE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE}


def operable_role(acc):
    """Of a role a user operates; a text only when one can type in it."""
    role = acc.getRole()
    return role in OPERABLE or (role == pyatspi.ROLE_TEXT and
                                states(acc).contains(pyatspi.STATE_EDITABLE))


def unfit_controls(root):
    """Operable objects shown without a name, without an action, or focusable without a role."""
    problems = []
    for acc in walk(root):
        role = acc.getRole()
        s = states(acc)
        if role in ROLELESS and s.contains(pyatspi.STATE_FOCUSABLE):
            problems.append("focusable object without a role: %s" % describe(acc))
            continue
        if not operable_role(acc):
            continue
        if role in LISTS:
            # A list is operated through its rows and the keys; it needs a name.
            if not acc.name.strip():
                problems.append("unnamed %s" % describe(acc))
            continue
        if not acc.name.strip():
            problems.append("unnamed %s in %s" % (describe(acc), describe(acc.parent)))
        if not actions(acc):
            problems.append("%s has no action" % describe(acc))
    return problems


def check_window(session, where, failures):
    top = session.wait_top(where, lambda d: True)
    if "main window" not in where and top.name in ("", "Pavex"):
        failures.append("%s: the window is called %r, not for what it shows" % (where, top.name))
    for problem in unfit_controls(top):
        failures.append("%s: %s" % (where, problem))
    # One real control has the focus, and it is in the dialog on top.
    focus = poll(where + ": the focus on one control", lambda: session.focused())
    if len(focus) != 1:
        failures.append("%s: %d objects claim the focus: %s"
                        % (where, len(focus), [describe(a) for a in focus]))
    return top


def expected_steps(cli, network, language):
    """The route of the sample request as a screen reader should read it, step by step."""
    out = subprocess.run([cli, "route", network, "Port-Ouest", "Observatoire", "--day", "0",
                          "--hour", "9", "--language", language],
                         check=True, capture_output=True, text=True).stdout
    steps = []
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("\u00a4") and line.endswith("\u00a4"):
            line = line[1:-1].strip()
        if not line:
            continue
        if line.startswith("Direction") and steps and steps[-1].startswith("Take "):
            steps[-1] += ", " + line
        else:
            steps.append(line)
    return steps


def table_rows(table):
    """(visible text, spoken name, object) of each row of a one-column list."""
    rows = []
    for acc in children(table):
        if acc.getRole() in ITEM_ROLES:
            rows.append((text_of(acc), acc.name, acc))
    return rows


def interface_texts(cli, language):
    """The texts of a language as a screen reader should say them, by id. The program shows
    Hebrew texts reversed, for a display that draws from left to right; a reader gets them back
    in reading order (the names looked up here are Hebrew words alone)."""
    out = subprocess.run([cli, "texts", language], check=True, capture_output=True,
                         text=True).stdout
    texts = {}
    for line in out.splitlines():
        number, _, text = line.partition("\t")
        if number.isdigit():
            hebrew = any("\u0590" <= c <= "\u05ff" for c in text)
            texts[int(number)] = text[::-1] if hebrew else text
    return texts


DEPARTURE, ARRIVAL, DAY, HOUR, ROUTE = 32960, 32961, 32962, 32963, 32966
RUNS, NOT_RUNNING, SITES = 32967, 32968, 32970
LINES, DETAILS, GO = 32821, 40022, 6


def set_period(session, main, texts):
    """Monday 09:00, by pressing the day and hour buttons as often as needed."""
    day = session.find(main, pyatspi.ROLE_PUSH_BUTTON, test=lambda a: a.description == texts[DAY])
    hour = session.find(main, pyatspi.ROLE_PUSH_BUTTON,
                        test=lambda a: a.description == texts[HOUR])
    if day is None or hour is None:
        raise Failure("the day and hour buttons do not say what they set")
    for button, wanted, most in ((day, "Mon", 7), (hour, "09:00", 24)):
        for _ in range(most):
            if button.name == wanted:
                break
            before = button.name
            do_action(button, "Press")
            poll("the %s button to move" % wanted, lambda: button.name != before)
        if button.name != wanted:
            raise Failure("the button never showed %s" % wanted)


def check_home_focus(session, main, departure, where, failures):
    """The focus on the departure field alone, with the home pane shown and no station list."""
    focus = poll(where + ": the focus on one control", lambda: session.focused())
    if len(focus) != 1 or departure not in (focus[0], focus[0].parent):
        failures.append("%s: the focus is on %s, not on the departure field"
                        % (where, [describe(a) for a in focus]))
    if session.find(main, pyatspi.ROLE_TREE) is not None or \
            session.find(main, pyatspi.ROLE_IMAGE, "Pavex") is None:
        failures.append("%s: the home pane gave way to a list: %s" % (where, session.screen()))


def main_task(session, cli, network, language, failures):
    """Two stations, Go, the steps, a step's details, back: keys and actions only."""
    texts = interface_texts(cli, language)
    where = "[%s] " % language
    main = session.wait_top("the main window with its fields", lambda d: session.find(
        d, pyatspi.ROLE_COMBO_BOX, texts[DEPARTURE]) is not None and session.find(
            d, pyatspi.ROLE_LABEL, "Valmont") is not None)
    check_window(session, where + "main window", failures)
    departure = session.find(main, pyatspi.ROLE_COMBO_BOX, texts[DEPARTURE])
    if departure is None:
        raise Failure("no field named %r" % texts[DEPARTURE])
    # The departure field has the keyboard from the start, and so after a menu closed by Escape,
    # with the home pane still shown: its list waits for the first key.
    check_home_focus(session, main, departure, where + "at the start", failures)
    # Menu items are read in reading order: in Hebrew, its own words (Lines) and the English
    # that stands in for a missing translation (Details) alike, though both are drawn reversed.
    english = interface_texts(cli, "English")
    items = {plain(acc.name)[:2]: acc.name for acc in session.open_menu()}
    for digit, text_id in (("2", DETAILS), ("6", LINES)):
        wanted = "%s %s" % (digit, texts.get(text_id, english[text_id]))
        if items.get(digit + " ") != wanted:
            failures.append(where + "the menu item %r is read as %r" % (wanted, items.get(
                digit + " ")))
    session.key("Escape")
    go = session.bar_button(main, 0)
    if go.name != texts.get(GO, english[GO]):
        failures.append(where + "the Go button is read as %r" % go.name)
    poll("the menu to close", lambda: session.focused_menu_item() is None)
    check_home_focus(session, main, departure, where + "after Escape from the menu", failures)
    if language == "English":
        set_period(session, main, texts)

    edits = {}
    for field, station in ((DEPARTURE, "Port-Ouest"), (ARRIVAL, "Observatoire")):
        combo = session.find(main, pyatspi.ROLE_COMBO_BOX, texts[field])
        if combo is None:
            raise Failure("no field named %r" % texts[field])
        edit = session.find(combo, pyatspi.ROLE_TEXT)
        if edit.name != texts[field]:
            failures.append(where + "the edit of the field %r is named %r"
                            % (texts[field], edit.name))
        if field == DEPARTURE:
            # Typed straight away. The list of every station, shown at the first letter, tells
            # those with places of interest, which only their bold names show.
            session.type_text(station[0])
            stations = poll("the station list", lambda: session.find(main, pyatspi.ROLE_TREE))
            said = {acc.description for _, _, acc in table_rows(stations)}
            if texts[SITES] not in said:
                failures.append(where + "no station says it has places of interest: %r" % said)
            session.type_text(station[1:])
        else:
            edit.queryComponent().grabFocus()
            poll("the field focused", lambda: states(edit).contains(pyatspi.STATE_FOCUSED))
            session.type_text(station)
        poll("the field to read " + station,
             lambda: (text_of(edit) or "").rstrip(";") == station)
        edits[field] = edit

    # Go: by its key in English, by its action in Hebrew.
    if language == "English":
        session.key("Return", control=True)
    else:
        go = session.bar_button(main, 0)
        do_action(go, "Press")
    route = session.wait_top("the route view", lambda d: session.find(
        d, pyatspi.ROLE_TREE, texts[ROUTE]) is not None)
    check_window(session, where + "route view", failures)
    table = session.find(route, pyatspi.ROLE_TREE, texts[ROUTE])
    rows = poll("the route's rows", lambda: table_rows(table))
    spoken = []
    for shown, name, _ in rows:
        if language == "English" and shown and shown not in name:
            failures.append(where + "route row %r is read as %r, without its own text"
                            % (shown, name))
        if not spoken or spoken[-1] != name:
            spoken.append(name)
    if len(rows) <= len(spoken):
        failures.append(where + "no step of the route is wrapped: the test shows nothing")
    if language == "English":
        steps = expected_steps(cli, network, language)
        if spoken != steps:
            failures.append("the route is read as %r, not as its steps %r" % (spoken, steps))

    # A ride's details: the keys move to the ride's row, the menu opens its details. The ride's
    # own row is the last of its step, after its line.
    icons = [acc for _, _, acc in rows]
    rides = [i for i in range(1, len(rows)) if rows[i][1] == rows[i - 1][1] and
             "," in rows[i][1]]
    if not rides:
        raise Failure("no ride among the rows %r" % [(a, b) for a, b, _ in rows])
    ride = rides[0]
    while ride + 1 < len(rows) and rows[ride + 1][1] == rows[ride][1]:
        ride += 1
    for _ in range(ride):
        session.key("Down")
    poll("the ride's row selected", lambda: states(icons[ride]).contains(
        pyatspi.STATE_SELECTED))
    # Details: from the menu in English, by Return (the action key) in Hebrew.
    if language == "English":
        options = session.bar_button(route, 1)
        session.last_focus = None
        do_action(options, actions(options)[0])
        session.choose(session.menu_here(), "5")
    else:
        session.key("Return")
    session.wait_top("the ride's details", lambda d: session.find(
        d, pyatspi.ROLE_TREE, texts[ROUTE]) is None)
    check_window(session, where + "details of a ride", failures)
    session.key("F1")
    session.wait_top("the main window again", lambda d: session.find(
        d, pyatspi.ROLE_COMBO_BOX, texts[DEPARTURE]) is not None)
    poll(where + "the focus back in the arrival field",
         lambda: states(edits[ARRIVAL]).contains(pyatspi.STATE_FOCUSED))
    focus = session.focused()
    if len(focus) != 1:
        failures.append(where + "after the route: %d objects claim the focus: %s"
                        % (len(focus), [describe(a) for a in focus]))


def dialog_tour(session, cli, failures, language):
    """Opens each window from the main window's menu, checks it, and leaves by its keys."""
    # A text a language's table lacks is shown, and so read, in English.
    texts = dict(interface_texts(cli, "English"))
    texts.update(interface_texts(cli, language))
    def main_shown(d):
        return session.find(d, pyatspi.ROLE_COMBO_BOX) is not None

    session.wait_top("the main window", main_shown)
    where = "[%s] " % language

    # Lines, then a line's details from there (the lines view gives its place to them).
    session.choose(session.open_menu(), "6")
    lines = session.wait_top("the lines view", lambda d: not main_shown(d))
    check_window(session, where + "lines view", failures)
    lines_tree = session.find(lines, pyatspi.ROLE_TREE)
    lines_name = lines_tree.name
    if lines_name != texts[LINES]:
        failures.append(where + "lines view: the list is read as %r, not %r"
                        % (lines_name, texts[LINES]))
    # Whether a line runs shows as a picture: the reader says it after the line.
    said = {acc.description for _, _, acc in table_rows(lines_tree)}
    if not said & {texts[RUNS], texts[NOT_RUNNING]}:
        failures.append(where + "lines view: no line says whether it runs (%r)" % said)
    session.choose(session.open_menu(), "1")
    session.wait_top("the line details", lambda d: not main_shown(d) and session.find(
        d, pyatspi.ROLE_TREE, lines_name) is None)
    check_window(session, where + "line details", failures)
    session.key("F1")
    session.wait_top("the main window", main_shown)

    # Places of interest, then a station's details from the main window.
    session.choose(session.open_menu(), "7")
    session.wait_top("the sites view", lambda d: not main_shown(d))
    check_window(session, where + "sites view", failures)
    session.key("F1")
    session.wait_top("the main window", main_shown)

    session.choose(session.open_menu(), "2")
    session.wait_top("a station's details", lambda d: not main_shown(d))
    check_window(session, where + "station details", failures)
    session.key("F1")
    session.wait_top("the main window", main_shown)

    # The station picker: Enter in a field.
    session.key("Return")
    session.wait_top("the station picker", lambda d: not main_shown(d))
    check_window(session, where + "station picker", failures)
    session.key("Escape")
    session.wait_top("the main window", main_shown)

    # Contacts.
    session.choose(session.open_menu(), "5")
    session.wait_top("the contacts dialog", lambda d: not main_shown(d))
    check_window(session, where + "contacts", failures)
    session.key("F2")
    session.wait_top("the main window", main_shown)

    # The network files.
    session.choose(session.open_menu(), "1", "1")
    session.wait_top("the files dialog", lambda d: not main_shown(d))
    check_window(session, where + "network files", failures)
    session.key("Escape")
    session.wait_top("the main window", main_shown)

    # Preferences: its lists say their entry as it changes, and the keys leave it.
    session.choose(session.open_menu(), "1", "3")
    prefs = session.wait_top("the preferences", lambda d: not main_shown(d))
    check_window(session, where + "preferences", failures)
    spins = [acc for acc in walk(prefs) if acc.getRole() == pyatspi.ROLE_SPIN_BUTTON]
    if len(spins) != 2:
        failures.append(where + "preferences: %d spin lists exposed, not 2" % len(spins))
    else:
        language_list = spins[1]
        before = text_of(language_list)
        # The list ends at its last language: from there it steps back.
        step = "Decrease" if language == LANGUAGES[-1] else "Increase"
        do_action(language_list, step if step in actions(language_list) else
                  actions(language_list)[-1])
        poll("the language list to read its next entry", lambda: text_of(language_list)
             not in (None, "", before))
    session.key("Escape")  # the delete key of the filter: the dialog stays
    poll("the preferences still open", lambda: session.top() == prefs)
    session.key("F2")  # Cancel
    session.wait_top("the main window after the preferences", main_shown)

    error_box(session, failures, where)


def error_box(session, failures, where):
    """Go with the fields cleared: the error box, its button named and operable, and back."""
    session.choose(session.open_menu(), "4")  # Clear
    session.key("F1")
    alert = poll("the error box", lambda: next(
        (w for w in session.app if w.getRole() == pyatspi.ROLE_ALERT and showing(w)), None))
    if not alert.name.strip():
        failures.append(where + "the error box says nothing")
    failures.extend(where + "error box: " + p for p in unfit_controls(alert))
    buttons = [a for a in walk(alert) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]
    if not any(states(b).contains(pyatspi.STATE_FOCUSED) for b in buttons):
        failures.append(where + "the error box's button does not have the focus")
    session.key("Return")
    poll("the error box to close", lambda: not any(
        w.getRole() == pyatspi.ROLE_ALERT and showing(w) for w in session.app))


def survey(session):
    """Counts for a note: in the main window, the route view and the preferences, the controls
    a user operates, those without a name, without an action, and the painted buttons that are
    not exposed. Reached with the keys older builds know too (F10, the menu, Escape)."""
    painted = {"main window": 3, "route view": 2, "preferences": 2}  # ok, Go, Options; Ok, ...
    counts = {}

    def count(where, top):
        shown = list(walk(top))
        operable = [a for a in shown if operable_role(a) or (
            a.getRole() in ROLELESS and states(a).contains(pyatspi.STATE_FOCUSABLE))]
        exposed = len([a for a in operable if a.getRole() in (
            pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_PUSH_BUTTON_MENU) and
            a.parent.getRole() == pyatspi.ROLE_TOOL_BAR])
        hidden = painted[where] - exposed
        counts[where] = (len(operable) + hidden, len([a for a in operable if not a.name.strip()]),
                         len([a for a in operable if not actions(a) and a.getRole() not in
                              LISTS]), hidden)

    def window():
        return session.app.getChildAtIndex(0)

    def top():
        pages = [a for a in children(window()) if showing(a)]
        return pages[0] if len(pages) == 1 else None

    def menu(*digits):
        # With the arrow keys and Return alone: older builds close no menu on a reader's action.
        session.last_focus = None
        session.key("F10")
        items = session.menu_here()
        for depth, digit in enumerate(digits):
            item = next(a for a in items if plain(a.name).startswith(digit + " "))
            while session.focused_menu_item() != item:
                session.key("Down")
                poll("the focus to move", session.focused_menu_item, 1.0)
            if depth + 1 < len(digits):
                session.last_focus = None
                session.key("Right")
                items = list(poll("the submenu", session.focused_menu_item).parent)
            else:
                session.key("Return")

    main = poll("the main window", lambda: top() is not None and session.find(
        top(), pyatspi.ROLE_LABEL, "Valmont") and top())
    count("main window", main)
    combos = [a for a in walk(main) if a.getRole() == pyatspi.ROLE_COMBO_BOX]
    for combo, station in zip(combos, ("Port-Ouest", "Observatoire")):
        edit = session.find(combo, pyatspi.ROLE_TEXT)
        edit.queryComponent().grabFocus()
        poll("the field focused", lambda: states(edit).contains(pyatspi.STATE_FOCUSED))
        session.type_text(station)
        poll("the field filled", lambda: (text_of(edit) or "").rstrip(";") == station)
    menu("3")  # Back: the route the other way
    route = poll("the route view", lambda: top() not in (None, main) and top())
    poll("the route's rows", lambda: len(list(walk(route))) > 10)
    count("route view", route)
    session.key("Escape")
    poll("the main window again", lambda: top() == main)
    menu("1", "3")
    prefs = poll("the preferences", lambda: top() not in (None, main) and top())
    count("preferences", prefs)
    return counts


# In the order of the preferences' language list.
LANGUAGES = ("Basque", "Catalan", "Chinese (Big5)", "Chinese (GB)", "Corsican", "Croat", "Czech",
             "Danish", "Dutch", "English", "Finnish", "French", "German", "Greek", "Hebrew",
             "Hungarian (Magyar)", "Italian", "Japanese", "Korean", "Norwegian", "Polish",
             "Portuguese", "Russian", "Slovenian", "Spanish", "Swedish", "Thai", "Turkish",
             "Vietnamese")


def fill_departure(session, cli, language, station):
    """Types a station into the departure field, so that the tour's station details and
    station picker have a station to show."""
    texts = dict(interface_texts(cli, "English"))
    texts.update(interface_texts(cli, language))
    main = session.wait_top("the main window with its fields", lambda d: session.find(
        d, pyatspi.ROLE_COMBO_BOX, texts[DEPARTURE]) is not None)
    edit = session.find(session.find(main, pyatspi.ROLE_COMBO_BOX, texts[DEPARTURE]),
                        pyatspi.ROLE_TEXT)
    edit.queryComponent().grabFocus()
    poll("the field focused", lambda: states(edit).contains(pyatspi.STATE_FOCUSED))
    session.type_text(station)
    poll("the field to read " + station, lambda: (text_of(edit) or "").rstrip(";") == station)


def every_language(program, cli, network):
    """Every window and its controls named and operable in each of the other languages; English
    and Hebrew are walked whole by the main run."""
    failures = []
    for language in LANGUAGES:
        if language in ("English", "Hebrew"):
            continue
        session = Session(program, network, language)
        try:
            fill_departure(session, cli, language, "Port-Ouest")
            dialog_tour(session, cli, failures, language)
        except Failure as failure:
            failures.append("[%s] %s; on screen: %s" % (language, failure, session.screen()))
        finally:
            failures += ["[%s] menu: %s" % (language, p) for p in session.menu_problems]
            session.close()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


def run(program, cli, network, only_survey):
    failures = []
    if only_survey:
        session = Session(program, network)
        try:
            counts = survey(session)
        finally:
            session.close()
        for where, (total, unnamed, inert, hidden) in counts.items():
            print("%s: %d controls, %d without a name, %d without an action, %d not exposed"
                  % (where, total, unnamed, inert, hidden))
        print("all: %d controls, %d without a name, %d without an action, %d not exposed"
              % tuple(sum(c[k] for c in counts.values()) for k in range(4)))
        return 0
    for language in ("English", "Hebrew"):
        session = Session(program, network, None if language == "English" else language)
        try:
            main_task(session, cli, network, language, failures)
            dialog_tour(session, cli, failures, language)
        except Failure as failure:
            failures.append("[%s] %s; on screen: %s" % (language, failure, session.screen()))
        finally:
            failures += ["[%s] menu: %s" % (language, p) for p in session.menu_problems]
            session.close()
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if not a.startswith("--")]
    if len(arguments) != 3:
        print(__doc__)
        sys.exit(2)
    if "--every-language" in sys.argv:
        sys.exit(every_language(*arguments))
    sys.exit(run(*arguments, "--survey" in sys.argv))
