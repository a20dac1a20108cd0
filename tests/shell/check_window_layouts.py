"""Lays out the screens the pointer alone opens, in a window at the device
sizes, and checks them from the interface's own tree as check_layouts.py
checks the screens a script opens.

usage: check_window_layouts.py WORK_DIR PROGRAM [ARG...]

For each size of check_layouts.SIZES an X server of that size is started
(Xvfb, one at a time) and the program runs there in a window as large as
the screen, with --telnet. Each session starts from a script that only
brings a world into view (the base camp, a mission); the screens are then
opened as a player opens them, by taps through xdotool at the points the
program reports: the top bar's menu button pulls the pause panel down, a
tab of its row opens that page, the first portrait of the mission's HUD
opens the radial menu. The console only reads ("ui_tree", and
"ui_scenario_where" for the HUD's and the radial menu's buttons). Each
screen is checked as check_layouts.check checks it, and the radial menu's
buttons, which are no items of the tree, must lie inside the screen too.
LAYOUT_SCREENS=a,b picks screens by name, LAYOUT_SIZES=WxH,... the sizes.
Without an X server the check is skipped (exit code 77). The trees stay
in WORK_DIR with a frame of each screen that has faults (of every screen
with LAYOUT_FRAMES=1).
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layouts  # noqa: E402
from check_layouts import Console, SIZES, check, report, free_port, low_resolution_profile, parse, read_still  # noqa: E402
from check_screenshot import end_run  # noqa: E402
from station_window import Screen, save_png, start_x_server, tap  # noqa: E402

SKIP = 77
EXAMPLES = check_layouts.EXAMPLES
PATIENCE = 240
# The menu button sits at the top bar's right end, its right edge this far
# in from the view's right edge (in the view's units), and this far down.
MENU_FROM_RIGHT = 44.0
MENU_DOWN = 24.0
# Seconds before a tap that changed nothing is tried again.
RETAP = 10.0
# The sessions: the script that brings a world into view, and the screens
# opened in it in this order, each by its steps from where the one before
# left off. "menu" pulls the pause panel down unless it is out, "no_menu"
# pushes it up (Escape, the back key) unless it is in, "tab NAME" taps the
# panel's row button of that name, "portrait" the HUD's first portrait.
SESSIONS = (
    ("camp", None, ("go Basecamp", "sim advance act1"), (
        ("pause", ("menu",)),
        ("pause_language", ("menu", "tab lang")),
        ("pause_game", ("menu", "tab game_settings")),
        ("pause_music", ("menu", "tab vol_music")),
        ("pause_sfx", ("menu", "tab vol_sfx")),
    )),
    # The HUD's two message cards stay long enough to be read at rest: the
    # pause panel freezes a card where it is, and one caught sliding in
    # from the right edge would leave the screen by chance.
    ("mission", None, ("go Scenario_Jungle_A", "ui_message good ui_yes ui_no ICON_NOTIFICATION_WARNING 600",
                       "ui_message bad ui_no ui_yes ICON_NOTIFICATION_WARNING 600", "ui_pause"), (
        # The panel's pages are the camp's; the summary under them is the
        # mission's own.
        ("mission_pause", ("menu",)),
        ("radial_menu", ("no_menu", "portrait")),
    )),
)
RADIAL = re.compile(r"^button (\S+) (\S+) screen (-?\d+) (-?\d+) size (\d+) (\d+)", re.M)
HUD = re.compile(r"^hud (\S+) (\S+) screen (-?\d+) (-?\d+)", re.M)
BAR = re.compile(r"^ *item UITopBar \"[^\"]*\" at (\S+) (\S+) ", re.M)


class Session:
    """One program run in a window of the size, read through the console."""

    def __init__(self, work, program, profile, size, name, script, lines):
        self.work, self.size, self.name = work, size, name
        self.documents = os.path.join(work, "%s_%dx%d_documents" % (name, size[0], size[1]))
        shutil.rmtree(self.documents, ignore_errors=True)
        shutil.copytree(profile, self.documents)
        script_path = os.path.join(work, "%s.txt" % name)
        with open(script_path, "w") as out:
            if script:
                with open(os.path.join(EXAMPLES, script)) as f:
                    out.write(f.read())
            out.write("".join(line + "\n" for line in lines))
        self.log_path = os.path.join(work, "%s_%dx%d.log" % (name, size[0], size[1]))
        port = free_port()
        self.log = open(self.log_path, "w")
        self.run = subprocess.Popen(program + ["--window", "--size", "%dx%d" % size, "--documents", self.documents,
                                               "--telnet", str(port), script_path],
                                    stdout=self.log, stderr=subprocess.STDOUT)
        self.console = Console(port, self.run, self.log_path)
        self.console.ask("ui_tree", b"next frame")
        self.screen = None

    def close(self):
        fault = end_run(self.run, 120)
        self.log.close()
        return fault

    def tree(self):
        return self.listed(lambda: read_still(self.console))

    def listed(self, reading):
        """The tree of a reading, read again once when it came cut short: a
        frame of a loaded machine may outlast a read, whose tail then heads
        the next one, so what is left is drained first."""
        for _ in range(2):
            listing = reading()
            screen, root = parse(listing)
            if screen is not None:
                return listing, screen, root
            self.console.read(3.0)
        raise RuntimeError("no tree was listed (%s)" % self.log_path)

    def to_window(self, screen, x, y):
        """The window pixel of a point of the view (the tree's units)."""
        return (int(round((x - screen[0]) * self.size[0] / screen[2])),
                int(round((y - screen[1]) * self.size[1] / screen[3])))

    def bar_pulled(self, listing):
        m = BAR.search(listing)
        return m is not None and float(m.group(2)) > 1.0

    def wait(self, what, test):
        deadline = time.time() + PATIENCE
        while time.time() < deadline:
            # A world that is still loading may let a reading go unanswered.
            try:
                if test():
                    return
            except RuntimeError:
                pass
            time.sleep(1.0)
        raise RuntimeError("%s never came" % what)

    def quick_tree(self):
        """The last frame's tree, not waited on: what stands still already
        (the screen before was read still) is where the pointer goes."""
        return self.listed(lambda: self.console.ask("ui_tree", b"end of tree"))

    def step(self, step):
        listing, screen, root = self.quick_tree()
        if step == "menu":
            if not self.bar_pulled(listing):
                menu = self.to_window(screen, screen[0] + screen[2] - MENU_FROM_RIGHT, screen[1] + MENU_DOWN)
                tapped = [0.0]

                def pulled():
                    if self.bar_pulled(self.quick_tree()[0]):
                        return True
                    # A tap while the world still fades in is lost: the
                    # button is tapped again, as a player would.
                    if time.time() - tapped[0] > RETAP:
                        tap(*menu)
                        tapped[0] = time.time()
                    return False

                self.wait("the pause panel", pulled)
                # Its row is tapped once the bar has stopped.
                self.tree()
        elif step == "no_menu":
            if self.bar_pulled(listing):
                subprocess.run(["xdotool", "key", "Escape"], check=True, timeout=30)
                self.wait("the pause panel's close", lambda: not self.bar_pulled(self.quick_tree()[0]))
                self.tree()
        elif step.startswith("tab "):
            name = step[4:]
            tabs = [n for n in check_layouts.walk(root) if n.name == name and n.rect]
            if not tabs:
                raise RuntimeError("the pause panel shows no %s button" % name)
            r = tabs[0].rect
            tap(*self.to_window(screen, r[0] + r[2] / 2, r[1] + r[3] / 2))
            # The page opens above the row (the panel's page area grows) and
            # the bar slides on with it.
            self.wait("the %s page" % name, lambda: self.page_height() > 0)
            # A page that replaces another keeps the area open.
            time.sleep(1.0)
        elif step == "portrait":
            portraits = [(int(m.group(3)), int(m.group(4))) for m in HUD.finditer(self.where())
                         if m.group(1) == "select_op"]
            if not portraits:
                raise RuntimeError("the HUD shows no portrait")
            tap(*portraits[0])
            self.wait("the radial menu", lambda: RADIAL.search(self.where()))
        else:
            raise ValueError(step)

    def page_height(self):
        """The height of the pause panel's page area: 0 while no page is
        open."""
        for node in check_layouts.walk(self.quick_tree()[2]):
            if node.kind == "UIPageCtrl" and node.parent and node.parent.kind == "UISettingsView":
                return node.rect[3]
        return 0.0

    def where(self):
        return self.console.ask("ui_scenario_where", quiet=1.0)


def radial_faults(where, size):
    """The open radial menu's buttons that leave the window."""
    faults = []
    for m in RADIAL.finditer(where):
        x, y, w, h = (int(v) for v in m.group(3, 4, 5, 6))
        if x - w / 2 < -1 or y - h / 2 < -1 or x + w / 2 > size[0] + 1 or y + h / 2 > size[1] + 1:
            faults.append("the radial menu's %s button (%s) at %d %d, %d x %d, leaves the window" %
                          (m.group(1), m.group(2), x - w // 2, y - h // 2, w, h))
    return faults


def run_session(work, program, profile, size, session, only):
    name, script, lines, screens = session
    screens = [s for s in screens if not only or s[0] in only]
    results = []
    if not screens:
        return results
    label = "%dx%d" % size
    started = start_x_server(size)
    if not started:
        return None
    server, display = started
    os.environ["DISPLAY"] = display
    session = grabber = None
    try:
        session = Session(work, program, profile, size, name, script, lines)
        grabber = Screen(display)
        # The world is in view once the top bar is drawn; the camp's scene
        # moves on for a minute, but the first screen pauses it.
        session.wait("the top bar", lambda: BAR.search(session.console.ask("ui_tree", b"end of tree")))
        if name == "mission":
            # The cards the lines added come to rest before the first tap
            # (the camp's scene would not: its first screen pauses it).
            session.tree()
        for screen_name, steps in screens:
            entry = "%s_%s" % (screen_name, label)
            try:
                for step in steps:
                    session.step(step)
                listing, screen, root = session.tree()
            except (RuntimeError, OSError) as e:
                results.append((entry, ["could not be reached: %s" % e]))
                continue
            with open(os.path.join(work, entry + ".tree"), "w") as out:
                out.write(listing)
            faults = check(screen, root)
            if screen_name == "radial_menu":
                faults += radial_faults(session.where(), size)
            # The screen holds still (the game is paused under each), so its
            # frame is taken after the reading; reading a large screen back
            # costs seconds, spent where a person will look.
            if faults or os.environ.get("LAYOUT_FRAMES") == "1":
                save_png(os.path.join(work, entry + ".png"), grabber.grab(0, 0, size[0], size[1]))
            results.append((entry, faults))
    except (RuntimeError, OSError) as e:
        results.append(("%s_%s" % (name, label), ["the session could not start: %s" % e]))
    finally:
        if grabber:
            grabber.close()
        if session:
            fault = session.close()
            if fault:
                results.append(("%s_%s" % (name, label), [fault]))
        server.terminate()
        server.wait()
    return results


def main():
    work, program = sys.argv[1], sys.argv[2:]
    if not shutil.which("xdotool"):
        sys.exit("xdotool is missing: scripts/install-deps.sh installs it")
    if not shutil.which("Xvfb"):
        print("check_window_layouts: skipped: no X server could be started (Xvfb)")
        return SKIP
    os.makedirs(work, exist_ok=True)
    only = [s for s in os.environ.get("LAYOUT_SCREENS", "").split(",") if s]
    profile = low_resolution_profile(work, program)
    results = []
    sizes = [tuple(int(v) for v in s.split("x")) for s in os.environ.get("LAYOUT_SIZES", "").split(",") if s]
    for size in sizes or SIZES:
        for session in SESSIONS:
            got = run_session(work, program, profile, size, session, only)
            if got is None:
                print("check_window_layouts: skipped: no X server of %d x %d could be started" % size)
                return SKIP
            results += got
    failed = report(results)
    if not results:
        sys.exit("no screen of LAYOUT_SCREENS is opened in a window")
    if failed:
        sys.exit("%d of %d screens are laid out with faults" % (failed, len(results)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
