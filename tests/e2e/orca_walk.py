#!/usr/bin/python3
"""The real program walked from the keyboard with Orca listening, and what Orca said compared
with what a user must hear: the SPEECH OUTPUT lines of Orca's debug log after each key, in
order, matched loosely where Orca words things its own way and strictly on names, counts and
kinds. Run by orca-e2e.sh under run-under-x.sh, with the AT-SPI bus started.

    orca_walk.py PELLAVO SHORTCUT_TOOL"""

import os
import re
import subprocess
import sys
import time

import pyatspi

import accessibility_e2e as a11y

LOG = a11y.HOME / "orca-debug.log"
# The text between quotes, then the voice Orca used, if any.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(\{.*\})?\s*$")
# Orca's debug log at the level that holds its speech, written line by line so that each
# step can read it at once.
CUSTOMIZATIONS = """from orca import debug
debug.debugLevel = debug.LEVEL_INFO
if debug.debugFile:
    old = debug.debugFile
    old.flush()
    debug.debugFile = open(old.name, "a", buffering=1)
    old.close()
"""

# Each step: what it shows, the xdotool command, the patterns Orca's lines must match in
# order, and those no line may match.
STEPS = [
    ("the hotkey opens the panel on its first shortcut", ["key", "ctrl+alt+space"],
     [r"^Pellavo, 2 groups\b", r"^Group 1\b", r"^Script\b", r"^Application\b"], []),
    ("a query says its first match and how many match", ["type", "e"],
     [r"\bNotes, 2 matches\b"], []),
    ("Down reads the first match with the kind of its target", ["key", "Down"],
     [r"^Notes\b", r"^Plain text document\b"], [r"/Files/"]),
    # The second group is one the user named: it is read by its name.
    ("Tab goes to the next group's match", ["key", "Tab"],
     [r"^Papers 文件\.", r"^Report\b", r"^PDF document\b"], []),
    ("Tab from the last group comes round to the first", ["key", "Tab"],
     [r"^Group 1\b", r"^Notes\b"], []),
    ("Shift+Tab reads the last group again", ["key", "shift+Tab"],
     [r"^Papers 文件\.", r"^Report\b"], []),
    ("Esc clears the query", ["key", "Escape"], [r"\bQuery cleared\b"], [r"Panel hidden"]),
    ("Esc again hides the panel and hands the keyboard to the button", ["key", "Escape"],
     [r"\bPanel hidden\b", r"^Pellavo push button\b"], []),
    ("Space on the button opens the panel", ["key", "space"],
     [r"^Pellavo, 2 groups\b", r"^Script\b"], []),
    ("Esc hides it again", ["key", "Escape"], [r"\bPanel hidden\b", r"push button\b"], []),
    ("Enter on the button opens the panel", ["key", "Return"],
     [r"^Pellavo, 2 groups\b", r"^Script\b"], []),
]
# With one group, Tab comes back to where it was: said all the same.
ONE_GROUP_STEPS = [
    ("the hotkey opens a panel of one group", ["key", "ctrl+alt+space"],
     [r"^Pellavo, 1 group\b", r"^Script\b"], []),
    ("Tab focuses the only group", ["key", "Tab"], [r"\bGroup 1\b"], []),
    ("Tab again stays on it and says so", ["key", "Tab"], [r"\bGroup 1\b"], []),
    ("Shift+Tab too", ["key", "shift+Tab"], [r"\bGroup 1\b"], []),
]


class Orca:
    """Orca on the AT-SPI bus, speaking into its debug log."""

    def __init__(self):
        prefs = a11y.HOME / ".local" / "share" / "orca"
        prefs.mkdir(parents=True, exist_ok=True)
        (prefs / "orca-customizations.py").write_text(CUSTOMIZATIONS)
        self.output = open(a11y.HOME / "orca-output.txt", "wb")
        self.process = subprocess.Popen(["orca", "--replace", "--debug-file", str(LOG)],
                                        stdout=self.output, stderr=subprocess.STDOUT)

    def lines(self):
        try:
            text = LOG.read_text(errors="replace")
        except FileNotFoundError:
            return []
        return [m.group(1).strip() for m in map(SPOKEN.search, text.splitlines()) if m]

    def started(self):
        return self.process.poll() is None and "Screen reader on." in self.lines()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.output.close()


