"""Two machines on one: for each a home folder, a private X server with a window manager, a
session bus, a Syncthing instance and the program, the two Syncthing instances sharing the data
folder over loopback. Everything started here ends when the bed is closed, and also when the
test process dies (the kernel signals every child then)."""

import ctypes
import http.client
import json
import os
import pathlib
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import urllib.parse
import xml.etree.ElementTree as ElementTree

# The folder both instances share, under the same ID.
FOLDER_ID = "pellavo-data"
SCREEN = (1280, 1024)

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def die_with_parent():
    # Runs in the child before exec: a test killed outright leaves nothing running.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def start(arguments, environment, log_path, **options):
    log = open(log_path, "ab")
    try:
        return subprocess.Popen(arguments, env=environment, stdout=log, stderr=subprocess.STDOUT,
                                stdin=subprocess.DEVNULL, preexec_fn=die_with_parent, **options)
    finally:
        log.close()


def stop(process, grace=10.0):
    """Ends a process this bed started, by its id: SIGTERM, then SIGKILL after the grace."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5)


def wait_for(predicate, timeout, step=0.1):
    """Polls until predicate answers something true; answers that, or None at the deadline."""
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def missing_tools():
    tools = ["syncthing", "Xvfb", "openbox", "dbus-daemon", "xdotool", "xwininfo", "xprop",
             "import", "convert"]
    return [tool for tool in tools if shutil.which(tool) is None]


class Home:
    """A home folder of its own with the XDG folders in it; Documents is HOME/Documents."""

    def __init__(self, root, name):
        self.name = name
        self.path = root / name / "home"
        self.runtime = root / name / "run"
        self.path.mkdir(parents=True)
        self.runtime.mkdir(mode=0o700)
        (self.path / ".local" / "share").mkdir(parents=True)

    @property
    def app_folder(self):
        return self.path / "Documents" / "Pellavo"

    @property
    def data(self):
        return self.app_folder / "Data"

    @property
    def trash(self):
        return self.path / ".local" / "share" / "Trash" / "files"

    def environment(self, **extra):
        environment = {key: value for key, value in os.environ.items()
                       if key not in ("WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY",
                                      "DBUS_SESSION_BUS_ADDRESS", "QT_QPA_PLATFORM")}
        environment.update(HOME=str(self.path), XDG_RUNTIME_DIR=str(self.runtime),
                           XDG_CONFIG_HOME=str(self.path / ".config"),
                           XDG_DATA_HOME=str(self.path / ".local" / "share"),
                           XDG_CACHE_HOME=str(self.path / ".cache"))
        environment.update(extra)
        return environment

    def log_lines(self):
        """The program's log, every file of it in name order."""
        lines = []
        for log in sorted((self.app_folder / "Log").glob("*.log")):
            lines += log.read_text(errors="replace").splitlines()
        return lines


class Display:
    """Xvfb on a display it chooses itself, openbox on it, and a session bus of its own."""

    def __init__(self, home, scratch):
        self.home = home
        self.scratch = scratch
        self.processes = []
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        home, scratch = self.home, self.scratch
        read_end, write_end = os.pipe()
        self.xvfb = start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                           f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp", "-noreset"],
                          home.environment(), scratch / "xvfb.log", pass_fds=(write_end,))
        self.processes.append(self.xvfb)
        os.close(write_end)
        # Xvfb writes the display number it chose to the descriptor, then a newline.
        with os.fdopen(read_end, "rb") as chosen:
            number = chosen.readline().strip()
        if not number.isdigit():
            raise RuntimeError(f"Xvfb chose no display: {(scratch / 'xvfb.log').read_text()}")
        self.name = f":{number.decode()}"
        bus = start(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                    home.environment(), scratch / "dbus.log")
        self.processes.append(bus)
        # The daemon prints its address as its first line.
        address = wait_for(lambda: self._first_line(scratch / "dbus.log"), 10)
        if not address:
            raise RuntimeError("the session bus did not start")
        self.bus = address
        self.processes.append(start(["openbox"], self.environment(), scratch / "openbox.log"))
        if not wait_for(self._manager_named, 10):
            raise RuntimeError(f"openbox did not start on {self.name}")

    @staticmethod
    def _first_line(path):
        text = path.read_text(errors="replace") if path.exists() else ""
        return text.split("\n", 1)[0].strip() if "\n" in text else None

    def environment(self, **extra):
        return self.home.environment(DISPLAY=self.name, DBUS_SESSION_BUS_ADDRESS=self.bus,
                                     **extra)

    def run(self, *arguments, timeout=20):
        """Runs an X client on this display; answers its output."""
        done = subprocess.run(arguments, env=self.environment(), capture_output=True,
                              timeout=timeout, check=True)
        return done.stdout.decode(errors="replace")

    def _manager_named(self):
        try:
            return "window id" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
        except subprocess.CalledProcessError:
            return False

    def xdotool(self, *arguments):
        return self.run("xdotool", *[str(a) for a in arguments])

    def window(self, name):
        """(left, top, width, height) of the window of that exact name, as the server has it,
        or None."""
        return self.geometry("-name", name)

    def geometry(self, *which):
        """Where xwininfo finds the window it is asked for (-name N, -id I), or None."""
        try:
            info = self.run("xwininfo", *which)
        except subprocess.CalledProcessError:
            return None
        values = {}
        for line in info.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        try:
            return tuple(int(values[key]) for key in ("Absolute upper-left X",
                                                      "Absolute upper-left Y", "Width",
                                                      "Height"))
        except (KeyError, ValueError):
            return None

    def screenshot(self, path):
        """The whole screen as a PNG at path, and its pixels as an Image."""
        self.run("import", "-window", "root", str(path))
        raw = subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], capture_output=True,
                             check=True).stdout
        return Image(SCREEN[0], SCREEN[1], raw)

    def close(self):
        for process in reversed(self.processes):
            stop(process)


