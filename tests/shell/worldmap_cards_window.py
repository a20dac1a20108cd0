"""After each event card the map deals is answered by clicks, the world map
still shows the squad: its beam over the squad's place and, while the squad
has ground left to walk, its route.

usage: worldmap_cards_window.py OUT_DIR PROGRAM ARG...

The script starts an X server of its own (Xvfb) and runs the program there
with --window, --size 1024x768, --seed 2 and --telnet 0, so the road deals
the same cards each run. The telnet console sets the stage: a new
campaign as the title's setup makes one, three recruits in the squad, a
flare in its kit (so that the road's ambush offers a flight as well as a
fight) and the squad landed at the northern drop point. From there the
console is only read: "ls" for the campaign's state and the card on the
table, "ui_worldmap_where" for where the squad and its route's end stand
on the screen and what the last frame drew of them, "ui_tree" for the
views shown. Every step of the play is a click:

- a tap on open ground up-left of the squad plans a route there (its
  strip and the squad's beam are held as below), a tap on the route's end
  starts the march;
- each card is drawn, turned to its options and answered: the road's
  ambush by the flight the flare buys (the card left of the front one is
  brought forward, then confirmed), which ends the march; any other card
  by its front option (a cache searched, its loot taken, a rest declined);
- after each answer, back on the map: the event's view is gone, the squad
  stands on the screen, its beam was drawn and shows in the frame (the
  ground straight above the squad brighter than beside it), and while the
  squad is short of its route's end the route's strip was drawn;
- a march the answer ended is taken up again by a tap on the route's end,
  until the squad arrives there.

Each checked frame is written to OUT_DIR as a PNG. Without an X server
the check is skipped (exit code 77); without xdotool it fails.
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
from station_window import open_session, tap  # noqa: E402
import first_hour  # noqa: E402
import station_window  # noqa: E402

SKIP = 77
SIZE = (1024, 768)
PATIENCE = 180
SEED = 2
# Open ground up-left of the drop point the squad lands on.
FIRST_STOP = (350, 300)
# The event view's deck, its drawn card, and the option stack's front card
# and the card left of it.
DECK, CARD, FRONT, LEFT_OF_FRONT = (548, 327), (512, 400), (512, 430), (350, 430)
FRONT_PICTURE = (445, 338, 580, 420)
# How many cards the walk answers at most before it must have arrived.
MOST_CARDS = 8
# The beam over the squad: the band straight above its place against the
# bands beside it, each the mean of the channels' sum over its pixels. The
# beam lifts the band by 150 or more; the ground alone, road and meadow,
# differs by under 50. The band starts 90 pixels above the squad: on its
# drop point the places' dark name labels lie just above it.
BEAM_HALF_WIDTH, BEAM_SIDE, BEAM_ROWS = 12, 60, (150, 90)
BEAM_MARGIN = 100

first_hour.READ_ONLY = first_hour.READ_ONLY + ("ui_tree",)

# The stage the play starts from, each line once the one before it took.
SETUP = ["setup_campaign easy", "skip_to_cutscene_end", "create_campaign cards easy",
         "sim recruit op_1", "sim recruit op_2", "sim recruit op_3",
         "sim assign op_1 deployment 0", "sim assign op_2 deployment 1", "sim assign op_3 deployment 2",
         "sim outfit flare", "sim deploy dp_0"]


class Walk:
    def __init__(self, out_dir, screen, console):
        self.out_dir, self.screen, self.console = out_dir, screen, console
        self.failures = []
        self.shots = 0

    def sim(self, key):
        match = re.search(r"\b%s = (\S+)" % key, self.console.ask("ls /gamestate.campaign.simulation", 1.0))
        return match.group(1) if match else None

    def state(self):
        value = self.sim("int state")
        return int(value) if value else None

    def card(self):
        """The name of the event on the table, or None."""
        match = re.search(r"sim_EventRef (\S+)", self.console.ask("ls /gamestate.campaign.simulation.event", 1.0))
        return match.group(1) if match else None

    def moving(self):
        return "bool moving = true" in self.console.ask("ls /gamestate.campaign.simulation.squad", 1.0)

    def where(self):
        """(squad point or None, route end point or None, route quads, beam on)."""
        text = self.console.ask("ui_worldmap_where", 1.0)
        points = {}
        for line in text.splitlines():
            m = re.match(r"(squad|route_end) \S+ at (\S+) (\S+) screen (off )?(-?\d+) (-?\d+)", line.strip())
            if m:
                points[m.group(1)] = (float(m.group(2)), float(m.group(3)), not m.group(4),
                                      int(m.group(5)), int(m.group(6)))
        drawn = re.search(r"drawn route (\d+) quads, squad beam (on|off)", text)
        return (points.get("squad"), points.get("route_end"), int(drawn.group(1)) if drawn else -1,
                bool(drawn) and drawn.group(2) == "on")

    def wait(self, what, test, patience=PATIENCE, quiet=False):
        deadline = time.time() + patience
        while time.time() < deadline:
            if test():
                return True
            time.sleep(1.0)
        if not quiet:
            self.fail("never: %s" % what)
        return False

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.out_dir, "%02d_%s.png" % (self.shots, name))
        rows = self.screen.grab()
        save_png(path, rows)
        return rows, path

    def fail(self, text):
        self.failures.append(text)

    def tap_until(self, x, y, done, tries=3):
        for _ in range(tries):
            tap(x, y)
            deadline = time.time() + 12.0
            while time.time() < deadline:
                if done():
                    return True
                time.sleep(1.0)
        return False

    # ---- the checks ----

    def beam_shows(self, rows, x, y):
        def band(x0, x1):
            values = [sum(rows[yy][xx * 3:xx * 3 + 3]) for yy in range(max(0, y - BEAM_ROWS[0]), y - BEAM_ROWS[1], 3)
                      for xx in range(max(0, x0), min(SIZE[0], x1))]
            return sum(values) / float(len(values)) if values else 0.0
        centre = band(x - BEAM_HALF_WIDTH, x + BEAM_HALF_WIDTH)
        sides = (band(x - BEAM_SIDE - BEAM_HALF_WIDTH, x - BEAM_SIDE + BEAM_HALF_WIDTH) +
                 band(x + BEAM_SIDE - BEAM_HALF_WIDTH, x + BEAM_SIDE + BEAM_HALF_WIDTH)) / 2.0
        return centre - sides >= BEAM_MARGIN, centre, sides

    def check_map(self, answered):
        """The map after a card: the squad, its beam and its route shown."""
        if not self.wait("the event view gone after %s" % answered,
                         lambda: self.state() == 3 or '"map_event"' not in self.shown_texts(), 30):
            return
        time.sleep(1.0)
        squad, end, quads, beam = self.where()
        if self.state() == 3:
            # The march went on into the next card before a frame could
            # be looked at.
            return
        rows, path = self.shot("after_" + re.sub(r"\W+", "_", answered))
        if not squad or not squad[2]:
            self.fail("after %s the squad is not on the screen (%s); the frame is %s" % (answered, squad, path))
            return
        if not beam:
            self.fail("after %s the squad's beam was not drawn; the frame is %s" % (answered, path))
        else:
            shows, centre, sides = self.beam_shows(rows, squad[3], squad[4])
            if not shows:
                self.fail("after %s no beam shows over the squad at %d, %d (%.0f against %.0f beside it); "
                          "the frame is %s" % (answered, squad[3], squad[4], centre, sides, path))
        if end:
            short = (end[0] - squad[0]) ** 2 + (end[1] - squad[1]) ** 2 > 1.0
            if short and quads <= 0:
                self.fail("after %s the squad has %s ahead of it but no route was drawn; the frame is %s" %
                          (answered, end[:2], path))
        print("worldmap_cards: after %s the squad at %d, %d, its beam %s, its route %d quads" %
              (answered, squad[3], squad[4], "on" if beam else "off", quads))

    # ---- the play ----

    def march(self):
        """A tap on the route's end while the squad stands: it walks."""
        squad, end, _, _ = self.where()
        if not end or not end[2]:
            self.fail("no route's end on the screen to march to (%s)" % (end,))
            return False
        if squad and (end[3] - squad[3]) ** 2 + (end[4] - squad[4]) ** 2 < 60 ** 2:
            # A tap there would be the squad's own (it halts and rests).
            self.fail("the route's end lies under the squad at %s" % (end[3:],))
            return False
        return self.tap_until(end[3], end[4], lambda: self.moving() or self.state() == 3)

    def on_table(self, name):
        return self.state() == 3 and self.card() == name

    def shown_texts(self):
        # The tree keeps its texts from the frame after it is first asked.
        self.console.ask("ui_tree", 1.0)
        time.sleep(0.5)
        return self.console.ask("ui_tree", 1.0)

    def flare_in_front(self):
        rows = self.screen.grab()
        x0, y0, x1, y1 = FRONT_PICTURE
        orange = sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2)
                     if rows[y][x * 3] > 200 and 90 < rows[y][x * 3 + 1] < 180 and rows[y][x * 3 + 2] < 90)
        return orange > 100

    def answer(self):
        """The card on the table drawn and answered; the name answered.
        Each tap is given only while that card is still on the table: a tap
        that lands on the map after it went would plan or halt a march."""
        name = self.card()
        if "TAP TO DRAW" in self.shown_texts():
            # A tap while the deck is still dealt in is not taken (seen on a
            # sanitizer build at some frames a second): given again until
            # the deck is drawn.
            self.tap_until(DECK[0], DECK[1], lambda: "TAP TO DRAW" not in self.shown_texts())
            time.sleep(3.0)
        if self.on_table(name):
            tap(*CARD)
            time.sleep(3.0)
        # Left of the front card lie the later ones: the flight, whose
        # picture is the flare's orange disc. A tap while the cards are
        # still dealt in is not taken, so it is given again.
        for _ in range(4):
            if name != "road_ambush" or not self.on_table(name) or self.flare_in_front():
                break
            tap(*LEFT_OF_FRONT)
            time.sleep(2.5)
        self.shot("options_" + (name or "none"))
        for _ in range(3):
            if not self.on_table(name):
                break
            tap(*FRONT)
            self.wait("the card %s answered" % name, lambda: not self.on_table(name), 12.0, True)
        if self.on_table(name):
            self.fail("the card %s was never answered" % name)
        print("worldmap_cards: %s answered, the campaign's state %s" % (name, self.state()))
        return name

    def type_line(self, line):
        """A console line that sets the stage, its answer read."""
        self.console.sock.sendall(line.encode() + b"\r\n")
        self.console.read(3.0)

    def skip_intro(self):
        """The intro's skip, once the intro is on screen; False when it never
        came or never took. A telnet line runs as it arrives, and while the
        intro's stage still loads the lines after "setup_campaign" are lost:
        the skip has no cutscene to act on, and the new campaign's request
        for its camp is dropped, as a load is never replaced, so the intro
        stays. On a slow machine (two busy cores) that load outlasts the
        pauses between the lines."""
        if not self.wait("the intro on screen", lambda: '"skipper"' in self.console.ask("ui_tree", 1.0)):
            return False
        # The skip shows the campaign's setup, which hides the skipper. A
        # skip typed as the skipper first showed was once seen to leave the
        # intro playing, on a machine busy with a build and a test run
        # beside the check: while the skipper stays, the skip is typed again.
        for _ in range(3):
            self.type_line("skip_to_cutscene_end")
            if self.wait("the intro skipped", lambda: '"skipper"' not in self.console.ask("ui_tree", 1.0), 15.0, True):
                return True
        self.fail("never: the intro skipped")
        return False

    def start_setup(self, line):
        """The campaign's setup, typed once the title is on screen and again
        while the title stays; False when it never left. On a busy machine
        the console answers before the title's own stage has loaded, and a
        line that asks for another stage while one loads is lost, as a load
        is never replaced: the title was once seen to stay for the whole
        check after the setup was typed."""
        if not self.wait("the title on screen", lambda: '"title_view"' in self.console.ask("ui_tree", 1.0)):
            return False
        for _ in range(3):
            self.type_line(line)
            if self.wait("the title left", lambda: '"title_view"' not in self.console.ask("ui_tree", 1.0), 40.0, True):
                return True
        self.fail("never: the title left")
        return False

    def setup(self):
        for line in SETUP:
            if line.startswith("setup_campaign"):
                if not self.start_setup(line):
                    return False
                continue
            if line == "skip_to_cutscene_end":
                if not self.skip_intro():
                    return False
                continue
            self.type_line(line)
            if line.startswith("create_campaign"):
                if not self.wait("the new campaign's camp",
                                 lambda: self.console.world() == "Basecamp" and self.state() == 1):
                    return False
                time.sleep(3.0)
        return True

    def plan_first_route(self):
        """The stage set, and once the squad stands on the map a tap on
        open ground up-left of it plans a route there; False when a step
        never came."""
        if not self.setup():
            return False
        if not self.wait("the squad on the world map",
                         lambda: self.console.world() == "Worldmap" and self.state() == 2 and self.where()[0]):
            return False
        time.sleep(3.0)
        if not self.tap_until(FIRST_STOP[0], FIRST_STOP[1], lambda: self.where()[1] is not None):
            self.fail("a tap on open ground planned no route")
            return False
        return True

    def play(self):
        if not self.plan_first_route():
            return
        time.sleep(2.0)
        self.check_map("the route planned")
        if not self.march():
            return
        answered = []
        for _ in range(MOST_CARDS):
            if not self.wait("a card on the table or the squad arrived",
                             lambda: self.state() == 3 or not self.moving()):
                return
            if self.state() != 3:
                # The answer ended the march short of the route's end.
                if not self.march():
                    return
                continue
            name = self.answer()
            answered.append(name)
            self.check_map(name)
            if self.state() == 3:
                continue  # a card that deals another (a cache's loot), or the next on the road
            squad, end, _, _ = self.where()
            if not self.moving() and (not end or (end[0] - squad[0]) ** 2 + (end[1] - squad[1]) ** 2 <= 1.0):
                break
            if not self.moving() and not self.march():
                return
        else:
            self.fail("the squad never arrived after %d cards (%s)" % (MOST_CARDS, answered))
        if "road_ambush" not in answered:
            self.fail("the road's ambush was never dealt (%s)" % answered)
        print("worldmap_cards: answered %s" % ", ".join(str(n) for n in answered))


