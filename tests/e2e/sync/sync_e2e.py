#!/usr/bin/python3
"""The same groups on two machines: homes A and B kept in step by a real Syncthing pair on
loopback, the program running on each home's own X server, driven with xdotool as a person
drives it. What one side does must reach the other's files, log and panel without a restart,
also after both sides changed the same group while the link was down.

    sync_e2e.py PELLAVO SHORTCUT_TOOL DRAG_SOURCE SCREENSHOT_FOLDER [CASE...]

With CASE words, only the cases whose names hold one of them run (after the first, which checks
the pair itself).

Exit status: 0 when every case passed, 1 otherwise; 77 (a skip for ctest) when a tool is
missing, except when CI is set: then 1."""

import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import testbed  # noqa: E402

PELLAVO, SHORTCUT_TOOL, DRAG_SOURCE, SHOTS = (
    [os.path.abspath(a) for a in sys.argv[1:5]] + [""] * 4)[:4]
CASES = sys.argv[5:]

# Every wait, and the waits of a case together.
CASE_LIMIT_S = 30
CASE_WAITS_S = 40
# When a program writes a file while Syncthing is about to replace it, Syncthing sets the file
# aside and tries again a minute later: two machines taking in the same changes at the same
# moment may need that second try.
ENGINE_RETRY_S = 60
# The whole run: the start and six cases that use up their waits, below the limit ctest sets,
# so that the bed is closed by us.
RUN_LIMIT_S = 420

# Groups as the program writes them: folders named by creation time, each with its list and
# settings. Large icons without captions, five columns, a fixed background so that only
# shortcuts change the pixels.
GROUPS = {
    "dropped-on": ("20260101090000001", 16, 16, ["Notes", "Report"]),
    "deleted": ("20260101090000002", 16, 240, ["Sheet"]),
    "changed-apart": ("20260101090000003", 420, 16, ["Notes", "Sheet"]),
    "outage": ("20260101090000004", 420, 240, ["Report"]),
}
TARGETS = {"Notes": "Notes.txt", "Report": "Report.pdf", "Sheet": "Sheet.csv"}

# The panel as a first start places it, shown: its top edge below the button's five visible
# rows, its client area inside a border of 4.
SHOWN_TOP = 5
BORDER = 4
BUTTON_STRIP = (350, 2)
# A Large group's grid starts 19 right of and 26 below its corner; cells are 60 x 48.
GRID = (19, 26)
CELL = (60, 48)
PARKED = (1200, 900)
CONFLICT = re.compile(r"sync-conflict|conflicted copy")

bed = None


def crlf(lines):
    return "\r\n".join(lines) + "\r\n"


def ini_list(path, section):
    """The numbered list of an INI section (Count, then 0 to Count - 1), as the program
    writes it; empty when the file is missing."""
    values, current = {}, None
    try:
        text = path.read_text(errors="replace")
    except OSError:
        return []
    for line in text.splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1].lower()
        elif "=" in line and current == section.lower():
            key, _, value = line.partition("=")
            values[key.strip().lower()] = value.strip()
    try:
        count = int(values.get("count", "0"))
    except ValueError:
        return []
    return [values.get(str(i), "") for i in range(count)]


def seed(data, files):
    """Home A's data folder as the program leaves it: three groups and their shortcuts, whose
    targets both homes reach."""
    files.mkdir()
    for target in TARGETS.values():
        (files / target).write_text(f"{target}\n")
    order = []
    for folder, x, y, shortcuts in GROUPS.values():
        order.append(folder)
        group = data / folder
        group.mkdir()
        config = ["[Link]", f"Count={len(shortcuts)}"]
        for i, name in enumerate(shortcuts):
            subprocess.run([SHORTCUT_TOOL, "create", str(group / f"{name}.lnk"),
                            str(files / TARGETS[name])], check=True, stdout=subprocess.DEVNULL)
            config.append(f"{i}={name}.lnk")
        config.append("[LinkIsShowingToolTip]")
        config += [f"{i}=1" for i in range(len(shortcuts))]
        (group / "config.txt").write_text(crlf(config))
        (group / "settings.txt").write_text(crlf(
            ["[Rect]", f"X={x}", f"Y={y}", "Column=5", "[IconStyle]", "IsLarge=1",
             "IsTitleVisible=0", "[Background]", "Index=2"]))
    (data / "groups.txt").write_text(crlf(
        ["[Group]", f"Count={len(order)}"] + [f"{i}={f}" for i, f in enumerate(order)]))


