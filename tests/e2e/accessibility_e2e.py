#!/usr/bin/python3
"""The real program as a screen reader meets it: started with the AT-SPI bridge on and a data
folder of two groups and three shortcuts, walked and driven through pyatspi on the AT-SPI bus.
Run by accessibility-e2e.sh under run-under-x.sh; the language comes from LANG.

    accessibility_e2e.py PELLAVO SHORTCUT_TOOL"""

import os
import pathlib
import shutil
import subprocess
import sys
import time
import unittest

import pyatspi
from gi.repository import GLib

PELLAVO = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else ""
SHORTCUT_TOOL = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else ""
CHINESE = os.environ.get("LANG", "").startswith("zh")

# The texts the panel shows in the culture of LANG.
TEXTS = {
    False: {"group": "Group {}", "count": "Shortcuts: {}", "stick": "Enable/disable auto hide",
            "add": "Add a new group", "delete": "Delete Shortcut", "panel": "Pellavo, {} groups",
            "find": "Find shortcuts", "application": "Application",
            "ad": "Opens a menu of more programs"},
    True: {"group": "第 {} 组", "count": "快捷方式：{}", "stick": "启用或禁用自动隐藏",
           "add": "添加新组", "delete": "删除此快捷方式", "panel": "Pellavo，{} 个组",
           "find": "查找快捷方式", "application": "应用程序", "ad": "打开更多程序的菜单"},
}[CHINESE]

# The name AT-SPI gives a push button's role: "push button" in Debian 12's at-spi2-core,
# "button" in Debian 13's.
PUSH_BUTTON = pyatspi.Atspi.role_get_name(pyatspi.ROLE_PUSH_BUTTON)
HOME = pathlib.Path(os.environ["HOME"])
FILES = HOME / "Files"
DATA = HOME / "Documents" / "Pellavo" / "Data"
MARKER = HOME / "launched.txt"
# Where the hidden panel stands at its default height of 600.
HIDDEN_TOP = -610

# Two groups, top one above the other: the first shows icons alone (no caption painted), the
# second icons with captions.
GROUPS = [
    ("Tools", {"X": 16, "Y": 16, "IsLarge": 1, "IsTitleVisible": 0}, ["Script", "Notes"]),
    ("Papers", {"X": 16, "Y": 240, "IsLarge": 1, "IsTitleVisible": 1, "Title": "Papers 文件"},
     ["Report"]),
]
# The captions are the targets' names without their extensions.
TARGETS = {"Script": "Script.sh", "Notes": "Notes.txt", "Report": "Report.pdf"}


def crlf(lines):
    return "\r\n".join(lines) + "\r\n"


def seed():
    """A fresh application folder: no settings, no log, the two groups."""
    shutil.rmtree(DATA.parent, ignore_errors=True)
    if MARKER.exists():
        MARKER.unlink()
    FILES.mkdir(parents=True, exist_ok=True)
    script = FILES / TARGETS["Script"]
    script.write_text(f"#!/bin/sh\necho started > '{MARKER}'\n")
    script.chmod(0o700)
    (FILES / TARGETS["Notes"]).write_text("notes\n")
    (FILES / TARGETS["Report"]).write_text("%PDF-1.4\n")
    entries = ["[Group]", f"Count={len(GROUPS)}"]
    for i, (folder, settings, shortcuts) in enumerate(GROUPS):
        entries.append(f"{i}={folder}")
        group = DATA / folder
        group.mkdir(parents=True, exist_ok=True)
        config = ["[Link]", f"Count={len(shortcuts)}"]
        for k, name in enumerate(shortcuts):
            subprocess.run([SHORTCUT_TOOL, "create", str(group / f"{name}.lnk"),
                            str(FILES / TARGETS[name])], check=True, stdout=subprocess.DEVNULL)
            config.append(f"{k}={name}.lnk")
        (group / "config.txt").write_text(crlf(config))
        # A group the user named is called by its name; the others by their place.
        named = ["[Title]", f"Text={settings['Title']}"] if "Title" in settings else []
        (group / "settings.txt").write_text(crlf(
            ["[Rect]", f"X={settings['X']}", f"Y={settings['Y']}", "Column=4",
             "[IconStyle]", f"IsLarge={settings['IsLarge']}",
             f"IsTitleVisible={settings['IsTitleVisible']}"] + named), encoding="utf-8")
    (DATA / "groups.txt").write_text(crlf(entries))


