#!/usr/bin/env python3
# The host's windows as a screen reader sees them on the desktop's
# accessibility bus (run by atspi-session.sh): the editor, its caret and its
# events, the find dialog, the menus and the property dialog.
#
#   host_atspi.py HOST
#
# The host opens a file of the 64 bytes 00..3F.
# Prints one line per check and exits 1 when one fails.
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

HOST = sys.argv[1]
DATA = os.path.join(tempfile.mkdtemp(), "data.bin")
with open(DATA, "wb") as f:
    f.write(bytes(range(64)))
FIRST_ROW = "000000 00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ................"
failures = []
events = []
focused = []  # menu items that got the focus: (item, name)


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def pump(seconds, until=None):
    """Runs the bus's events for up to seconds, or until until() holds."""
    end = time.time() + seconds
    ctx = GLib.MainContext.default()
    while time.time() < end:
        while ctx.iteration(False):
            pass
        if until and until():
            return True
        time.sleep(0.05)
    return bool(until and until())


def key(keys):
    subprocess.run(["xdotool", "key", "--delay", "80"] + keys.split(), check=True)


def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "tolvar-host":
            return a
    return None


def find(root, pred, depth=0):
    if root is None or depth > 14:
        return None
    try:
        if pred(root):
            return root
        for c in root:
            f = find(c, pred, depth + 1)
            if f is not None:
                return f
    except Exception:
        return None
    return None


def find_all(root, pred, depth=0, out=None):
    out = [] if out is None else out
    if root is None or depth > 14:
        return out
    try:
        if pred(root):
            out.append(root)
        for c in root:
            find_all(c, pred, depth + 1, out)
    except Exception:
        pass
    return out


def role(o):
    return o.getRoleName()


def showing(o):
    return o.getState().contains(pyatspi.STATE_SHOWING)


def labels(o):
    """Names of what labels o (its labelled-by relation)."""
    names = []
    for r in o.getRelationSet():
        if r.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [r.getTarget(i).name for i in range(r.getNTargets())]
    return names


def on_event(e):
    try:
        events.append((e.type, e.source.name, e.source.getRoleName()))
    except Exception:
        events.append((e.type, None, None))


def on_focus(e):
    try:
        if e.detail1 == 1 and e.source.getRoleName() == "menu item":
            focused.append((e.source, e.source.name))
    except Exception:
        pass


def heard(kind):
    return any(t.startswith(kind) and name == "Tolvar1" for t, name, _ in events)