def list_conflict_copies(data):
    """The sync engine's conflict copies of group lists and shortcut lists below a data
    folder, by their paths there."""
    return sorted(str(p.relative_to(data)) for p in data.rglob("*")
                  if CONFLICT.search(p.name) and p.name.startswith(("config.", "groups.")))


def shortcut_files(folder):
    """The shortcut files of a group folder, conflict copies included."""
    return sorted(p.name for p in folder.glob("*.lnk")) if folder.is_dir() else []


class Side:
    """One machine: its home, display, Syncthing and program, and what the test does there."""

    def __init__(self, name):
        self.name = name
        self.home = bed.homes[name]
        self.display = bed.displays[name]
        self.syncthing = bed.syncthings[name]
        self.program = bed.programs[name]

    def group(self, key):
        return self.home.data / GROUPS[key][0]

    def shortcuts(self, key):
        return ini_list(self.group(key) / "config.txt", "Link")

    def groups(self):
        return ini_list(self.home.data / "groups.txt", "Group")

    def log_since(self, mark):
        return self.home.log_lines()[mark:]

    def log_mark(self):
        return len(self.home.log_lines())

    def panel(self):
        return self.display.window("Pellavo")

    def show_panel(self):
        panel = self.panel()
        if panel and panel[1] == SHOWN_TOP:
            return True
        # Longer than the double-click time after any earlier click on the button.
        time.sleep(0.7)
        self.display.xdotool("mousemove", "--sync", *BUTTON_STRIP, "click", "1")
        shown = testbed.wait_for(lambda: (self.panel() or (0, 0))[1] == SHOWN_TOP, 10)
        self.park()
        return shown

    def park(self):
        # Without --sync: xdotool waits 15 s for a motion when the pointer is there already.
        self.display.xdotool("mousemove", *PARKED)
        time.sleep(0.3)

    def on_screen(self, client):
        left, top, _, _ = self.panel()
        return left + BORDER + client[0], top + BORDER + client[1]

    def cell_centre(self, key, i):
        _, x, y, _ = GROUPS[key]
        return self.on_screen((x + GRID[0] + i * CELL[0] + CELL[0] // 2,
                               y + GRID[1] + CELL[1] // 2))

    def icon_box(self, key, i):
        """The 32-pixel icon square of cell i, on the screen."""
        x, y = self.cell_centre(key, i)
        return x - 16, y - 16, 32, 32

    def screenshot(self, case, step):
        self.park()
        return self.display.screenshot(pathlib.Path(SHOTS) / f"{case}-{self.name}-{step}.png")

    def drop(self, files, key, cell):
        """Drags the files from another program over the button, which brings the panel out,
        and drops them on that cell of the group, pausing between the steps as XDND needs.
        Answers the action the program chose and the group's list once it grew. The source
        stays until then: the program fetches the data after the drop."""
        listed = len(self.shortcuts(key))
        source = subprocess.Popen(
            [DRAG_SOURCE] + [pathlib.Path(f).as_uri() for f in files],
            env=self.display.environment(QT_QPA_PLATFORM="xcb"), stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL, preexec_fn=testbed.die_with_parent)
        try:
            ready = source.stdout.readline().decode().split()
            if len(ready) != 2 or ready[0] != "ready":
                raise AssertionError("the drag source did not show")
            self.display.xdotool("windowmove", "--sync", ready[1], 1130, 700)
            time.sleep(0.5)
            sx, sy = 1190, 760
            points = [(sx + 20, sy + 20), BUTTON_STRIP, (BUTTON_STRIP[0] + 4, 3)]
            self.display.xdotool("mousemove", "--sync", sx, sy, "mousedown", "1")
            time.sleep(0.2)
            for point in points:
                self.display.xdotool("mousemove", "--sync", *point)
                time.sleep(0.2)
            if not testbed.wait_for(lambda: (self.panel() or (0, 0))[1] == SHOWN_TOP, 5):
                raise AssertionError(f"the panel of {self.name} did not come out for the drag")
            target = self.cell_centre(key, cell)
            for point in (target, (target[0] + 4, target[1] + 2)):
                self.display.xdotool("mousemove", "--sync", *point)
                time.sleep(0.2)
            self.display.xdotool("mouseup", "1")
            action = source.stdout.readline().decode().strip()
            testbed.wait_for(lambda: len(self.shortcuts(key)) > listed, CASE_LIMIT_S)
            return action, self.shortcuts(key)
        finally:
            testbed.stop(source, 2)

    def drag(self, start, end):
        """Drags with the left button inside the panel, in small steps a person makes."""
        self.display.xdotool("mousemove", "--sync", *start, "mousedown", "1")
        for point in ((start[0] + 8, start[1]), ((start[0] + end[0]) // 2, start[1]), end,
                      (end[0] + 2, end[1] + 1)):
            self.display.xdotool("mousemove", "--sync", *point)
            time.sleep(0.2)
        self.display.xdotool("mouseup", "1")

    def new_window(self, action):
        """Does action and answers the geometry of the program's window it opened."""
        def shown():
            try:
                out = self.display.xdotool("search", "--onlyvisible", "--pid",
                                           self.program.process.pid)
            except subprocess.CalledProcessError:
                return set()
            return set(out.split())
        before = shown()
        action()
        found = testbed.wait_for(lambda: shown() - before, 5)
        return self.display.geometry("-id", found.pop()) if found else None


def in_step():
    began = time.monotonic()
    done = testbed.wait_for(bed.in_step, CASE_LIMIT_S, 0.2)
    if time.monotonic() - began > 5:
        print(f"  {time.monotonic() - began:.1f} s until the pair was in step")
    return done


class SyncedPanelsTest(unittest.TestCase):
    """The cases run in this order on one pair; each leaves the pair in step."""

    def setUp(self):
        self.a, self.b = Side("A"), Side("B")
        self.started = time.monotonic()
        self.waits_end = self.started + CASE_WAITS_S

    def tearDown(self):
        elapsed = time.monotonic() - self.started
        print(f"  {self.id().rsplit('.', 1)[-1]}: {elapsed:.1f} s", flush=True)
        for side in (self.a, self.b):
            if side.program.process.poll() is not None:
                print(f"program of {side.name} ended: {side.program.output()[-3000:]}")

    def assertWithin(self, predicate, message, timeout=CASE_LIMIT_S):
        """Waits for predicate to answer something true, and answers that. The message may be
        a function, asked at the failure for the state then."""
        began = time.monotonic()
        timeout = max(1, min(timeout, self.waits_end - began))
        value = testbed.wait_for(predicate, timeout, 0.1)
        if not value:
            self.fail(f"{message() if callable(message) else message} "
                      f"(after {timeout:.0f} s)")
        # Slow steps are named, so that a run near its limit shows where the time went.
        if time.monotonic() - began > 5:
            print(f"  {time.monotonic() - began:.1f} s until not: {message}")
        return value

    def assertLogged(self, side, mark, line):
        """Waits for a line of the side's log, since mark, that holds line."""
        self.assertWithin(lambda: any(line in entry for entry in side.log_since(mark)),
                          f"no '{line}' in the log of {side.name}")

    def agreement(self, key, everything):
        """A predicate: both lists of the group the same and holding everything, no conflict
        copy of a list left, the engines in step."""
        def agreed():
            lists = [side.shortcuts(key) for side in (self.a, self.b)]
            return (lists[0] == lists[1] and set(lists[0]) == everything
                    and not list_conflict_copies(self.a.home.data)
                    and not list_conflict_copies(self.b.home.data) and bed.in_step())
        return agreed

    def disagreement(self, key):
        return ", ".join(f"{side.name} {side.shortcuts(key)} "
                         f"{list_conflict_copies(side.home.data)}" for side in (self.a, self.b))

    def assertIconsShown(self, side, picture, key, count, when):
        """Each of the first count cells of the group shows an icon: it differs from the
        empty cell after them, which shows the group's background."""
        empty = side.icon_box(key, count)
        for i in range(count):
            self.assertGreater(picture.differing(picture, side.icon_box(key, i), empty), 100,
                               f"no icon in cell {i} on {side.name} {when}")

    def show_panels(self):
        for side in (self.a, self.b):
            self.assertTrue(side.show_panel(), f"the panel of {side.name} did not show")

    def pause_link(self):
        bed.pause_link()
        self.assertWithin(lambda: not self.a.syncthing.connected(self.b.syncthing)
                          and not self.b.syncthing.connected(self.a.syncthing),
                          "the link stayed up")

    def test_1_a_plain_file_crosses_in_seconds_and_waits_while_paused(self):
        carried = self.a.home.data / "carried.txt"
        carried.write_text("carried\n")
        began = time.monotonic()
        self.assertWithin(lambda: (self.b.home.data / carried.name).exists(),
                          "a plain file did not reach B")
        print(f"  a plain file reached B in {time.monotonic() - began:.2f} s")
        self.assertLess(time.monotonic() - began, 5)

        self.pause_link()
        held = self.b.home.data / "held.txt"
        held.write_text("held\n")
        time.sleep(3)
        self.assertFalse((self.a.home.data / held.name).exists(), "a paused link carried a file")
        bed.resume_link()
        self.assertWithin(lambda: (self.a.home.data / held.name).exists(),
                          "the file did not cross after the resume")
        for name in (carried.name, held.name):
            (self.a.home.data / name).unlink()
        self.assertWithin(lambda: not (self.b.home.data / held.name).exists()
                          and bed.in_step(), "the deletions did not cross")

    def test_2_a_shortcut_dropped_on_a_shows_on_the_panel_of_b(self):
        key = "dropped-on"
        folder = GROUPS[key][0]
        self.assertTrue(self.b.show_panel(), "the panel of B did not show")
        before = self.b.screenshot("dropped", "before")
        mark = self.b.log_mark()
        dropped = pathlib.Path(bed.root) / "Files" / "Dropped on A.txt"
        dropped.write_text("dropped\n")
        # The empty third cell: the shortcut goes last.
        action, listed = self.a.drop([dropped], key, 2)
        self.assertIn(action, ("finished link", "finished copy"))
        self.assertEqual(len(listed), 3, f"A did not add the shortcut: {listed}")
        self.a.screenshot("dropped", "on-a")
        added = listed[2]

        self.assertWithin(lambda: (self.b.group(key) / added).is_file(),
                          f"{added} did not reach B")
        line = f"Reloaded group {folder} after an outside change"
        self.assertLogged(self.b, mark, line)
        self.assertWithin(lambda: self.b.shortcuts(key) == self.a.shortcuts(key),
                          "the lists of the two sides differ")
        after = self.b.screenshot("dropped", "after")
        self.assertGreater(after.differing(before, self.b.icon_box(key, 2)), 100,
                           "no new icon in the third cell of B's group")
        for i in (0, 1, 3):
            self.assertEqual(after.differing(before, self.b.icon_box(key, i)), 0,
                             f"cell {i} of B's group changed")
        self.assertTrue(in_step(), "the pair did not settle")

    def test_3_a_group_deleted_on_b_leaves_the_panel_of_a(self):
        key = "deleted"
        folder = GROUPS[key][0]
        self.show_panels()
        _, x, y, _ = GROUPS[key]
        inside = self.a.on_screen((x + 8, y + 60))
        before = self.a.screenshot("deleted", "before")
        mark = self.a.log_mark()

        # The group's menu from its empty grid; "Delete Group" is its last item.
        menu = self.b.new_window(lambda: self.b.display.xdotool(
            "mousemove", "--sync", *self.b.cell_centre(key, 4), "click", "3"))
        self.assertIsNotNone(menu, "no group menu opened on B")
        left, top, _, height = menu
        self.b.display.xdotool("mousemove", "--sync", left + 40, top + height - 12)
        time.sleep(0.1)
        self.b.display.xdotool("click", "1")
        self.assertWithin(lambda: folder not in self.b.groups(), "B kept the group")
        self.assertFalse(self.b.group(key).exists(), "B kept the group's folder")

        self.assertWithin(lambda: not self.a.group(key).exists(),
                          "the group's folder stayed on A")
        self.assertWithin(lambda: folder not in self.a.groups(), "A's list kept the group")
        # A may have written its list once more before the folder went there, with the group
        # still in it: B takes that in, and drops the group again with A's next list.
        self.assertWithin(lambda: self.a.groups() == self.b.groups(),
                          lambda: f"the group lists differ: A {self.a.groups()}, "
                                  f"B {self.b.groups()}")
        line = "Reloaded the group list after an outside change"
        self.assertLogged(self.a, mark, line)
        after = self.a.screenshot("deleted", "after")
        self.assertNotEqual(after.pixel(*inside), before.pixel(*inside),
                            "the group still shows on A")
        self.assertTrue(in_step(), "the pair did not settle")

    def test_4_changes_made_apart_to_one_group_all_survive_the_reconnection(self):
        key = "changed-apart"
        self.show_panels()
        before = {side.name: side.screenshot("apart", "before") for side in (self.a, self.b)}
        self.pause_link()

        files = pathlib.Path(bed.root) / "Files"
        local = {}
        for side in (self.a, self.b):
            dropped = files / f"From {side.name}.txt"
            dropped.write_text(f"from {side.name}\n")
            action, listed = side.drop([dropped], key, 2)
            self.assertIn(action, ("finished link", "finished copy"), side.name)
            self.assertEqual(len(listed), 3, f"{side.name} did not add the shortcut: {listed}")
            # Each side its own order: A brings its new one to the front, B sends its first
            # one to the end.
            added = listed[2]
            if side is self.a:
                x, y = side.cell_centre(key, 0)
                # The left half of the first cell: before the first shortcut.
                side.drag(side.cell_centre(key, 2), (x - 20, y))
                wanted = lambda s=side, n=added: s.shortcuts(key)[:1] == [n]
            else:
                first = side.shortcuts(key)[0]
                side.drag(side.cell_centre(key, 0), side.cell_centre(key, 2))
                wanted = lambda s=side, n=first: s.shortcuts(key)[-1:] == [n]
            self.assertWithin(wanted, lambda s=side: f"{s.name} did not reorder: "
                                                     f"{s.shortcuts(key)}")
            local[side.name] = side.shortcuts(key)
            side.screenshot("apart", "paused")
        print(f"  apart: A {local['A']}, B {local['B']}")
        everything = set(local["A"]) | set(local["B"])
        self.assertEqual(len(everything), 4, everything)

        marks = {side.name: side.log_mark() for side in (self.a, self.b)}
        bed.resume_link()
        self.assertWithin(lambda: self.a.syncthing.connected(self.b.syncthing),
                          "the link did not come back")
        reconnected = time.monotonic()

        self.waits_end += ENGINE_RETRY_S
        self.assertWithin(self.agreement(key, everything),
                          lambda: "no agreement: " + self.disagreement(key),
                          CASE_LIMIT_S + ENGINE_RETRY_S)
        took = time.monotonic() - reconnected
        print(f"  after the reconnection, in {took:.1f} s: {self.a.shortcuts(key)}")
        # Both sides wrote config.txt apart: Syncthing kept one as a conflict copy, which a
        # program merged and put away.
        merged = re.compile(
            r"Merged conflict copy config\.sync-conflict-\S+\.txt into config\.txt")
        self.assertTrue(any(merged.search(line) for side in (self.a, self.b)
                            for line in side.log_since(marks[side.name])),
                        "neither log tells of the merged conflict copy")
        for side in (self.a, self.b):
            files_there = shortcut_files(side.group(key))
            self.assertLessEqual(everything, set(files_there),
                                 f"{side.name} lost a file: {files_there}")
            after = side.screenshot("apart", "after")
            self.assertIconsShown(side, after, key, 4, "after the reconnection")
            for i in (2, 3):
                self.assertGreater(after.differing(before[side.name], side.icon_box(key, i)),
                                   100, f"cell {i} on {side.name} stayed empty")
            self.assertEqual(after.differing(before[side.name], side.icon_box(key, 4)), 0,
                             f"a fifth icon on {side.name}")

    def test_5_a_shortcut_changed_apart_on_both_sides_keeps_its_conflict_copy_off_the_panels(
            self):
        key = "dropped-on"
        self.show_panels()
        before = {side.name: side.screenshot("edited", "before") for side in (self.a, self.b)}
        listed = self.a.shortcuts(key)
        self.assertEqual(listed, self.b.shortcuts(key))
        self.pause_link()
        marks = {side.name: side.log_mark() for side in (self.a, self.b)}
        # Each side points the same shortcut elsewhere, as a properties dialog does.
        for side, target in ((self.a, "Report.pdf"), (self.b, "Sheet.csv")):
            subprocess.run([SHORTCUT_TOOL, "create", str(side.group(key) / "Notes.lnk"),
                            str(bed.root / "Files" / target)], check=True,
                           stdout=subprocess.DEVNULL)
        time.sleep(2)
        bed.resume_link()

        def copies(side):
            return [n for n in shortcut_files(side.group(key)) if CONFLICT.search(n)]
        self.assertWithin(lambda: copies(self.a) and copies(self.a) == copies(self.b)
                          and bed.in_step(), "no conflict copy of the shortcut on both sides")
        copy = copies(self.a)[0]
        self.assertEqual((self.a.group(key) / "Notes.lnk").read_bytes(),
                         (self.b.group(key) / "Notes.lnk").read_bytes())
        line = f"Conflict copy {copy} kept out of the panel"
        for side in (self.a, self.b):
            self.assertLogged(side, marks[side.name], line)
            self.assertEqual(side.shortcuts(key), listed, f"the list of {side.name} changed")
            after = side.screenshot("edited", "after")
            self.assertEqual(after.differing(before[side.name],
                                             side.icon_box(key, len(listed))), 0,
                             f"the conflict copy shows on {side.name}")

    def test_6_a_shortcut_moved_to_another_group_on_b_moves_on_a_too(self):
        source, target = "dropped-on", "changed-apart"
        self.show_panels()
        lists = {key: self.b.shortcuts(key) for key in (source, target)}
        self.assertEqual(lists, {key: self.a.shortcuts(key) for key in (source, target)})
        self.assertTrue(lists[source] and len(lists[target]) < 5, lists)
        moved = lists[source][0]
        before = self.a.screenshot("moved", "before")
        mark = self.a.log_mark()

        # Onto the target's first empty cell: the shortcut goes last there.
        self.b.drag(self.b.cell_centre(source, 0), self.b.cell_centre(target, len(lists[target])))

        def moved_on(side):
            """The shortcut's name in the target, once the side's lists show the move (a name
            the target holds already gets a free one)."""
            now = {key: side.shortcuts(key) for key in (source, target)}
            if now[source] != lists[source][1:] or now[target][:-1] != lists[target]:
                return None
            return now[target][-1]
        arrived = self.assertWithin(lambda: moved_on(self.b), f"B did not move {moved}")
        moved_on_b = time.monotonic()
        self.assertWithin(lambda: moved_on(self.a) == arrived,
                          lambda: f"A's lists differ: {[self.a.shortcuts(k) for k in lists]}")
        took = time.monotonic() - moved_on_b
        print(f"  {moved} moved as {arrived}; A followed in {took:.1f} s")
        self.assertLess(took, 10, "A took too long to follow")
        self.assertWithin(lambda: (self.a.group(target) / arrived).is_file()
                          and not (self.a.group(source) / moved).exists(),
                          f"{moved} did not move on A")
        wanted = {source: lists[source][1:], target: lists[target] + [arrived]}
        for key in wanted:
            line = f"Reloaded group {GROUPS[key][0]} after an outside change"
            self.assertLogged(self.a, mark, line)
        after = self.a.screenshot("moved", "after")
        # The source's last cell emptied, the target's first empty one filled.
        emptied = self.a.icon_box(source, len(wanted[source]))
        self.assertGreater(after.differing(before, emptied), 100,
                           "the source group of A still shows the shortcut")
        self.assertEqual(after.differing(after, emptied, self.a.icon_box(source, 4)), 0,
                         "the source group of A shows something in its emptied cell")
        self.assertGreater(after.differing(before, self.a.icon_box(target, len(lists[target]))),
                           100, "the target group of A shows no new icon")
        self.assertTrue(in_step(), "the pair did not settle")

    def test_6b_an_engine_stopped_while_both_sides_add_loses_nothing_after_restarts(self):
        key = "outage"
        self.show_panels()
        self.assertEqual(self.a.shortcuts(key), self.b.shortcuts(key))
        # B's engine ends, as when its machine is offline or asleep: not a paused link.
        bed.stop_syncthing("B")
        self.assertWithin(lambda: not self.a.syncthing.connected(self.b.syncthing),
                          "A still sees B's engine")
        files = pathlib.Path(bed.root) / "Files"
        for side in (self.a, self.b):
            dropped = files / f"Offline {side.name}.txt"
            dropped.write_text(f"offline on {side.name}\n")
            action, listed = side.drop([dropped], key, len(side.shortcuts(key)))
            self.assertIn(action, ("finished link", "finished copy"), side.name)
            self.assertEqual(len(listed), 2, f"{side.name} did not add the shortcut: {listed}")
        # Another program copies a shortcut into A's group folder while the panel runs.
        made = pathlib.Path(bed.root) / "Copied in.lnk"
        subprocess.run([SHORTCUT_TOOL, "create", str(made), str(files / "Sheet.csv")],
                       check=True, stdout=subprocess.DEVNULL)
        shutil.copy(made, self.a.group(key) / made.name)
        self.assertWithin(lambda: made.name in self.a.shortcuts(key),
                          lambda: f"A did not list the copied shortcut: {self.a.shortcuts(key)}")
        everything = set(self.a.shortcuts(key)) | set(self.b.shortcuts(key))
        self.assertEqual(len(everything), 4, everything)

        bed.start_syncthing("B")
        self.waits_end += ENGINE_RETRY_S

        self.assertWithin(self.agreement(key, everything),
                          lambda: "no agreement after the engine came back: " +
                                  self.disagreement(key), CASE_LIMIT_S + ENGINE_RETRY_S)
        agreed_list = self.a.shortcuts(key)

        # Both programs start again: what each reads from its disk is what the other shows.
        for name in ("A", "B"):
            self.assertEqual(bed.programs[name].stop(), 0, f"the program of {name} failed")
            program = bed.start_program(name, PELLAVO)
            self.assertWithin(lambda: bed.displays[name].window("Pellavo"),
                              lambda: f"no panel on {name} after the restart: "
                                      f"{program.output()[-2000:]}")
        time.sleep(1.5)
        self.a, self.b = Side("A"), Side("B")
        self.show_panels()
        for side in (self.a, self.b):
            self.assertEqual(side.shortcuts(key), agreed_list, f"{side.name}'s list changed")
            self.assertEqual(set(shortcut_files(side.group(key))), everything,
                             f"the files of {side.name}")
            after = side.screenshot("outage", "restarted")
            self.assertIconsShown(side, after, key, 4, "after the restart")
        self.assertTrue(in_step(), "the pair did not settle")

    def test_7_a_group_added_on_a_shows_on_the_panel_of_b(self):
        self.show_panels()
        groups = self.a.groups()
        self.assertEqual(groups, self.b.groups())
        before = self.b.screenshot("added", "before")
        mark = self.b.log_mark()

        # The add button: 23 x 24, 8 from the client's right edge and 2 from its bottom.
        _, _, width, height = self.a.panel()
        self.a.display.xdotool("mousemove", "--sync",
                               *self.a.on_screen((width - 2 * BORDER - 8 - 12,
                                                  height - 2 * BORDER - 2 - 12)), "click", "1")
        added = self.assertWithin(
            lambda: [g for g in self.a.groups() if g not in groups] and
            [g for g in self.a.groups() if g not in groups][0],
            lambda: f"A added no group: {self.a.groups()}")
        added_on_a = time.monotonic()

        self.assertWithin(lambda: added in self.b.groups() and (self.b.home.data / added).is_dir(),
                          lambda: f"B's list lacks {added}: {self.b.groups()}")
        self.assertLogged(self.b, mark, "Reloaded the group list after an outside change")
        took = time.monotonic() - added_on_a
        print(f"  group {added} on B's panel in {took:.1f} s")
        self.assertLess(took, 10, "B took too long to follow")
        # A new group is empty and has no place stored yet: wherever it shows, the client area
        # above the bottom strip (where the promotional link changes its text) changes by its
        # size.
        after = self.b.screenshot("added", "after")
        left, top = self.b.on_screen((0, 0))
        self.assertGreater(after.differing(before, (left, top, width - 2 * BORDER,
                                                    height - 2 * BORDER - 30)), 5000,
                           "the new group does not show on B")
        self.assertTrue(in_step(), "the pair did not settle")


def _out_of_time(signum, frame):
    raise KeyboardInterrupt(f"out of time or ended by signal {signum}")


def main():
    arguments_there = all(os.access(p, os.X_OK) for p in (PELLAVO, SHORTCUT_TOOL, DRAG_SOURCE))
    if not arguments_there or not SHOTS:
        print(f"usage: {sys.argv[0]} PELLAVO SHORTCUT_TOOL DRAG_SOURCE SCREENSHOT_FOLDER")
        return 2
    missing = testbed.missing_tools()
    if missing:
        print(f"sync-e2e: {', '.join(missing)} missing (scripts/install-deps.sh --test)")
        return 1 if os.environ.get("CI") else 77
    os.makedirs(SHOTS, exist_ok=True)
    signal.signal(signal.SIGALRM, _out_of_time)
    signal.signal(signal.SIGTERM, _out_of_time)
    signal.alarm(RUN_LIMIT_S)

    global bed
    bed = testbed.TestBed()
    ok = False
    try:
        seed(bed.homes["A"].data, bed.root / "Files")
        bed.start_syncthing()
        if not in_step():
            print("the Syncthing pair did not come in step")
            return 1
        groups = bed.homes["B"].data / "groups.txt"
        if not testbed.wait_for(groups.exists, CASE_LIMIT_S):
            print("the seeded data did not reach B")
            return 1
        bed.start_displays()
        for name in ("A", "B"):
            program = bed.start_program(name, PELLAVO)
            if not testbed.wait_for(lambda: bed.displays[name].window("Pellavo"), CASE_LIMIT_S):
                print(f"the program showed no panel on {name}: {program.output()[-3000:]}")
                return 1
        # The first slide hides the panel; what the start wrote has crossed.
        time.sleep(1.5)
        in_step()
        runner = unittest.TextTestRunner(verbosity=2, failfast=False)
        loader = unittest.TestLoader()
        if CASES:
            loader.testNamePatterns = ["*test_1_*"] + [f"*{case}*" for case in CASES]
        result = runner.run(loader.loadTestsFromTestCase(SyncedPanelsTest))
        ok = result.wasSuccessful()
        for name, program in bed.programs.items():
            status = program.stop()
            if status != 0:
                print(f"the program of {name} ended with {status}: {program.output()[-3000:]}")
                ok = False
        return 0 if ok else 1
    except KeyboardInterrupt as stopped:
        print(f"sync-e2e: {stopped}")
        ok = False
        return 1
    finally:
        signal.alarm(0)
        if not ok:
            bed.keep_logs(pathlib.Path(SHOTS) / "logs")
            print(f"logs kept in {pathlib.Path(SHOTS) / 'logs'}")
        bed.close()


if __name__ == "__main__":
    sys.exit(main())