def run_walk(name, out_dir, program, play):
    """Runs the program in a window on an X server of its own, as the map's
    checks do, and plays the walk the console has set up by play(walk);
    the exit code: 0, 1 on a failure, SKIP without an X server."""
    station_window.SCREEN = SIZE
    started = open_session(name, out_dir)
    if not started:
        return SKIP
    server, display = started
    documents = tempfile.mkdtemp(prefix=name + "_")
    run = subprocess.Popen(program[:1] + ["--window"] + program[1:] +
                           ["--size", "%dx%d" % SIZE, "--seed", str(SEED), "--telnet", "0", "--documents", documents],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    failures = []
    screen = None
    try:
        port, token = read_telnet_address(run, lines)
        threading.Thread(target=lambda: [lines.append(line) for line in run.stdout], daemon=True).start()
        console = Console(port, token)
        screen = Screen(display)
        walk = Walk(out_dir, screen, console)
        play(walk)
        failures += walk.failures
        console.close()
    except Exception as error:  # the run's own lines say more than the trace
        failures.append("%s: %s" % (type(error).__name__, error))
    finally:
        fault = end_run(run, 120)
        if fault:
            failures.append(fault)
        if screen:
            screen.close()
        server.terminate()
        server.wait()
        shutil.rmtree(documents, ignore_errors=True)
    sys.stdout.write("".join(line for line in lines if not line.startswith("ALSA lib")))
    for failure in failures:
        print("%s: %s" % (name, failure), file=sys.stderr)
    return 1 if failures else 0


def main():
    return run_walk("worldmap_cards", sys.argv[1], sys.argv[2:], lambda walk: walk.play())


if __name__ == "__main__":
    sys.exit(main())