pyatspi.Registry.registerEventListener(on_event, "object:text-caret-moved", "object:text-changed")
pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
host = subprocess.Popen([HOST, DATA])
try:
    editor = None
    if pump(60, lambda: find(app(), lambda o: role(o) == "text" and o.name == "Tolvar1") is not None):
        editor = find(app(), lambda o: role(o) == "text" and o.name == "Tolvar1")
    if not check(editor is not None, "the editor is a text named Tolvar1"):
        sys.exit(1)
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Tolvar Host", "windowactivate", "--sync"],
                   check=False)
    pump(40, lambda: editor.getState().contains(pyatspi.STATE_FOCUSED))
    check(editor.getState().contains(pyatspi.STATE_FOCUSED), "the editor has the focus")
    check(editor.getState().contains(pyatspi.STATE_EDITABLE), "the editor is editable")
    text = editor.queryText()
    all_text = text.getText(0, -1)
    check(all_text.split("\n")[0] == FIRST_ROW, "its first line is the first row: %r" % all_text.split("\n")[0])
    check(editor.description == "16進ペイン、挿入", "its description says the pane and the mode: %r" % editor.description)
    check(text.caretOffset == 7, "the caret is at the first digit: %d" % text.caretOffset)

    events.clear()
    key("Right")
    pump(15, lambda: editor.queryText().caretOffset == 8)
    check(editor.queryText().caretOffset == 8, "after Right the caret is at the low digit: %d" % editor.queryText().caretOffset)
    ch = editor.queryText().getTextAtOffset(8, pyatspi.TEXT_BOUNDARY_CHAR)
    check(ch[0] == "000000 00 .", "the character there reads as the byte: %r" % (ch[0],))

    events.clear()
    key("Down")
    check(pump(15, lambda: heard("object:text-caret-moved")), "a caret-moved event after Down")
    line = editor.queryText().getTextAtOffset(editor.queryText().caretOffset, pyatspi.TEXT_BOUNDARY_LINE_START)
    check(line[0].startswith("000010 10 11"), "the line at the caret is the new row: %r" % (line[0],))

    events.clear()
    key("4")
    check(pump(15, lambda: heard("object:text-changed")), "a text-changed event after typing a digit")

    key("ctrl+f")
    dialog = None
    if pump(40, lambda: find(app(), lambda o: role(o) == "dialog" and o.name == "検索") is not None):
        dialog = find(app(), lambda o: role(o) == "dialog" and o.name == "検索")
    if check(dialog is not None, "Ctrl+F shows a dialog named 検索"):
        radios = find_all(dialog, lambda o: role(o) == "radio button" and showing(o))
        check(sorted(r.name for r in radios) == sorted(["バイナリ", "テキスト", "下へ", "上へ"]),
              "its radio buttons are radio buttons: %r" % [r.name for r in radios])
        down = [r for r in radios if r.name == "下へ"]
        check(bool(down) and labels(down[0]) == ["方向"], "a radio button is labelled by its group: %r"
              % (labels(down[0]) if down else None))
        boxes = find_all(dialog, lambda o: role(o) == "combo box" and showing(o))
        check([b.name for b in boxes] == ["検索データ"], "its combo box is named after its label: %r"
              % [b.name for b in boxes])
        key("Escape")
        pump(40, lambda: find(app(), lambda o: role(o) == "dialog" and o.name == "検索") is None)

    # Menu items are named without the key shown after the tab; the key is their key binding.
    def key_binding(o):
        try:
            return o.queryAction().getKeyBinding(0)
        except Exception:
            return None

    tabbed = find_all(app(), lambda o: role(o) == "menu item" and "\t" in o.name)
    check(not tabbed, "no menu item has the tab in its name: %r" % [o.name for o in tabbed])
    undo = find(app(), lambda o: role(o) == "menu item" and o.name == "Undo")
    check(undo is not None and key_binding(undo) == "Ctrl+U", "the Edit menu's Undo is named so, its key Ctrl+U: %r"
          % (key_binding(undo) if undo else None))

    # A pop-up menu is no child of the application: a reader meets its items as they get the focus.
    focused.clear()
    key("shift+F10")
    item = None
    for _ in range(12):
        before = len(focused)
        key("Down")
        pump(5, lambda: len(focused) > before)
        if len(focused) > before and focused[-1][1].startswith("検索"):
            item = focused[-1][0]
            break
    if check(item is not None, "Down in the context menu reaches 検索: %r" % [n for _, n in focused]):
        check(item.name == "検索(F)" and key_binding(item) == "Ctrl+F",
              "the item is named 検索(F), its key Ctrl+F: %r %r" % (item.name, key_binding(item)))
        tabbed = [n for _, n in focused if "\t" in n]
        check(not tabbed, "no item of the context menu has the tab in its name: %r" % tabbed)
        # Its press action runs the command, as choosing it does.
        try:
            item.queryAction().doAction(0)
        except GLib.Error:
            pass
        shown = pump(40, lambda: find(app(), lambda o: role(o) == "dialog" and o.name == "検索") is not None)
        check(shown, "pressing 検索(F) shows the find dialog")
    # The dialog, or the menu that is still open.
    key("Escape")
    pump(40, lambda: find(app(), lambda o: role(o) == "dialog" and o.name == "検索") is None
         and editor.getState().contains(pyatspi.STATE_FOCUSED))

    item = find(app(), lambda o: role(o) == "menu item" and o.name == "Properties...")
    if check(item is not None, "the host has a Properties... menu item"):
        # The action's answer comes when the dialog it opens has closed.
        try:
            item.queryAction().doAction(0)
        except GLib.Error:
            pass
        props = None
        if pump(40, lambda: find(app(), lambda o: role(o) == "dialog" and o.name == "Properties") is not None):
            props = find(app(), lambda o: role(o) == "dialog" and o.name == "Properties")
        if check(props is not None, "the property dialog opens"):
            def is_editor(o):
                r = role(o)
                if not showing(o):
                    return False
                if r == "push button":
                    return o.name not in ("OK", "Apply", "Cancel")
                if r == "text":  # a spin box's and a combo box's own fields go with them
                    return o.parent is not None and role(o.parent) not in ("combo box", "spin button")
                return r in ("check box", "combo box", "spin button")
            editors = find_all(props, is_editor)
            shown = {o.name for o in find_all(props, lambda o: role(o) == "label")}
            # Qt names a combo box by its text on this desktop and its label by the relation.
            unnamed = [(role(o), o.name) for o in editors
                       if o.name not in shown and not (set(labels(o)) & shown)]
            check(len(editors) >= 10 and not unnamed, "every editor is named by its property (%d editors), unnamed: %r"
                  % (len(editors), unnamed))
            names = {o.name: role(o) for o in editors}
            check(names.get("ReadOnly") == "check box" and names.get("FixBackColor") == "push button"
                  and names.get("UndoMax") == "spin button",
                  "ReadOnly, FixBackColor and UndoMax are named: %r" % names)
            key("Escape")
finally:
    host.terminate()
    try:
        host.wait(10)
    except subprocess.TimeoutExpired:
        host.kill()

print("%d check(s) failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
