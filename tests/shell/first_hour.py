"""A player's first hour in a window, played with the pointer through
xdotool (SDL2 turns the clicks into touches), each step's frame held to a
golden PNG.

usage: first_hour.py [--full] [--frame-sleep SECONDS] GOLDEN_DIR OUT_DIR PROGRAM ARG...

Without --full the walk ends once the road's ambush is entered and its HUD
shows. With --full it goes on: the mission won by play, its debriefing, the
cards the map deals after the fight answered, the squad marched back to its
drop point and flown home, the expedition's debriefing, the night's round
and the camp of the next day, the pause page's "Exit campaign", and the
campaign continued after a restart.

With --frame-sleep the program is started with that option, every frame
stretched to at least SECONDS (0.3 gives the three frames a second of a
slow device), and each step is given proportionally longer to show.

The script starts an X server of its own (Xvfb) of the window's size and
runs the program there with --window, --telnet 0 and a fresh documents
folder. Each step acts as a person would (a click, a drag, a key) and then
waits for the window to show the step's golden: a frame matches when at
most 2 % of its pixels differ from the golden's by more than 40 in a
channel (the camp's people walk, the sea moves). No line of the
development console changes the game: it only reads what a step checks
(the stage shown, the squad, where the mission's units stand on the
screen, the campaign's state). The program's --seed fixes what the
campaign draws, so the road's first encounter is the same ambush each run.
The mission is won by play (mission_window.py's moves). How its fight went
decides what the map deals next, so from the debriefing on the steps are
held to the campaign's state. The run is ended from the pause page's "Exit
campaign" and a player closing the window, and started again: the title
offers to continue, and continuing shows the same funds, operatives and
round.

The run prints what a person measuring the window wants: the frames drawn
in each second (the program's --frame-log), their median and worst second
by screen, and the program's resident memory at the first and second visit
of the camp. Those figures are printed, never held to a bound: a test does
not assert on time.

A step that never matches writes its last frame to OUT_DIR as NN_name.png,
beside the golden's name, for a person to open. With VORN_UPDATE_GOLDEN=1
the frames after each step's wait become the goldens instead, and with
VORN_UPDATE_GOLDEN=missing only the goldens not yet written. Without an X
server the check is skipped (exit code 77); without xdotool it fails.
"""
import ctypes
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_frame import read_png  # noqa: E402
from check_screenshot import end_run, write_png  # noqa: E402
from station_window import XImage, drag, open_session, tap  # noqa: E402
import station_window  # noqa: E402

SKIP = 77
SIZE = (1024, 768)
CHANNEL_TOLERANCE = 40
PIXELS_OFF_FRACTION = 0.02
# The top bar's band: the bar slides in and out on a timer of its own, so a
# screen may settle with it half drawn or whole; its rows are left out.
TOP_BAR_ROWS = 36
# Seconds a step may take to show its frame: the sanitizer build draws a
# few frames a second on two cores.
PATIENCE = 180
# Seconds a frame is left to settle before it becomes a golden.
SETTLE = 15
# The campaign's draws (the names proposed, the recruits, the road's
# encounters) are fixed by the program's --seed, so every run meets the
# same ambush on the same road.
SEED = 2
# How much longer the frames are than a fast window's (--frame-sleep).
SLOW = 1.0