def pump(seconds=0.0):
    """Lets the AT-SPI events that arrived reach their listeners."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


# Generous: the tests may run beside others, and the program with the address checker.
def wait_for(predicate, timeout=20.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        try:
            value = predicate()
        except GLib.GError:
            value = None
        if value:
            return value
        time.sleep(0.1)
    return None


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def descendants(accessible, role=None):
    found = []
    for child in children(accessible):
        if child is None:
            continue
        if role is None or child.getRoleName() == role:
            found.append(child)
        found.extend(descendants(child, role))
    return found


def states(accessible):
    state = accessible.getState()
    return {name for name, value in (("checkable", pyatspi.STATE_CHECKABLE),
                                     ("checked", pyatspi.STATE_CHECKED),
                                     ("pressed", pyatspi.STATE_PRESSED),
                                     ("editable", pyatspi.STATE_EDITABLE),
                                     ("selectable", pyatspi.STATE_SELECTABLE),
                                     ("selected", pyatspi.STATE_SELECTED),
                                     ("focusable", pyatspi.STATE_FOCUSABLE),
                                     ("focused", pyatspi.STATE_FOCUSED))
            if state.contains(value)}


def xdotool(*arguments):
    subprocess.run(["xdotool", *arguments], check=True)


class Program:
    """The program, started on the seeded home folder with the bridge always on."""

    def __init__(self):
        environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                           QT_QPA_PLATFORM="xcb")
        self.output = open(HOME / "program-output.txt", "ab")
        self.process = subprocess.Popen([PELLAVO], env=environment, cwd=HOME,
                                        stdout=self.output, stderr=subprocess.STDOUT)
        self.app = wait_for(self.find_app, 60)
        if self.app is None:
            raise AssertionError("the program did not show up on the AT-SPI bus")

    def find_app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == "pellavo" and app.get_process_id() == \
                    self.process.pid:
                return app
        return None

    def window(self, role, name):
        return wait_for(lambda: next((w for w in children(self.app)
                                      if w.getRoleName() == role and w.name == name), None))

    def panel(self):
        # Named by the program and the number of its groups.
        return wait_for(lambda: next((w for w in children(self.app) if w.getRoleName() == "frame"
                                      and w.name.startswith("Pellavo")), None))

    def groups(self):
        return descendants(self.panel(), "list")

    def alive(self):
        return self.process.poll() is None

    def stop(self):
        """Ends the program as a session manager does; answers its exit status and output."""
        self.process.terminate()
        try:
            status = self.process.wait(30)
        finally:
            self.output.close()
        return status, (HOME / "program-output.txt").read_text(errors="replace")


class AccessibilityTest(unittest.TestCase):
    def setUp(self):
        seed()
        self.program = Program()
        self.addCleanup(self.stop_program)
        # The panel is painted once shown; the tree is there already, but the rectangles
        # are checked where it stands.
        self.edge = self.program.window(PUSH_BUTTON, "Pellavo")
        self.assertIsNotNone(self.edge, "no edge button named Pellavo")
        self.assertTrue(wait_for(lambda: len(self.program.groups()) == 2),
                        "the panel holds no two groups")
        # The first slide takes the panel out of view; a press before its last step would
        # only turn it back. Hidden, it stands 10 pixels above the screen.
        self.assertTrue(wait_for(lambda: self.panel_top() <= HIDDEN_TOP), "the panel never hid")
        time.sleep(0.2)

    def stop_program(self):
        # Whatever a client did, the program ends cleanly: no crash, no checker's report.
        status, output = self.program.stop()
        self.assertEqual(status, 0, output[-3000:])

    def panel_top(self):
        return self.program.panel().queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y

    def show_panel(self):
        self.edge.queryAction().doAction(0)
        # Shown: its top edge at the bottom of the button's five visible pixels.
        self.assertTrue(wait_for(lambda: self.panel_top() >= 0),
                        "the edge button's press did not show the panel")
        # The panel takes input once the slide is over.
        self.assertTrue(wait_for(lambda: self.program.panel().getState().contains(
            pyatspi.STATE_ENABLED) or self.program.panel().getChildAtIndex(0).getState()
            .contains(pyatspi.STATE_ENABLED)))
        time.sleep(0.3)

    def item(self, name):
        for group in self.program.groups():
            for item in children(group):
                if item.name == name:
                    return item
        return None

    def test_the_tree_names_every_group_shortcut_and_control(self):
        panel = self.program.panel()
        self.assertIsNotNone(panel, "no window named for the program and its groups")
        groups = self.program.groups()
        # Role, name, description (None: not checked), states that must be there, and those
        # that must not.
        cases = [
            (panel, "frame", TEXTS["panel"].format(2), None, set(), set()),
            (groups[0], "list", TEXTS["group"].format(1), TEXTS["count"].format(2), {"focusable"},
             set()),
            (groups[1], "list", GROUPS[1][1]["Title"], TEXTS["count"].format(1), {"focusable"},
             set()),
            # The kind of the target, short; the path is an action away.
            (children(groups[0])[0], "list item", "Script", TEXTS["application"],
             {"selectable", "focusable"}, {"selected"}),
            (children(groups[0])[1], "list item", "Notes", None, {"selectable"}, set()),
            (children(groups[1])[0], "list item", "Report", None, {"selectable"}, set()),
            (self.edge, PUSH_BUTTON, "Pellavo", None, set(), set()),
        ]
        controls = {c.name: c for c in descendants(panel) if c.getRoleName() != "list item"}
        cases += [
            (controls.get(TEXTS["stick"]), PUSH_BUTTON, TEXTS["stick"], None, set(),
             {"checked", "pressed"}),
            (controls.get(TEXTS["add"]), PUSH_BUTTON, TEXTS["add"], None, set(), set()),
            (controls.get("Get More Apps ..."), PUSH_BUTTON, "Get More Apps ...", TEXTS["ad"],
             set(), set()),
        ]
        for accessible, role, name, description, present, absent in cases:
            with self.subTest(name=name):
                self.assertIsNotNone(accessible, f"nothing named {name}")
                self.assertEqual(accessible.getRoleName(), role)
                self.assertEqual(accessible.name, name)
                if description is not None:
                    self.assertEqual(accessible.description, description)
                self.assertNotIn(str(FILES), accessible.description or "")
                self.assertLessEqual(present, states(accessible))
                self.assertFalse(absent & states(accessible))
        labels = [c for c in descendants(panel, "label") if c.name]
        self.assertTrue(labels, "the promotional link carries no text")
        fields = descendants(panel, "text")
        self.assertEqual(len(fields), 1, "no query field")
        self.assertEqual(fields[0].name, TEXTS["find"])

    def test_the_stick_button_reports_its_pressed_state(self):
        self.show_panel()
        stick = next(c for c in descendants(self.program.panel()) if c.name == TEXTS["stick"])
        stick.queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: {"checked", "pressed"} <= states(stick)))
        stick.queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: not {"checked", "pressed"} & states(stick)))

    def test_rectangles_and_hit_tests_find_the_painted_cells(self):
        self.show_panel()
        client = self.program.panel().getChildAtIndex(0)
        for name in ("Script", "Notes", "Report"):
            with self.subTest(name=name):
                item = self.item(name)
                box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                group = item.parent.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                # A large cell, wholly inside its group's frame.
                self.assertIn((box.width, box.height), [(60, 48), (70, 80)])
                self.assertTrue(group.x <= box.x and box.x + box.width <= group.x + group.width)
                self.assertTrue(group.y <= box.y and box.y + box.height <= group.y + group.height)
                x, y = box.x + box.width // 2, box.y + box.height // 2
                hit = client
                for _ in range(3):
                    below = hit.queryComponent().getAccessibleAtPoint(x, y,
                                                                       pyatspi.DESKTOP_COORDS)
                    if below is None:
                        break
                    hit = below
                self.assertEqual(hit.name, name)

    def test_the_default_action_starts_a_shortcut_as_a_click_does(self):
        self.show_panel()
        item = self.item("Script")
        self.assertEqual(item.queryAction().getName(0), "Press")
        item.queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: MARKER.exists()), "the shortcut did not start")
        # As after a click, the panel slides away.
        self.assertTrue(wait_for(lambda: self.panel_top() <= HIDDEN_TOP), "the panel stayed")

    def test_the_arrows_after_a_query_announce_the_selected_shortcut(self):
        self.show_panel()
        focused = []

        def on_focus(event):
            if event.detail1 == 1:
                focused.append(event.source.name)

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, on_focus,
                        "object:state-changed:focused")
        xdotool("type", "--delay", "50", "e")
        field = descendants(self.program.panel(), "text")[0]
        self.assertTrue(wait_for(lambda: field.queryText().getText(0, -1) == "e"),
                        "the query field does not hold the query")
        xdotool("key", "Down")
        # "e" finds Notes and Report, in reading order.
        self.assertTrue(wait_for(lambda: "Notes" in focused), f"focus events: {focused}")
        xdotool("key", "Down")
        self.assertTrue(wait_for(lambda: "Report" in focused), f"focus events: {focused}")
        self.assertIn("selected", states(self.item("Report")))
        self.assertNotIn("Script", focused)

    def test_a_deleted_shortcut_leaves_the_tree_and_its_holder_gets_an_error(self):
        self.show_panel()
        group = self.program.groups()[0]
        held = self.item("Notes")
        self.assertEqual(held.queryAction().getName(1), "ShowMenu")
        # A popup menu is no child of the application: a screen reader meets it by the event
        # that shows it.
        shown = []

        def on_showing(event):
            if event.detail1 == 1:
                shown.append(event.source)

        pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, on_showing,
                        "object:state-changed:showing")
        held.queryAction().doAction(1)
        delete = wait_for(lambda: next(
            (m for menu in shown for m in [menu, *descendants(menu)]
             if m.getRoleName() == "menu item" and m.name == TEXTS["delete"]), None))
        self.assertIsNotNone(delete, "the shortcut's menu has no delete item")
        self.assertEqual(delete.parent.name, "Notes", "the menu is not named by its shortcut")
        # A client that keeps a copy of the tree hears of the change.
        removed = []

        def on_children_changed(event):
            if event.type.endswith(":remove"):
                removed.append(event.source.name)

        pyatspi.Registry.registerEventListener(on_children_changed, "object:children-changed")
        self.addCleanup(pyatspi.Registry.deregisterEventListener, on_children_changed,
                        "object:children-changed")
        delete.queryAction().doAction(0)
        self.assertTrue(wait_for(lambda: [c.name for c in children(group)] == ["Script"]),
                        "the deleted shortcut is still in the tree")
        self.assertTrue(wait_for(lambda: TEXTS["group"].format(1) in removed),
                        f"no removal announced: {removed}")
        with self.assertRaises(GLib.GError):
            _ = held.name + held.getRoleName()
            held.queryAction().doAction(0)
        pump(0.5)
        self.assertTrue(self.program.alive(), "the program ended")
        self.assertEqual(self.program.groups()[0].description, TEXTS["count"].format(1))


def main():
    missing = [what for what, there in (("pellavo", os.access(PELLAVO, os.X_OK)),
                                        ("pellavo-shortcut", os.access(SHORTCUT_TOOL, os.X_OK)))
               if not there]
    if missing:
        print(f"usage: {sys.argv[0]} PELLAVO SHORTCUT_TOOL ({', '.join(missing)} missing)")
        return 2
    runner = unittest.main(argv=[sys.argv[0], "-v"], exit=False)
    return 0 if runner.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