def in_order(lines, patterns):
    """Whether lines hold a match of each pattern, each after the last one's."""
    at = 0
    for pattern in patterns:
        while at < len(lines) and not re.search(pattern, lines[at]):
            at += 1
        if at == len(lines):
            return False
        at += 1
    return True


def panel_top(program):
    return program.panel().queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y


def walk(orca, program, steps, since):
    """Answers the failed checks and the transcript of what Orca said from line since."""
    failures = []
    transcript = []
    # The first slide takes the panel out of view; a key before its end would only turn it.
    if not a11y.wait_for(lambda: panel_top(program) <= a11y.HIDDEN_TOP, 30):
        return ["the panel never hid at start"], transcript
    time.sleep(1.0)
    at_start = orca.lines()[since:]
    transcript += ["-- start", *at_start]
    if any("push button" in line for line in at_start):
        failures.append(f"the start made Orca speak of the button: {at_start}")
    for what, command, expected, absent in steps:
        start = len(orca.lines())
        a11y.xdotool(*command)
        heard = a11y.wait_for(lambda: in_order(orca.lines()[start:], expected), 10)
        # What comes late still belongs to this step.
        time.sleep(0.3)
        spoken = orca.lines()[start:]
        transcript += [f"-- {what}", *spoken]
        if not heard:
            failures.append(f"{what}: expected {expected} in order, heard {spoken}")
        failures += [f"{what}: heard {line!r}" for line in spoken
                     for pattern in absent if re.search(pattern, line)]
        if "hides" in what and not a11y.wait_for(
                lambda: not program.panel().getState().contains(pyatspi.STATE_ACTIVE), 5):
            failures.append(f"{what}: the hidden panel is still the active window")
    if steps is not STEPS:
        return failures, transcript
    # The path is one action away.
    start = len(orca.lines())
    script = next(item for group in program.groups() for item in a11y.children(group)
                  if item.name == "Script")
    action = script.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "WhereIsIt" not in names:
        failures.append(f"a shortcut's actions hold no WhereIsIt: {names}")
    else:
        action.doAction(names.index("WhereIsIt"))
        if not a11y.wait_for(
                lambda: in_order(orca.lines()[start:], [re.escape(str(a11y.FILES / "Script.sh"))]),
                10):
            failures.append(f"WhereIsIt: no path heard in {orca.lines()[start:]}")
    transcript += ["-- where is it", *orca.lines()[start:]]
    return failures, transcript


def main():
    if not (os.access(a11y.PELLAVO, os.X_OK) and os.access(a11y.SHORTCUT_TOOL, os.X_OK)):
        print(f"usage: {sys.argv[0]} PELLAVO SHORTCUT_TOOL")
        return 2
    orca = Orca()
    try:
        if not a11y.wait_for(orca.started, 30):
            print(f"orca_walk: Orca did not start:\n{(a11y.HOME / 'orca-output.txt').read_text()}",
                  file=sys.stderr)
            return 1 if os.environ.get("CI") else 77
        failures, transcript = [], []
        for groups, steps in ((a11y.GROUPS, STEPS), (a11y.GROUPS[:1], ONE_GROUP_STEPS)):
            a11y.GROUPS = groups
            a11y.seed()
            start = len(orca.lines())
            program = a11y.Program()
            try:
                found, heard = walk(orca, program, steps, start)
            finally:
                status, output = program.stop()
            failures += found
            transcript += heard
            if status != 0:
                failures.append(f"the program ended with {status}: {output[-2000:]}")
    finally:
        orca.stop()
    print("\n".join(transcript))
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