class Screen:
    """The X server's screen read back as rows of RGB bytes from the top."""

    def __init__(self, display_name):
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11 = x11
        self.display = x11.XOpenDisplay(display_name.encode())
        if not self.display:
            raise OSError("cannot open the display %s" % display_name)
        self.root = x11.XDefaultRootWindow(self.display)

    def grab(self):
        w, h = SIZE
        image = self.x11.XGetImage(self.display, self.root, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise OSError("XGetImage failed")
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise OSError("%d bits a pixel" % info.bits_per_pixel)
            data = ctypes.string_at(info.data, info.bytes_per_line * h)
            stride = info.bytes_per_line
        finally:
            self.x11.XDestroyImage(image)
        rows = []
        for y in range(h):
            bgrx = data[y * stride:y * stride + w * 4]
            row = bytearray(w * 3)
            row[0::3], row[1::3], row[2::3] = bgrx[2::4], bgrx[1::4], bgrx[0::4]
            rows.append(bytes(row))
        return rows

    def close(self):
        self.x11.XCloseDisplay(self.display)


def save_png(path, rows):
    h, w = len(rows), len(rows[0]) // 3
    bgr = bytearray()
    for row in reversed(rows):
        out = bytearray(len(row))
        out[0::3], out[1::3], out[2::3] = row[2::3], row[1::3], row[0::3]
        bgr += out
    write_png(path, w, h, bytes(bgr))


# A running mission goes on while the frame is waited for (its squad and
# enemies move, the camera follows, the objective counts down at the speed
# the machine draws), and where the squad starts on the ambush's ground
# changes from run to run: only the HUD's opaque parts are held to the
# golden (the objective's ring and the portrait show the ground through).
HUD_ONLY = {
    # The menu button's and the halt button's faces only: round them the
    # ground shows through, and the pause button turns yellow only when a
    # member's health falls low enough for the pause, which depends on how
    # the fight went at the speed the machine drew it.
    "18_mission": [(986, 8, 1002, 24), (985, 729, 1001, 745)],
    # Its debriefing lies over that mission, which shows through, and each
    # operative's row says how the fight went for it: the mission's title,
    # the heading and the button are fixed.
    "19_debriefing": [(330, 240, 695, 282), (420, 300, 605, 328), (570, 538, 836, 580)],
    # The expedition's and the new day's debriefings list what the fight
    # and the night did to each operative: their headings and buttons are
    # fixed.
    "20_expedition_debriefing": [(192, 57, 832, 100), (718, 704, 1000, 744)],
    "21_next_day": [(192, 67, 832, 110), (718, 704, 1000, 744)],
}


def off_fraction(rows, golden, rects=None):
    """The share of pixels off by more than the tolerance, every second
    pixel of every second row below the top bar's band looked at (only
    inside the rectangles, when given)."""
    off = total = 0
    for y in range(TOP_BAR_ROWS, len(golden), 2):
        a, b = rows[y], golden[y]
        if rects is not None:
            xs = [x for (x0, y0, x1, y1) in rects if y0 <= y < y1 for x in range(x0 * 3, x1 * 3, 6)]
        else:
            xs = range(0, len(b), 6)
        # A row the same byte for byte has none off: the screen is read every
        # half second while a step waits, beside the program on the same cores.
        if a == b:
            total += len(xs)
            continue
        for x in xs:
            total += 1
            if (abs(a[x] - b[x]) > CHANNEL_TOLERANCE or abs(a[x + 1] - b[x + 1]) > CHANNEL_TOLERANCE or
                    abs(a[x + 2] - b[x + 2]) > CHANNEL_TOLERANCE):
                off += 1
    return off / float(total)


# The console lines a window script may send: each lists what the game
# holds or where it stands on the screen, and changes nothing.
READ_ONLY = ("ls", "dir", "ui_scenario_where", "ui_worldmap_where")


class Console:
    """The program's telnet console: a line and what it wrote back. Its
    first line is the token the program printed at start-up."""

    def __init__(self, port, token):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.read(1.0)
        self.sock.sendall(token.encode() + b"\r\n")
        answer = ""
        deadline = time.time() + 30
        while "token accepted" not in answer and time.time() < deadline:
            answer += self.read(1.0)
        if "token accepted" not in answer:
            raise RuntimeError("the telnet console refused the token: %r" % answer)

    def read(self, quiet):
        self.sock.settimeout(quiet)
        out = b""
        try:
            while True:
                data = self.sock.recv(65536)
                if not data:
                    break
                out += data
        except socket.timeout:
            pass
        return out.decode("utf-8", "replace")

    def ask(self, line, quiet=3.0):
        """What a reading line answers. A line that could change the game
        is refused here: a player's step is taken by the pointer."""
        if line.split()[0] not in READ_ONLY:
            raise ValueError("the console only reads here, not %r" % line)
        self.sock.sendall(line.encode() + b"\r\n")
        return self.read(quiet)

    def world(self):
        """The world the program shows ("Basecamp", "Worldmap", ...)."""
        match = re.search(r'string world = "([^"]*)"', self.ask("dir /game.current", 1.5))
        return match.group(1) if match else None

    def close(self):
        self.sock.close()


def read_telnet_address(run, lines):
    """The telnet console's port and token from the program's start-up
    lines (each kept in lines)."""
    port = token = None
    deadline = time.time() + PATIENCE
    while token is None and time.time() < deadline:
        line = run.stdout.readline()
        if not line:
            break
        lines.append(line)
        match = re.match(r"vorn: telnet console on 127\.0\.0\.1 port (\d+)", line)
        if match:
            port = int(match.group(1))
        match = re.match(r"vorn: telnet token ([0-9a-f]{32})$", line.strip())
        if match:
            token = match.group(1)
    if port is None or token is None:
        raise RuntimeError("the program opened no telnet console:\n" + "".join(lines))
    return port, token


class Play:
    def __init__(self, golden_dir, out_dir, program, documents):
        self.golden_dir, self.out_dir = golden_dir, out_dir
        self.program, self.documents = program, documents
        # "1" writes every step's golden, "missing" those not written yet.
        self.update = os.environ.get("VORN_UPDATE_GOLDEN") == "1"
        self.update_missing = os.environ.get("VORN_UPDATE_GOLDEN") == "missing"
        self.failures = []
        self.run = self.screen = self.console = None
        self.lines = []
        # The step each second of frames was drawn in: (step, frames).
        self.seconds = []
        self.current = "01_title"
        # (moment, resident KiB, peak resident KiB)
        self.memory = []

    # ---- the program ----

    def start(self, display):
        self.lines = []
        self.run = subprocess.Popen(self.program + ["--window", "--size", "%dx%d" % SIZE, "--telnet", "0",
                                                    "--frame-log", "--documents", self.documents],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        port, token = read_telnet_address(self.run, self.lines)
        threading.Thread(target=self.read_lines, daemon=True).start()
        self.console = Console(port, token)

    def read_lines(self):
        for line in self.run.stdout:
            match = re.match(r"vorn: second \d+: (\d+) frames", line)
            if match:
                self.seconds.append((self.current, int(match.group(1))))
            else:
                self.lines.append(line)

    def note_memory(self, moment):
        """The program's resident and peak resident memory now (KiB)."""
        fields = {}
        with open("/proc/%d/status" % self.run.pid) as status:
            for line in status:
                name, _, value = line.partition(":")
                fields[name] = value.split()[0] if value.split() else "0"
        self.memory.append((moment, int(fields.get("VmRSS", 0)), int(fields.get("VmHWM", 0))))

    def stop(self):
        """Ends the run as a player closing the window; its exit code."""
        if self.console:
            self.console.close()
            self.console = None
        fault = end_run(self.run, 120)
        if fault:
            self.failures.append(fault)
        return self.run.returncode

    # ---- frames ----

    def step(self, name, settle=SETTLE):
        """Waits for the step's golden; False when it never showed."""
        golden_path = os.path.join(self.golden_dir, name + ".png")
        if self.update or (self.update_missing and not os.path.exists(golden_path)):
            time.sleep(settle)
            save_png(golden_path, self.screen.grab())
            print("first_hour: %s written" % golden_path)
            return True
        _, _, golden = read_png(golden_path)
        deadline = time.time() + PATIENCE
        best = 1.0
        while True:
            rows = self.screen.grab()
            off = off_fraction(rows, golden, HUD_ONLY.get(name))
            best = min(best, off)
            if off <= PIXELS_OFF_FRACTION:
                print("first_hour: %s matched (%.2f %% off)" % (name, off * 100.0))
                return True
            if time.time() > deadline or self.run.poll() is not None:
                break
            time.sleep(0.5)
        out = os.path.join(self.out_dir, name + ".png")
        save_png(out, rows)
        self.failures.append("%s: the window never matched its golden (at best %.1f %% of the pixels off); "
                             "the last frame is %s" % (name, best * 100.0, out))
        return False


def campaign_state(console):
    """What must survive a save and a restart: funds, operatives, round."""
    state = []
    for path in ("/gamestate.campaign.simulation.resources", "/gamestate.campaign.simulation.stations.barracks"):
        text = console.ask("ls %s r" % path)
        state += [line.strip() for line in text.splitlines()
                  if re.search(r"\b(funds|sim_Operative|name|level)\b", line)]
    text = console.ask("ls /gamestate.campaign.simulation")
    state += [line.strip() for line in text.splitlines() if "round_progress" in line]
    return state


def run_steps(p, steps):
    """Each step's action, then its frame; False at the first that never showed.
    A step may name the seconds its golden is left to settle."""
    for name, act, *settle in steps:
        p.current = name
        if act:
            act()
        if not p.step(name, *settle):
            return False
    return True


def skip_intro(p):
    # The skip text shows on a first tap; a tap on it within its blinks skips.
    # A first tap that comes before the cutscene takes touches arms nothing,
    # so while the intro still shows (the name screen's golden far off) the
    # pair is tapped again; the name screen itself is never tapped here.
    name_path = os.path.join(p.golden_dir, "04_campaign_name.png")
    golden = read_png(name_path)[2] if not p.update and os.path.exists(name_path) else None
    for _ in range(5):
        tap(512, 400)
        time.sleep(1.0)
        tap(990, 25)
        if golden is None:
            return
        deadline = time.time() + 8.0
        while time.time() < deadline:
            if off_fraction(p.screen.grab(), golden) <= 0.5:
                return
            time.sleep(0.5)


def tap_until_changed(p, x, y, changed=0.1):
    # A busy program may not take a tap: one that comes while a screen still
    # deals its cards in or fades out leaves the screen as it was (seen at
    # the intro, the Outskirts right after the squad landed, the event card
    # still dealing and the pause button after the camp's return). The tap
    # is given again while less than the changed share of the screen
    # differs from the frame before it; every step that taps this way
    # changes much more of the screen than its threshold within a second or
    # two of a tap taken (the goldens of two steps differ by 8 % to 97 %).
    before = p.screen.grab()
    for _ in range(3):
        tap(x, y)
        deadline = time.time() + 12.0 * SLOW
        while time.time() < deadline:
            if off_fraction(p.screen.grab(), before) > changed:
                return
            time.sleep(0.5)


def start_march(p):
    """The tap on the destination that starts the march, given again only
    while the squad stands: a busy program may not take it, and a second
    tap on a moving squad's destination would not be the player's."""
    before = p.screen.grab()
    tap_until(p, 350, 300, lambda: "bool moving = true" in p.console.ask("ls /gamestate.campaign.simulation.squad", 1.0)
              or off_fraction(p.screen.grab(), before) > 0.5)


def tap_until(p, x, y, done):
    """A tap on a button, given again only while the campaign's state says
    it was not taken: a second tap on a screen that did go would land on
    the next (on the camp it opens the station nearest the point), and the
    debriefings look too much alike for their frames to tell."""
    for _ in range(3):
        tap(x, y)
        deadline = time.time() + 12.0 * SLOW
        while time.time() < deadline:
            if done():
                return
            time.sleep(1.0)


def round_shown(console):
    """Whether the night's round debriefing is still to be closed."""
    return "bool show_round_output = true" in console.ask("ls /gamestate.campaign.simulation.ui", 1.0)


def back_to_camp(p):
    tap(93, 732)  # the station's back button
    time.sleep(3.0)
    drag(600, 600, 560, 600)  # a turn of the camera shows the markers again


def hire_three(p):
    # The tutorial asks for three able operatives (the first one is broken):
    # the first candidate, by the part of its card below the recruiter's
    # speech bubble, onto the barracks (a hire takes the first free place),
    # twice; the list closes up to the left and centres the last one.
    for start, end in (((362, 240), (750, 386)), ((362, 240), (750, 386)), ((439, 240), (750, 386))):
        drag(start[0], start[1], end[0], end[1])
        time.sleep(3.0)


def fill_squad(p):
    # The barracks' cards move left as each is placed: the first card, three
    # times, into the slots from left to right.
    for slot in ((435, 270), (633, 270), (831, 270)):
        drag(357, 590, slot[0], slot[1])
        time.sleep(2.5)


def answer_card(p):
    # The first tap draws the card from the deck; a tap on the card shows
    # its options.
    tap_until_changed(p, 548, 327)
    time.sleep(3.0)
    tap_until_changed(p, 512, 400)


def wait_for(p, what, test):
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        if test():
            return True
        if p.run.poll() is not None:
            break
        time.sleep(1.0)
    out = os.path.join(p.out_dir, "never_%s.png" % re.sub(r"\W+", "_", what))
    save_png(out, p.screen.grab())
    p.failures.append("never: %s; the last frame is %s" % (what, out))
    return False


def sim_state(console):
    """The campaign's state: 2 on the map, 3 while an event's card waits, 5
    evacuated."""
    match = re.search(r"int state = (-?\d+)", console.ask("ls /gamestate.campaign.simulation", 1.0))
    return int(match.group(1)) if match else None


def campaign_round(console):
    """The rounds the campaign has played: 0 on its first day."""
    match = re.search(r"uint round_progress = (\d+)", console.ask("ls /gamestate.campaign.simulation", 1.0))
    return int(match.group(1)) if match else None


def answer_events(p):
    """What the map deals after the fight (an operative carried off hurt
    brings a card of its own) is answered by the option in the stack's
    middle, as a player takes the one the card offers first."""
    for _ in range(4):
        time.sleep(3.0 * SLOW)
        if sim_state(p.console) != 3:
            return
        tap_until_changed(p, 512, 430)


def map_where(console, kind):
    """The screen points of the squad or of the places of a kind
    ("drop_point", "place") the world map shows: (name, x, y) each."""
    found = []
    for line in console.ask("ui_worldmap_where", 1.0).splitlines():
        m = re.match(r"(\S+) (\S+) at \S+ \S+ screen (off )?(-?\d+) (-?\d+)", line.strip())
        if m and m.group(1) == kind and not m.group(3):
            found.append((m.group(2), int(m.group(4)), int(m.group(5))))
    return found


def tap_drop_point(p):
    """The drop point the map opened on, where the map says it stands."""
    points = map_where(p.console, "drop_point")
    if not points:
        p.failures.append("no drop point on the screen after the deployment station's tap")
        return
    tap_until_changed(p, points[0][1], points[0][2])


def go_home(p):
    """The squad marched back to the drop point it landed on, and the
    helicopter called there: the camp's expedition debriefing."""
    points = map_where(p.console, "drop_point")
    if not points:
        p.failures.append("no drop point on the screen after the mission")
        return False
    _, x, y = points[0]
    # The first tap plans the route and shows the drop point's card, the
    # second starts the march.
    tap_until_changed(p, x, y, 0.05)
    time.sleep(2.0)
    tap(x, y)
    if not wait_for(p, "the squad arrived at the drop point", lambda: sim_state(p.console) == 3):
        return False
    time.sleep(4.0 * SLOW)  # the event's cards are dealt
    # The landing's options: march on, or the evacuation in the middle.
    tap_until_changed(p, 512, 430)
    return wait_for(p, "the squad flown home", lambda: p.console.world() == "Basecamp")


def win_mission(p):
    """The mission played by the pointer: mission_window's play, the
    console only read."""
    from mission_window import Mission
    mission = Mission(p.out_dir, p.screen, p.console)
    squad = re.findall(r"string slot\d = \"(op_\d+)\"", p.console.ask("ls /gamestate.campaign.simulation.squad"))
    if not squad:
        p.failures.append("the mission's squad is empty")
        return
    mission.configure_squad(squad)
    mission.play()
    p.failures += mission.failures


def play(p, display):
    p.start(display)
    p.screen = Screen(display)
    if not run_steps(p, [
            ("01_title", None),
            ("02_difficulty", lambda: tap_until_changed(p, 512, 553)),  # NEW GAME
    ]):
        return
    # The first difficulty's card starts the intro, a cutscene whose camera
    # moves and whose lines come and go: it is checked by the stage shown,
    # its frame kept for a person.
    title_stage = p.console.world()
    tap_until_changed(p, 512, 481)
    if not wait_for(p, "the intro", lambda: p.console.world() not in (None, title_stage)):
        return
    time.sleep(3.0)
    save_png(os.path.join(p.out_dir, "03_intro.png"), p.screen.grab())
    if not run_steps(p, [
            ("04_campaign_name", lambda: skip_intro(p)),
            # CREATE: the tutorial's banner. The intro's camera still moves
            # behind the setup, so the screen changes whether or not the tap
            # was taken: it is given again while the cutscene's stage shows.
            ("05_basecamp", lambda: tap_until(p, 512, 732, lambda: p.console.world() not in (None, "Cutscene_Intro"))),
    ]):
        return
    p.note_memory("first camp visit")
    if not run_steps(p, [
            ("06_recruitment", lambda: tap_until_changed(p, 420, 362)),  # the recruitment station's marker
            ("07_recruited", lambda: hire_three(p)),
            # Back in the camp the banner sends the squad to the deployment
            # station.
            ("08_basecamp_again", lambda: back_to_camp(p)),
            # Its marker opens the world map on the drop point.
            ("09_drop_point", lambda: tap_until_changed(p, 517, 517)),
            ("10_squad", lambda: tap_drop_point(p)),  # the drop point: the squad's page
            ("11_squad_chosen", lambda: fill_squad(p)),
            ("12_gear_up", lambda: tap_until_changed(p, 930, 732)),  # the squad page's next button
            ("13_gear_bought", lambda: tap(162, 517)),  # a medkit's plus
            ("14_worldmap", lambda: tap_until_changed(p, 930, 732)),  # the gear's next button: the squad lands
            # The Outskirts: a route planned, and the destination's card.
            ("15_route", lambda: tap_until_changed(p, 350, 300, 0.08)),
            # A tap on the destination starts the march; the road's first
            # encounter is the seed's ambush.
            ("16_encounter", lambda: start_march(p), 30),
            ("17_event_options", lambda: answer_card(p)),
            ("18_mission", lambda: tap_until_changed(p, 512, 430)),  # Fight: the ambush's mission and its HUD
    ]):
        return
    if not p.full:
        return
    if not run_steps(p, [
            ("19_debriefing", lambda: win_mission(p)),
    ]):
        return
    # How the fight went decides what the map deals next (an operative
    # carried off wounded brings a card of its own), so from here a step
    # is checked by what the campaign holds, and its frame only where the
    # fight leaves it as it was.
    tap_until_changed(p, 702, 558)  # the debriefing's button: back on the map
    if not wait_for(p, "the world map after the mission", lambda: p.console.world() == "Worldmap"):
        return
    time.sleep(5.0)
    p.note_memory("map after the mission")
    answer_events(p)
    if not go_home(p):
        return
    if not run_steps(p, [
            ("20_expedition_debriefing", None),
            # The expedition's button plays the night's round.
            ("21_next_day", lambda: tap_until(p, 858, 724, lambda: campaign_round(p.console) == 1)),
    ]):
        return
    # The camp of the next day: what the night left to do (a hurt operative
    # and a free bed take the player to the hospital) is checked by the
    # campaign's state, its frame kept for a person.
    tap_until(p, 858, 724, lambda: not round_shown(p.console))
    if not wait_for(p, "the camp of the next day",
                    lambda: p.console.world() == "Basecamp" and campaign_round(p.console) == 1):
        return
    time.sleep(5.0)
    save_png(os.path.join(p.out_dir, "22_camp_next_day.png"), p.screen.grab())
    before = campaign_state(p.console)
    tap_until_changed(p, 993, 17, 0.2)  # the pause button: the pause page
    time.sleep(2.0)
    if not run_steps(p, [
            ("23_title_continue", lambda: tap_until_changed(p, 853, 63, 0.2)),  # EXIT CAMPAIGN
    ]):
        return
    code = p.stop()
    if code != 0:
        p.failures.append("the first run ended with exit code %d" % code)
        return

    # The program started again offers the campaign and continues it, the
    # squad still on the world map.
    p.start(display)
    if not run_steps(p, [("24_title_again", None)]):
        return
    tap_until_changed(p, 512, 553)  # CONTINUE
    if not wait_for(p, "the continued campaign in the camp", lambda: p.console.world() == "Basecamp"):
        return
    time.sleep(3.0)
    after = campaign_state(p.console)
    if not before or before != after:
        p.failures.append("the continued campaign differs:\nbefore %s\nafter  %s" % (before, after))
    else:
        print("first_hour: the continued campaign holds %s" % "; ".join(after))
    code = p.stop()
    if code != 0:
        p.failures.append("the second run ended with exit code %d" % code)


def report_figures(p):
    """Frames a second (median and worst, overall and by step) and memory."""
    if p.seconds:
        counts = sorted(n for _, n in p.seconds)
        print("first_hour: frames a second over %d s: median %d, worst %d" %
              (len(counts), counts[len(counts) // 2], counts[0]))
        steps = []
        for name, n in p.seconds:
            if not steps or steps[-1][0] != name:
                steps.append((name, []))
            steps[-1][1].append(n)
        for name, values in steps:
            values = sorted(values)
            print("first_hour:   %-22s %4d s, median %3d, worst %3d" %
                  (name, len(values), values[len(values) // 2], values[0]))
    for moment, rss, peak in p.memory:
        print("first_hour: memory at the %s: resident %d KiB, peak %d KiB" % (moment, rss, peak))
    if len(p.memory) == 2 and p.memory[0][1]:
        print("first_hour: resident memory at the %s is %.1f %% of the %s's" %
              (p.memory[1][0], 100.0 * p.memory[1][1] / p.memory[0][1], p.memory[0][0]))


def main():
    global PATIENCE, SLOW
    args = sys.argv[1:]
    frame_sleep = None
    full = args[:1] == ["--full"]
    if full:
        args = args[1:]
    if args[:1] == ["--frame-sleep"]:
        frame_sleep, args = args[1], args[2:]
        # Frames of 0.3 s draw a third of what a fast window draws, and
        # every animation's step is capped: each step waits that much longer.
        SLOW = max(1.0, float(frame_sleep) * 10.0)
        PATIENCE = int(PATIENCE * SLOW)
    golden_dir, out_dir, program = args[0], args[1], args[2:]
    program = program + ["--seed", str(SEED)]
    if frame_sleep:
        program += ["--frame-sleep", frame_sleep]
    station_window.SCREEN = SIZE
    started = open_session("first_hour", out_dir)
    if not started:
        return SKIP
    server, display = started
    documents = tempfile.mkdtemp(prefix="first_hour_")
    p = Play(golden_dir, out_dir, program, documents)
    p.full = full
    try:
        play(p, display)
    except Exception as error:  # the run's own lines say more than the trace
        p.failures.append("%s: %s" % (type(error).__name__, error))
    finally:
        if p.run and p.run.poll() is None:
            p.stop()
        if p.screen:
            p.screen.close()
        server.terminate()
        server.wait()
        shutil.rmtree(documents, ignore_errors=True)
    sys.stdout.write("".join(line for line in p.lines if not line.startswith("ALSA lib")))
    report_figures(p)
    for failure in p.failures:
        print("first_hour: " + failure, file=sys.stderr)
    return 1 if p.failures else 0


if __name__ == "__main__":
    sys.exit(main())
