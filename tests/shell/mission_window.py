"""Wins the road ambush's mission in a window by the pointer alone, through
xdotool (SDL2 turns the clicks into touches), at 1024 x 768.

usage: mission_window.py OUT_DIR PROGRAM ARG...

ARG must open the road ambush's mission (examples/road_ambush.txt). The
script starts an X server of its own (Xvfb) and runs the program there with
--window, --size 1024x768 and --telnet 0. The telnet console is only read:
"ui_scenario_where" says where on the screen each unit and a ground point
stand, "ls" what the mission holds; no line changes the game. The play:

- the tactical pause (the pause button at the bottom left) until its icon
  is lit;
- the first portrait: the radial menu opens on the marine, whose guard
  stance is tapped twice (armed, then switched on);
- a press of 0.35 s on open ground, which a slow frame reads as a hold:
  the menu closes all the same;
- unpaused, the grunts close in; once one stands on the screen the mission
  is paused again and the marine is dragged onto it (an attack order);
- the grunts down, the squad is rallied onto the teal pad east of the
  start (a tap on the ground shows the rally marker, a second tap on it
  sends the squad), "Move out" lights at the bottom right and a tap on it
  ends the mission as a victory, its debriefing shown (a member that
  stepped off the pad as it was tapped is sent back, and "Move out" tapped
  again once lit).

Each step's frame is written to OUT_DIR as a PNG. Without an X server the
check is skipped (exit code 77); without xdotool it fails.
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
# Seconds a step may take: the sanitizer build draws a few frames a second,
# and on a loaded machine the squad's march onto the pad took longer than
# four minutes of it.
PATIENCE = 480
# A 1024 x 768 window shows the HUD laid out in a view of 1440 x 1080 units
# (the start-up's size for a 4:3 screen), drawn at 1024 / 1440 of a unit a
# pixel: the buttons keep their distance from the edges in units.
PAUSE_BUTTON = (42, 725)
# The HUD's portraits down the left edge, by the squad's size.
PORTRAITS = {1: [(42, 390)], 2: [(42, 338), (42, 440)], 3: [(42, 289), (42, 391), (42, 493)]}
BUTTON = re.compile(r"^button (\S+) (\S+) screen (-?\d+) (-?\d+)", re.M)
OPEN_GROUND = (850, 650)
MOVE_OUT = (993, 737)
# A pixel of the button's face beside its arrow: blue while it says "Move
# out", red while it says "Halt".
MOVE_OUT_FACE = (981, 727)
# The middle of the evacuation pad: cells x 5..8 and z -1..2, each cell the
# unit square from its corner (a unit at z -1.1 stands in cell -2, off it).
PAD = (7.0, 1.0)
PAD_HALF = 2.0
NONE_LEFT = ("",)


def on_screen(x, y):
    """Inside the ground a finger can reach: clear of the portraits, the
    objectives and the buttons (the HUD drawn at 1024 / 1440 of its units)."""
    return 90 < x < 960 and 70 < y < 740


def lit(c):
    """The pause icon while paused: gold."""
    return c[0] >= 150 and c[1] > c[2] and c[0] - c[2] >= 60


def move_out_blue(c):
    return c[2] > 150 and c[2] > c[0] + 60


UNIT = re.compile(r"^(\S+) faction (\d+) at (\S+) (\S+) screen (off )?(-?\d+) (-?\d+) health (\d+)/(\d+) target (\S+)",
                  re.M)


class Mission:
    def __init__(self, out_dir, screen, console):
        self.out_dir, self.screen, self.console = out_dir, screen, console
        self.failures = []
        self.shots = 0
        # The example's squad: the marine (the second of two) and its guard
        # stance. A squad of a campaign names its own (configure_squad).
        self.operative, self.portrait, self.ability = "op_1", PORTRAITS[2][0], "guard_stance"
        self.squad = ["op_0", "op_1"]
        self.ability_wanted = "guard_stance"

    def configure_squad(self, squad):
        """The operative whose portrait comes first (squad: the squad's
        operatives in slot order) opens the menu."""
        self.operative, self.portrait = squad[0], PORTRAITS[len(squad)][0]
        self.squad = list(squad)
        self.ability_wanted = None

    def buttons(self):
        return [(m.group(1), m.group(2), int(m.group(3)), int(m.group(4)))
                for m in BUTTON.finditer(self.console.ask("ui_scenario_where", 0.5))]

    def ability_button(self):
        """The open menu's button of the ability wanted, else of the first
        ability that is switched on and off; its name and screen point."""
        abilities = [b for b in self.buttons() if b[0] == "ability" and b[1] != "-"]
        for name, ability, x, y in abilities:
            if ability == self.ability_wanted:
                return ability, x, y
        for name, ability, x, y in abilities:
            # A stance is switched on by two taps and needs no aim.
            if re.search(r"uint usage = 512\b", self.console.ask("ls /game.ability.%s" % ability)):
                return ability, x, y
        return (abilities[0][1], abilities[0][2], abilities[0][3]) if abilities else None

    def shot(self, name):
        rows = self.screen.grab()
        self.shots += 1
        save_png(os.path.join(self.out_dir, "%02d_%s.png" % (self.shots, name)), rows)
        return rows

    def pixel(self, rows, x, y):
        row = rows[y]
        return row[x * 3], row[x * 3 + 1], row[x * 3 + 2]

    def units(self):
        """(name, faction, shown, screen x, screen y, health, target, ground x, ground z) of each living unit."""
        return [(m.group(1), int(m.group(2)), m.group(5) is None, int(m.group(6)), int(m.group(7)), int(m.group(8)),
                 m.group(10), float(m.group(3)), float(m.group(4)))
                for m in UNIT.finditer(self.console.ask("ui_scenario_where", 0.3))]

    def ground(self, x, z):
        m = re.search(r"screen (off )?(-?\d+) (-?\d+)", self.console.ask("ui_scenario_where %g %g" % (x, z)))
        return (int(m.group(2)), int(m.group(3))) if m and not m.group(1) else None

    def until(self, what, test, act=None, every=2.0):
        deadline = time.time() + PATIENCE
        while time.time() < deadline:
            if act:
                act()
            got = test()
            if got:
                return got
            time.sleep(every)
        self.shot("never_" + what.replace(" ", "_"))
        self.failures.append("never: " + what)
        return None

    def paused(self):
        return lit(self.pixel(self.screen.grab(), *PAUSE_BUTTON))

    def set_pause(self, on):
        # A tap that comes while the mission still fades in is not taken:
        # it is given again until the icon says so.
        return self.until("the pause " + ("on" if on else "off"), lambda: self.paused() == on,
                          lambda: tap(*PAUSE_BUTTON) if self.paused() != on else None, 3.0)

    def ability_on(self, operative, ability):
        text = self.console.ask("ls /gamestate.campaign.scenario.run_state.entity.%s.ability.%s" % (operative, ability))
        return "bool active = true" in text

    def play(self):
        if not self.until("the squad in the mission", lambda: any(u[0] == self.operative for u in self.units())):
            return
        if not self.set_pause(True):
            return
        self.shot("paused")
        tap(*self.portrait)
        found = self.until("the radial menu open", self.ability_button, every=1.0)
        if not found:
            return
        time.sleep(1.0)
        self.shot("radial_menu")
        self.ability, x, y = self.ability_button()
        # The first tap arms the ability, the second switches it on.
        tap(x, y)
        time.sleep(1.5)
        tap(x, y)
        if not self.until("the %s on" % self.ability, lambda: self.ability_on(self.operative, self.ability), every=1.0):
            return
        self.shot("ability_on")
        # Closed, the menu lists no buttons where a finger taps them (the
        # ground's pixels tell less: the squad may still settle into the
        # pause as the menu opens).
        tap(OPEN_GROUND[0], OPEN_GROUND[1], 0.35)

        def closed():
            return not self.buttons()
        if not self.until("the radial menu closed by a long press outside it", closed, every=1.0):
            return
        self.shot("menu_closed")
        if not self.set_pause(False):
            return

        def grunt_in_view():
            units = self.units()
            for name, faction, shown, x, y, hp, *_ in units:
                # Clear of the portraits, the objectives and the buttons.
                if faction == 1 and shown and on_screen(x, y) and hp > 0:
                    return name, x, y
            # The squad's own fire may down the last grunt before one comes
            # where a finger reaches it (a fast frame, a short fight): there
            # is then nothing left to order an attack on.
            if any(u[0].startswith("op_") for u in units) and not any(u[1] == 1 and u[5] > 0 for u in units):
                return NONE_LEFT
            return None
        # The mission pauses itself when a grunt is first seen, which may be
        # at the screen's edge under the portraits: the play goes on until
        # one stands where a finger can reach it.
        last_resume = [time.time()]

        def resume_if_paused():
            if time.time() - last_resume[0] > 3.0 and self.paused() and not grunt_in_view():
                tap(*PAUSE_BUTTON)
                last_resume[0] = time.time()

        def reachable(u):
            return u[2] and u[5] > 0 and on_screen(u[3], u[4])

        # A grunt seen may walk out of reach (or fall to the squad's fire)
        # before the pause takes on a slow frame, and the operative chosen
        # may be down: the play then looks again, and any member standing
        # where a finger reaches it gives the order.
        grunt = marine = None
        for _ in range(10):
            found = self.until("a grunt on the screen", grunt_in_view, resume_if_paused, every=0.1)
            if not found:
                return
            if found is NONE_LEFT:
                break
            self.set_pause(True)
            units = self.units()
            grunts = [u for u in units if u[1] == 1 and reachable(u)]
            members = sorted((u for u in units if u[0] in self.squad and reachable(u)),
                             key=lambda u: u[0] != self.operative)
            if grunts and members:
                grunt, marine = grunts[0], members[0]
                break
            self.set_pause(False)
            last_resume[0] = time.time()
        if found is NONE_LEFT:
            print("mission_window: the squad's fire downed every grunt before one stood in reach; no attack order")
        elif not grunt or not marine:
            self.failures.append("no grunt and member of the squad on the screen once paused")
        else:
            self.shot("grunt_in_view")
            drag(marine[3], marine[4], grunt[3], grunt[4], hold=0.4, settle=0.5)
            time.sleep(1.0)
            self.shot("attack_ordered")
            record = self.console.ask("ls /gamestate.campaign.scenario.run_state.entity.%s" % marine[0])
            if "int soo_order = 4" not in record and 'string target = "%s"' % grunt[0] not in record:
                self.failures.append("%s dragged onto %s has no attack order on it" % (marine[0], grunt[0]))
        self.set_pause(False)
        last_resume[0] = time.time()

        def resume():
            # A tactical pause the mission takes itself (an operative hurt)
            # is ended as a player ends it.
            if time.time() - last_resume[0] > 3.0 and self.paused():
                tap(*PAUSE_BUTTON)
                last_resume[0] = time.time()

        if not self.until("every grunt down", lambda: not any(u[1] == 1 for u in self.units()), resume):
            return
        self.shot("grunts_down")
        # The rally marker comes with the first tap; a tap on it sends the
        # squad. Where the pad lies off the screen (the squad started
        # elsewhere on the ambush's ground) the squad is sent towards it, as
        # far as the screen reaches, and the camera following it brings the
        # pad into view.
        def send_towards_pad():
            m = re.search(r"screen (off )?(-?\d+) (-?\d+)", self.console.ask("ui_scenario_where %g %g" % PAD))
            if not m:
                return
            x, y = float(m.group(2)), float(m.group(3))
            cx, cy = SIZE[0] / 2.0, SIZE[1] / 2.0
            # Inside the ground a finger can reach: clear of the portraits,
            # the objectives and the buttons.
            scale = 1.0
            for d, lo, hi, c in ((x - cx, 180, 900, cx), (y - cy, 130, 640, cy)):
                if d and not (lo <= c + d <= hi):
                    scale = min(scale, ((hi if d > 0 else lo) - c) / d)
            tx, ty = int(cx + (x - cx) * scale), int(cy + (y - cy) * scale)
            tap(tx, ty)
            time.sleep(1.0)
            tap(tx, ty)

        lit_now = lambda: move_out_blue(self.pixel(self.screen.grab(), *MOVE_OUT_FACE))
        last_send = [0.0]
        sends = [0]

        def off_pad():
            # The squad's living members standing beside the pad, where the
            # screen shows them.
            # (Mines and other objects of the squad's side are not members.)
            return [u for u in self.units() if u[0].startswith("op_") and u[2] and u[5] > 0 and on_screen(u[3], u[4])
                    and not (abs(u[7] - PAD[0]) < PAD_HALF - 0.3 and abs(u[8] - PAD[1]) < PAD_HALF - 0.3)]

        def march():
            resume()
            if time.time() - last_send[0] <= 8.0:
                return
            last_send[0] = time.time()
            sends[0] += 1
            pad = self.ground(*PAD)
            strays = off_pad() if pad and on_screen(*pad) and sends[0] > 2 else []
            if strays:
                # The rally's formation can leave one member at the pad's
                # edge: that one is dragged onto the pad's middle, as a
                # player moves a single operative.
                drag(strays[0][3], strays[0][4], pad[0], pad[1], hold=0.4, settle=0.5)
            else:
                send_towards_pad()

        if not self.until("Move out lit", lit_now, march, 1.0):
            return
        self.shot("move_out")
        # On a slow frame the squad's formation may still be settling when
        # "Move out" is tapped: a member steps off the pad, the button turns
        # to "Halt" and the tap halts the squad instead. So the play goes on
        # as a player's would until the mission is over: "Move out" tapped
        # again whenever it is lit, the squad sent back onto the pad when not.
        last_tap = [0.0]

        def move_out():
            if lit_now():
                if time.time() - last_tap[0] > 6.0:
                    tap(*MOVE_OUT)
                    last_tap[0] = time.time()
            elif time.time() - last_tap[0] > 6.0:
                march()

        outcome = self.until("the mission over", self.outcome, move_out, every=1.0)
        time.sleep(3.0)
        self.shot("debriefing")
        if outcome == "1":
            print("mission_window: won by play")
        elif outcome:
            self.failures.append("the mission ended with outcome %s, not a victory: %s" % (outcome, self.describe()))
        else:
            self.failures.append("the mission went on: " + self.describe())

    def outcome(self):
        m = re.search(r"uint outcome = (\d+)\b", self.console.ask("ls /gamestate.campaign.scenario"))
        return m.group(1) if m and m.group(1) != "0" else None

    def describe(self):
        """What a person reading a failed run wants of the mission: each
        unit's place and health, and the objectives' lines."""
        units = ", ".join("%s (%d) at %.1f %.1f health %d" % (u[0], u[1], u[7], u[8], u[5]) for u in self.units())
        lines = [line.strip() for line in self.console.ask("ls /gamestate.campaign.scenario").splitlines()
                 if re.search(r"outcome|phase|evac|rating", line)]
        return "units: %s; %s" % (units or "none", "; ".join(lines[:12]))


def main():
    out_dir, program = sys.argv[1], sys.argv[2:]
    station_window.SCREEN = SIZE
    started = open_session("mission_window", out_dir)
    if not started:
        return SKIP
    server, display = started
    documents = tempfile.mkdtemp(prefix="mission_window_")
    run = subprocess.Popen(program[:1] + ["--window"] + program[1:] +
                           ["--size", "%dx%d" % SIZE, "--telnet", "0", "--documents", documents],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    lines = []
    failures = []
    screen = None
    try:
        port, token = read_telnet_address(run, lines)
        threading.Thread(target=lambda: [lines.append(line) for line in run.stdout], daemon=True).start()
        screen = Screen(display)
        mission = Mission(out_dir, screen, Console(port, token))
        mission.play()
        failures += mission.failures
    except Exception as error:  # the run's own lines say more than the trace
        failures.append("%s: %s" % (type(error).__name__, error))
    finally:
        fault = end_run(run, 60)
        if fault:
            failures.append(fault)
        if screen:
            screen.close()
        server.terminate()
        server.wait()
        shutil.rmtree(documents, ignore_errors=True)
    sys.stdout.write("".join(line for line in lines if not line.startswith("ALSA lib")))
    for failure in failures:
        print("mission_window: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