class Image:
    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def differing(self, other, box, other_box=None):
        """How many pixels of the box (left, top, width, height) differ from those of the
        other image at the same place, or in other_box of the same size."""
        left, top, width, height = box
        other_left, other_top = (other_box or box)[:2]
        return sum(1 for y in range(height) for x in range(width)
                   if self.pixel(left + x, top + y) != other.pixel(other_left + x, other_top + y))


class Syncthing:
    """One Syncthing instance with a home of its own, driven through its REST API."""

    def __init__(self, home, scratch):
        self.home = home
        self.scratch = scratch
        self.config_home = scratch / "syncthing"
        self.gui_port = free_port()
        self.listen_port = free_port()
        self.api_key = f"pellavo-e2e-{home.name}-{os.getpid()}"
        self.process = None
        generated = subprocess.run(
            ["syncthing", "generate", f"--home={self.config_home}", "--no-default-folder",
             "--skip-port-probing"], env=self.environment(), stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT, timeout=60, check=True)
        # It logs the new ID as "Device ID: XXXXXXX-...".
        self.device_id = next(line.split("Device ID:", 1)[1].strip()
                              for line in generated.stdout.decode().splitlines()
                              if "Device ID:" in line)

    def environment(self):
        return self.home.environment(STNODEFAULTFOLDER="1", STNOUPGRADE="1", STNORESTART="1")

    def configure(self, peer, folder):
        """Loopback only, no discovery, relays, NAT or reports; the peer at its static
        address; folder shared with it, watched with a delay of one second."""
        path = self.config_home / "config.xml"
        tree = ElementTree.parse(path)
        root = tree.getroot()
        gui = root.find("gui")
        gui.find("address").text = f"127.0.0.1:{self.gui_port}"
        gui.find("apikey").text = self.api_key
        options = root.find("options")
        for key, value in {"listenAddress": f"tcp://127.0.0.1:{self.listen_port}",
                           "globalAnnounceEnabled": "false", "localAnnounceEnabled": "false",
                           "relaysEnabled": "false", "natEnabled": "false",
                           "urAccepted": "-1", "autoUpgradeIntervalH": "0",
                           "startBrowser": "false", "crashReportingEnabled": "false",
                           "reconnectionIntervalS": "1"}.items():
            options.find(key).text = value
        defaults = root.find("defaults")
        other = _copy(defaults.find("device"))
        other.set("id", peer.device_id)
        other.set("name", peer.home.name)
        other.find("address").text = f"tcp://127.0.0.1:{peer.listen_port}"
        root.insert(list(root).index(gui), other)
        shared = _copy(defaults.find("folder"))
        shared.attrib.update(id=FOLDER_ID, label="Pellavo data", path=str(folder),
                             fsWatcherEnabled="true", fsWatcherDelayS="1",
                             rescanIntervalS="86400")
        for device in shared.findall("device"):
            shared.remove(device)
        for device_id in (self.device_id, peer.device_id):
            device = ElementTree.SubElement(shared, "device", id=device_id, introducedBy="")
            ElementTree.SubElement(device, "encryptionPassword")
        root.insert(0, shared)
        tree.write(path)
        # Syncthing's own marker: a folder without it is taken for an unmounted disk.
        (folder / ".stfolder").mkdir(parents=True, exist_ok=True)

    def start(self):
        self.process = start(["syncthing", "serve", f"--home={self.config_home}", "--no-browser",
                              "--no-restart", "--no-upgrade", "--no-default-folder",
                              f"--logfile={self.scratch / 'syncthing.log'}"],
                             self.environment(), self.scratch / "syncthing-output.log")
        if not wait_for(self._answers, 60, 0.2):
            raise RuntimeError(f"syncthing of {self.home.name} did not answer; see "
                               f"{self.scratch / 'syncthing.log'}")

    def _answers(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"syncthing of {self.home.name} ended: {self.process.returncode}")
        try:
            return self.get("/rest/system/ping").get("ping") == "pong"
        except OSError:
            return False

    def request(self, method, path, **query):
        if query:
            path += "?" + urllib.parse.urlencode(query)
        connection = http.client.HTTPConnection("127.0.0.1", self.gui_port, timeout=10)
        try:
            connection.request(method, path, headers={"X-API-Key": self.api_key})
            response = connection.getresponse()
            body = response.read()
            if response.status != 200:
                raise OSError(f"{method} {path}: {response.status} {body[:200]!r}")
            return json.loads(body) if body.strip() else {}
        finally:
            connection.close()

    def get(self, path, **query):
        return self.request("GET", path, **query)

    def post(self, path, **query):
        return self.request("POST", path, **query)

    def connected(self, peer):
        connection = self.get("/rest/system/connections")["connections"].get(peer.device_id)
        return bool(connection and connection.get("connected"))

    def pause(self, peer):
        self.post("/rest/system/pause", device=peer.device_id)

    def resume(self, peer):
        self.post("/rest/system/resume", device=peer.device_id)

    def in_step_with(self, peer):
        """Connected, nothing left to scan or pull here, and the peer has all we have."""
        status = self.get("/rest/db/status", folder=FOLDER_ID)
        completion = self.get("/rest/db/completion", folder=FOLDER_ID, device=peer.device_id)
        return (self.connected(peer) and status.get("state") == "idle"
                and status.get("needTotalItems") == 0 and completion.get("completion") == 100
                and completion.get("needItems") == 0 and completion.get("needDeletes") == 0)

    def scan(self):
        self.post("/rest/db/scan", folder=FOLDER_ID)

    def close(self):
        stop(self.process)


