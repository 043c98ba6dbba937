#!/usr/bin/python3
"""`pellavo --show` typed in a terminal with nobody running: the caller runs on a pseudo-terminal
as the leader of its own session, as a shell's command does. The launcher it starts must live in
another session with its standard streams away from the terminal, the caller must return 0 once
the launcher answers on the bus, and the launcher must outlive the terminal's hang-up. Run under
run-under-x.sh (display, window manager and session bus).

    remote_detached_e2e.py PELLAVO"""

import fcntl
import os
import shutil
import signal
import subprocess
import sys
import termios
import threading
import time

PELLAVO = os.path.abspath(sys.argv[1])
failures = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    failures.append(message)


def need(tool):
    if shutil.which(tool) is None:
        print(f"remote_detached_e2e: {tool} is not installed "
              "(scripts/install-deps.sh --test installs it)", file=sys.stderr)
        sys.exit(1 if os.environ.get("CI") else 77)


def soon(predicate, seconds=15.0):
    """The predicate's first true answer within the time, else its last."""
    deadline = time.monotonic() + seconds
    while True:
        answer = predicate()
        if answer or time.monotonic() > deadline:
            return answer
        time.sleep(0.1)


def window_pid():
    """The process of the panel's window, from the window's _NET_WM_PID; None without one."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Pellavo$"],
                           capture_output=True, text=True, check=False).stdout.split()
    if not found:
        return None
    pid = subprocess.run(["xdotool", "getwindowpid", found[0]],
                         capture_output=True, text=True, check=False).stdout.strip()
    return int(pid) if pid.isdigit() else None


def alive(pid):
    """Runs and is no zombie."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def session_members(sid):
    """The processes of this user in session sid."""
    members = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.getsid(int(entry)) == sid and os.stat(f"/proc/{entry}").st_uid == os.getuid():
                    members.append(int(entry))
            except OSError:
                pass
    return members


def make_controlling_terminal():
    # Runs in the caller after its setsid: the pseudo-terminal on its standard input becomes
    # the session's controlling terminal, as a terminal emulator's shell has it.
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def main():
    for tool in ("xdotool", "xwininfo"):
        need(tool)
    master, slave = os.openpty()
    terminal = os.ttyname(slave)
    environment = dict(os.environ, QT_QPA_PLATFORM="xcb")
    caller = subprocess.Popen([PELLAVO, "--show"], stdin=slave, stdout=slave, stderr=slave,
                              start_new_session=True, preexec_fn=make_controlling_terminal,
                              env=environment)
    os.close(slave)
    # What the caller writes to its terminal, read so that it never blocks on a full one.
    said = bytearray()

    def drain():
        try:
            while chunk := os.read(master, 4096):
                said.extend(chunk)
        except OSError:
            pass
    threading.Thread(target=drain, daemon=True).start()

    launcher = None
    try:
        launcher = soon(window_pid)
        if launcher is None:
            fail("no panel appeared after --show")
            return
        if launcher == caller.pid:
            fail("the caller became the launcher itself, in its terminal's session")
        try:
            status = caller.wait(timeout=15)
        except subprocess.TimeoutExpired:
            status = None
            fail("the caller did not return")
        if status is not None:
            if status != 0:
                fail(f"the caller exited {status}: {said.decode(errors='replace')}")
            # Returned once the launcher answers: the next command reaches it.
            hide = subprocess.run([PELLAVO, "--hide"], capture_output=True, text=True,
                                  check=False)
            if hide.returncode != 0 or "not running" in hide.stderr:
                fail(f"--hide right after the caller returned: {hide.returncode}, {hide.stderr}")

        if os.getsid(launcher) == caller.pid:
            fail("the launcher is in the caller's session")
        for fd in (0, 1, 2):
            target = os.readlink(f"/proc/{launcher}/fd/{fd}")
            if target != "/dev/null":
                fail(f"the launcher's descriptor {fd} is {target}, not /dev/null")
        on_terminal = [fd for fd in os.listdir(f"/proc/{launcher}/fd")
                       if os.path.realpath(f"/proc/{launcher}/fd/{fd}") == terminal]
        if on_terminal:
            fail(f"the launcher holds the terminal {terminal} open on {on_terminal}")

        # The terminal closes: its session gets the hang-up.
        os.close(master)
        for member in session_members(caller.pid):
            os.kill(member, signal.SIGHUP)
        time.sleep(1.5)
        if not alive(launcher):
            fail("the launcher ended with the terminal")
        elif window_pid() != launcher:
            fail("the launcher's panel is gone after the terminal closed")
    finally:
        for pid in {launcher, caller.pid} - {None}:
            if alive(pid):
                os.kill(pid, signal.SIGTERM)
        if launcher is not None and not soon(lambda: not alive(launcher), 10):
            os.kill(launcher, signal.SIGKILL)
        try:
            caller.wait(timeout=10)
        except subprocess.TimeoutExpired:
            caller.kill()


if __name__ == "__main__":
    main()
    if failures:
        sys.exit(1)
    print("detached start: all checks passed")
