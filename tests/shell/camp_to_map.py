"""A new player's way out of the camp on day 1, in a window at 1024 x 768,
played with the pointer through xdotool (SDL2 turns the clicks into
touches) from a fresh documents folder.

usage: camp_to_map.py OUT_DIR PROGRAM ARG...

The script starts an X server of its own (Xvfb) and runs the program there
with --window, --telnet 0 and a fresh documents folder. It plays: a new
game on the first difficulty, the intro skipped, the campaign created; in
the camp the commander's banner asks for three operatives and only the
recruitment station answers; three candidates are dragged onto the
barracks; back in the camp the banner sends the player to the deployment
station, whose landing pad and marker stand in the yard; its marker's tap
goes out to the world map, where a tap on the drop point opens the
squad's page; the three operatives are dragged into its slots; the gear's
page buys a medkit with a tap on its plus; its deploy button lands the
squad on the world map.

The telnet console only reads (ls, dir): the story phase, the stage, the
stations' slots, the squad's items and the simulation's state tell each
step's result. No line written there changes the game. Each step's frame
is written to OUT_DIR as NN_name.png. Without an X server the check is
skipped (exit code 77); without xdotool it fails.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import end_run  # noqa: E402
from first_hour import Console, Screen, read_telnet_address, save_png  # noqa: E402
from station_window import drag, open_session, tap  # noqa: E402
import station_window  # noqa: E402

SKIP = 77
SIZE = (1024, 768)
# Seconds a step may take to show its result: an instrumented build draws
# a few frames a second.
PATIENCE = 120

# Where a player taps at 1024 x 768 (the camp from its opening view).
NEW_GAME = (512, 553)
FIRST_DIFFICULTY = (512, 481)
INTRO_TAP, INTRO_SKIP = (512, 400), (990, 25)
CREATE = (512, 732)
RECRUITMENT_MARKER = (420, 362)
# The first candidate, by the part of its card below the recruiter's
# speech bubble, each time (the list closes up to the left and centres the
# last one); a hire takes the barracks' first free place.
CANDIDATES = [(362, 240), (362, 240), (439, 240)]
BARRACKS_DROP = (750, 386)
BACK = (93, 732)
DEPLOYMENT_MARKER = (517, 517)
# The barracks' cards move left as each is placed; the slots left to right.
SQUAD_CARD = (357, 590)
SQUAD_SLOTS = [(435, 270), (633, 270), (831, 270)]
NEXT = (930, 732)
MEDKIT_PLUS = (162, 517)
# The commander's banner: a light band across the top below the top bar,
# right of the commander's portrait.
BANNER = (270, 90, 870, 180)


def banner_shown(rows):
    """Most of the banner's band is the notification's light paper."""
    x0, y0, x1, y1 = BANNER
    light = total = 0
    for y in range(y0, y1, 4):
        row = rows[y]
        for x in range(x0, x1, 8):
            r, g, b = row[x * 3], row[x * 3 + 1], row[x * 3 + 2]
            total += 1
            if r > 215 and g > 210 and b > 195:
                light += 1
    return light > 0.6 * total


class Walk:
    def __init__(self, out_dir, program, documents):
        self.out_dir, self.program, self.documents = out_dir, program, documents
        self.run = self.console = self.screen = None
        self.lines = []
        self.shots = 0

    def start(self, display):
        self.run = subprocess.Popen(self.program + ["--window", "--size", "%dx%d" % SIZE, "--telnet", "0",
                                                    "--documents", self.documents],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        port, token = read_telnet_address(self.run, self.lines)
        threading.Thread(target=lambda: self.lines.extend(self.run.stdout), daemon=True).start()
        self.console = Console(port, token)
        self.screen = Screen(display)

    def shot(self, name):
        self.shots += 1
        rows = self.screen.grab()
        save_png(os.path.join(self.out_dir, "%02d_%s.png" % (self.shots, name)), rows)
        return rows

    def read(self, path):
        return self.console.ask("ls " + path, 1.5)

    def value(self, path, key):
        match = re.search(r"\b%s = \"?([^\"\r\n]*)\"?" % re.escape(key), self.read(path))
        return match.group(1) if match else None

    def stage(self):
        return self.console.world()

    def wait(self, what, test, act=None, tries=1):
        """Acts (again on each try) until the test passes; False when it
        never does within the patience."""
        for _ in range(tries):
            if act:
                act()
            deadline = time.time() + PATIENCE / tries
            while time.time() < deadline:
                if test():
                    return True
                if self.run.poll() is not None:
                    return False
                time.sleep(0.5)
        return False


SIM = "/gamestate.campaign.simulation"


def play(w, failures):
    def fail(step, why):
        w.shot(step + "_failed")
        failures.append("%s: %s" % (step, why))
        return False

    # The title, a new game on the first difficulty, the intro skipped and
    # the campaign created with its offered name.
    time.sleep(5)
    if not w.wait("title", lambda: w.stage() is not None):
        return fail("title", "the program never showed a stage")
    tap(*NEW_GAME)
    time.sleep(3)
    tap(*FIRST_DIFFICULTY)
    time.sleep(4)

    def skip_and_create():
        tap(*INTRO_TAP)
        time.sleep(1.0)
        tap(*INTRO_SKIP)
        time.sleep(4)
        tap(*CREATE)

    if not w.wait("camp", lambda: w.stage() == "Basecamp" and w.value(SIM, "story_phase") is not None,
                  skip_and_create, tries=4):
        return fail("01_camp", "no campaign reached the camp")
    time.sleep(6)

    # The tutorial's first step from the first frame: its phase, the
    # commander's banner.
    phase = w.value(SIM, "story_phase")
    if phase != "tutorial_a":
        return fail("01_camp", "the new campaign's story phase is %r, not the tutorial's first step" % phase)
    if not w.wait("banner", lambda: banner_shown(w.screen.grab())):
        return fail("01_camp", "no commander's banner over the camp")
    w.shot("camp_banner")

    # Three hires at the recruitment station.
    tap(*RECRUITMENT_MARKER)
    time.sleep(4)
    w.shot("recruitment")
    for candidate in CANDIDATES:
        drag(*candidate, *BARRACKS_DROP)
        time.sleep(3)
    hired = re.findall(r"sim_Operative (op_\d+)", w.read(SIM + ".stations.barracks"))
    if len(hired) != 4:
        return fail("03_hired", "the barracks hold %s after three drags" % hired)
    w.shot("hired")
    tap(*BACK)
    time.sleep(5)
    if not banner_shown(w.shot("camp_to_deployment")):
        return fail("04_camp", "no banner sends the squad to the deployment station")

    # The deployment station's marker: out to the world map to choose the
    # drop point.
    tap(*DEPLOYMENT_MARKER)
    if not w.wait("map", lambda: w.stage() == "Worldmap"):
        return fail("05_drop_point", "a tap on the deployment station's marker did not open the world map")
    time.sleep(5)
    w.shot("drop_point")
    # The map opens on the drop point, already chosen: a tap on it, where
    # the map says it stands, opens the squad's page.
    points = [m for m in re.finditer(r"^drop_point \S+ at \S+ \S+ screen (-?\d+) (-?\d+)",
                                     w.console.ask("ui_worldmap_where", 1.0), re.M)]
    if not points:
        return fail("05_drop_point", "the map shows no drop point on the screen")
    tap(int(points[0].group(1)), int(points[0].group(2)))
    if not w.wait("squad", lambda: w.value(SIM, "deploy_dp") not in (None, "")):
        return fail("06_squad", "a tap on the drop point did not open the squad's page")
    time.sleep(3)
    for slot in SQUAD_SLOTS:
        drag(*SQUAD_CARD, *slot)
        time.sleep(2.5)
    slots = [w.value(SIM + ".stations.deployment", "slot%d" % i) for i in range(3)]
    if not all(slots):
        return fail("07_squad", "the deployment's slots hold %s" % slots)
    w.shot("squad")

    # The gear: a medkit bought with a tap on its plus.
    tap(*NEXT)
    time.sleep(3)
    tap(*MEDKIT_PLUS)
    if not w.wait("gear", lambda: re.search(r"node medkit\s*\{\s*uint count = 1\b", w.read(SIM + ".squad.items r"))):
        return fail("08_gear_up", "a tap on the medkit's plus bought nothing")
    w.shot("gear_up")

    # Deployed: the squad of three lands on the world map.
    tap(*NEXT)
    if not w.wait("landed", lambda: w.value(SIM, "state") == "2"):
        return fail("09_landed", "the squad never left the camp (state %s)" % w.value(SIM, "state"))
    time.sleep(6)
    squad = re.findall(r"string slot\d = \"(op_\d+)\"", w.read(SIM + ".squad"))
    if len(squad) != 3:
        return fail("09_landed", "the squad on the map holds %s" % squad)
    w.shot("landed")
    print("camp_to_map: the squad %s landed on the world map" % ", ".join(squad))


def main():
    out_dir, program = sys.argv[1], sys.argv[2:]
    station_window.SCREEN = SIZE
    started = open_session("camp_to_map", out_dir)
    if not started:
        return SKIP
    server, display = started
    documents = tempfile.mkdtemp(prefix="camp_to_map_")
    w = Walk(out_dir, program, documents)
    failures = []
    try:
        w.start(display)
        play(w, failures)
    except Exception as error:  # the run's own lines say more than the trace
        failures.append("%s: %s" % (type(error).__name__, error))
    finally:
        if w.console:
            w.console.close()
        if w.screen:
            w.screen.close()
        if w.run:
            fault = end_run(w.run, 120)
            if fault:
                failures.append(fault)
        server.terminate()
        server.wait()
        shutil.rmtree(documents, ignore_errors=True)
    sys.stdout.write("".join(line for line in w.lines if not line.startswith("ALSA lib")))
    for failure in failures:
        print("camp_to_map: " + failure, file=sys.stderr)
    if failures:
        print("camp_to_map: the frames looked at are in " + out_dir, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