def _copy(element):
    return ElementTree.fromstring(ElementTree.tostring(element))


class Pellavo:
    """The program on a display, with that display's home and session bus."""

    def __init__(self, binary, display):
        self.display = display
        self.home = display.home
        self.process = start([binary], display.environment(QT_QPA_PLATFORM="xcb"),
                             display.scratch / "program-output.txt", cwd=self.home.path)

    def output(self):
        return (self.display.scratch / "program-output.txt").read_text(errors="replace")

    def stop(self):
        """Ends the program as a session manager does; answers its exit status."""
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(15)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(5)
        return self.process.returncode


class TestBed:
    """Homes A and B, each with a display, a Syncthing instance and later the program."""

    def __init__(self):
        self.root = pathlib.Path(tempfile.mkdtemp(prefix="pellavo-sync-e2e."))
        self.closers = []
        self.homes = {}
        self.displays = {}
        self.syncthings = {}
        self.programs = {}
        try:
            for name in ("A", "B"):
                home = Home(self.root, name)
                home.data.mkdir(parents=True)
                self.homes[name] = home
                self.syncthings[name] = Syncthing(home, self.root / name)
            a, b = self.syncthings["A"], self.syncthings["B"]
            a.configure(b, self.homes["A"].data)
            b.configure(a, self.homes["B"].data)
        except BaseException:
            self.close()
            raise

    def start_displays(self):
        for name, home in self.homes.items():
            display = Display(home, self.root / name)
            self.closers.append(display.close)
            self.displays[name] = display

    def start_program(self, name, binary):
        program = Pellavo(binary, self.displays[name])
        self.closers.append(program.stop)
        self.programs[name] = program
        return program

    def stop_syncthing(self, name):
        """Ends one side's engine, as a machine that goes offline does."""
        self.syncthings[name].close()

    def start_syncthing(self, name=None):
        """Starts both engines, or the one named again after stop_syncthing."""
        for key, syncthing in self.syncthings.items():
            if name is not None and key != name:
                continue
            if syncthing.process is None:
                self.closers.append(syncthing.close)
            syncthing.start()

    def pause_link(self):
        a, b = self.syncthings["A"], self.syncthings["B"]
        a.pause(b)
        b.pause(a)

    def resume_link(self):
        """Resumes A, then B: a resumed device is dialled at once, and a dial that meets the
        other side still paused is refused and tried again only 20 s later."""
        a, b = self.syncthings["A"], self.syncthings["B"]
        a.resume(b)
        time.sleep(0.5)
        b.resume(a)

    def in_step(self):
        a, b = self.syncthings["A"], self.syncthings["B"]
        return a.in_step_with(b) and b.in_step_with(a)

    def keep_logs(self, folder):
        """Copies what each side logged (the program, Syncthing, the X server) to folder/A
        and folder/B, for a person to read after a failure."""
        for name, home in self.homes.items():
            kept = pathlib.Path(folder) / name
            shutil.rmtree(kept, ignore_errors=True)
            kept.mkdir(parents=True)
            logs = list((home.app_folder / "Log").glob("*.log"))
            logs += [p for p in (self.root / name).glob("*.log") if p.is_file()]
            logs += list((self.root / name).glob("*.txt"))
            for log in logs:
                shutil.copy(log, kept / log.name)

    def close(self):
        while self.closers:
            closer = self.closers.pop()
            try:
                closer()
            except Exception as error:  # the rest must still end
                print(f"testbed: closing failed: {error}")
        shutil.rmtree(self.root, ignore_errors=True)
