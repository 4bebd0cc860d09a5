#!/usr/bin/python3
"""Walks the running window's accessible tree over AT-SPI and reports what a
screen reader would miss. Run by check-accessibility.sh, which starts the
program under Xvfb with an accessibility bus; see there.

Rules:
- every text field, spin box and combo box is labelled by a label
  (LABELLED_BY) and named as that label says; a combo box on Linux is named
  by its chosen item (Qt's choice there), so for it the relation is what
  counts;
- a text field's label has a mnemonic: its key binding is Alt+a letter of
  the label, and pressing it puts the focus in the field;
- every button, check box, radio button, menu item, table, list and
  progress bar has a name;
- every window has the role of one (a plain widget would be a pane).
Exit status 0 when nothing is found, 1 otherwise, 2 when the program is not
on the bus.
"""

import subprocess
import sys
import time

import pyatspi

FIELDS = {"text", "password text", "spin button", "combo box"}
NAMED = {"push button", "check box", "radio button", "toggle button", "menu item", "table", "list",
         "progress bar", "tree table", "slider", "page tab"}

# What a screen reader announces as a window opening, with its title.
WINDOWS = {"frame", "dialog", "alert", "window", "file chooser"}

problems = []
checked = {"windows": 0, "fields": 0, "named": 0, "mnemonics pressed": 0}


def application(name, seconds=15.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def relation_targets(node, kind):
    targets = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == kind:
            targets += [relation.getTarget(k) for k in range(relation.getNTargets())]
    return targets


def key_binding(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return ""
    return action.getKeyBinding(0) if action.nActions else ""


def path_of(node):
    parts = []
    while node is not None and node.getRoleName() != "application":
        parts.append(f"{node.getRoleName()} {node.name!r}")
        node = node.parent
    return " < ".join(parts[:3])


def check_field(node, shown_fields, count):
    role = node.getRoleName()
    parent = node.parent
    # The editor inside an editable combo box is the combo box's own.
    if parent is not None and parent.getRoleName() == "combo box":
        return
    if count:
        checked["fields"] += 1
    labels = [t for t in relation_targets(node, pyatspi.RELATION_LABELLED_BY) if t.getRoleName() == "label"]
    if not labels:
        if count:
            problems.append(f"no label: {path_of(node)}")
        return
    label = labels[0].name
    if not count:
        if role in ("text", "spin button") and pyatspi.STATE_SHOWING in node.getState().getStates():
            shown_fields.append((node, key_binding(node), label))
        return
    if role != "combo box" and node.name != label:
        problems.append(f"named {node.name!r}, labelled {label!r}: {path_of(node)}")
    if role in ("text", "spin button"):
        keys = key_binding(node)
        letter = keys[4:] if keys.startswith("Alt+") and len(keys) == 5 else ""
        if not letter or letter.lower() not in label.lower():
            problems.append(f"no mnemonic ({keys!r}) for {label!r}: {path_of(node)}")


def check_named(node, count):
    if not count:
        return
    checked["named"] += 1
    if not node.name.strip():
        problems.append(f"no name: {path_of(node)}")


def walk(node, shown_fields, count=True):
    """Checks the rules below NODE (COUNT), or only gathers the shown fields."""
    role = node.getRoleName()
    if role in FIELDS:
        check_field(node, shown_fields, count)
    elif role in NAMED:
        check_named(node, count)
    # A combo box's list of items and a table's cells are the data, not controls.
    if role in ("combo box", "table", "list"):
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, shown_fields, count)


def press_mnemonics(window_title, shown_fields):
    """Presses each shown field's mnemonic and sees the focus arrive."""
    for node, keys, label in shown_fields:
        focus_window(window_title)
        # The letter in lower case: "alt+R" would hold Shift too.
        key("alt+" + keys[4:].lower())
        checked["mnemonics pressed"] += 1
        if not focused(node):
            problems.append(f"{keys} does not focus {label!r}")


def focus_window(title):
    # No window manager runs under Xvfb: the focus is given directly.
    subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$", "windowfocus", "--sync"],
                   check=False, capture_output=True)


def key(keys):
    subprocess.run(["xdotool", "key", "--clearmodifiers", keys], check=False)


def focused(node, seconds=1.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if pyatspi.STATE_FOCUSED in node.getState().getStates():
            return True
        time.sleep(0.05)
    return False


def every_method_panel(window):
    """Shows each method's panel in turn, as a keyboard user would: the
    Method label's mnemonic, then Down, and presses the shown fields'
    mnemonics on each."""
    combos = []

    def find(node):
        if node.getRoleName() == "combo box":
            labels = relation_targets(node, pyatspi.RELATION_LABELLED_BY)
            if labels and labels[0].name == "Method:":
                combos.append(node)
                return
        for i in range(node.childCount):
            find(node.getChildAtIndex(i))
    find(window)
    if not combos:
        problems.append("no combo box labelled 'Method:'")
        return
    method = combos[0]
    items = method.getChildAtIndex(0).childCount if method.childCount else 0
    seen_panels = set()
    for _ in range(items):
        focus_window(window.name)
        key("alt+m")
        checked["mnemonics pressed"] += 1
        if not focused(method):
            problems.append("Alt+M does not focus the Method popup")
            return
        seen_panels.add(method.name)
        shown_fields = []
        walk(window, shown_fields, count=False)
        press_mnemonics(window.name, shown_fields)
        print(f"  {method.name}: " + ", ".join(f"{label} {keys}" for _, keys, label in shown_fields))
        focus_window(window.name)
        key("alt+m")
        key("Down")
        time.sleep(0.3)
    print(f"  {len(seen_panels)} method panels shown by keyboard")


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def invoke_menu_item(app, name):
    def find(node):
        if node.getRoleName() == "menu item" and node.name == name:
            return node
        for i in range(node.childCount):
            found = find(node.getChildAtIndex(i))
            if found is not None:
                return found
        return None
    item = find(app)
    if item is None:
        problems.append(f"no menu item {name!r}")
        return False
    item.queryAction().doAction(0)
    time.sleep(1.0)
    return True


def main():
    app = application(sys.argv[1] if len(sys.argv) > 1 else "velno")
    if app is None:
        print("the program is not on the accessibility bus", file=sys.stderr)
        return 2
    seen = set()
    main_window = next((w for w in windows(app) if w.getRoleName() == "frame" and w.name == "Velno"), None)
    if main_window is None:
        problems.append("no main window named 'Velno'")
    rounds = [None, "Preferences…", "About Velno"]
    for menu_item in rounds:
        if menu_item and not invoke_menu_item(app, menu_item):
            continue
        for window in windows(app):
            # A hidden window is walked once, and again once shown.
            showing = pyatspi.STATE_SHOWING in window.getState().getStates()
            if (window.name, showing) in seen or (window.name, True) in seen:
                continue
            seen.add((window.name, showing))
            print(f"window: {window.getRoleName()} {window.name!r}{'' if showing else ' (hidden)'}")
            if window.getRoleName() not in WINDOWS:
                problems.append(f"a window in the role of a {window.getRoleName()}: {window.name!r}")
            checked["windows"] += 1
            walk(window, [])
            if window is main_window:
                every_method_panel(window)
            elif showing:
                shown_fields = []
                walk(window, shown_fields, count=False)
                press_mnemonics(window.name, shown_fields)
        if menu_item:
            subprocess.run(["xdotool", "key", "Escape"], check=False)
            time.sleep(0.5)
    print(", ".join(f"{count} {what}" for what, count in checked.items()) + " checked")
    for problem in problems:
        print("PROBLEM: " + problem)
    print("no problems found" if not problems else f"{len(problems)} problems found")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
