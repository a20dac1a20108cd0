"""Lays out the first hour's screens at the device sizes and checks them
from the interface's own tree.

usage: check_layouts.py WORK_DIR PROGRAM [ARG...]

For each screen of SCREENS and each size of SIZES the program runs
headless on the screen's example script with --telnet; once its frames
have run a while, the script reads "ui_tree" (the items drawn in the last
frame with their screen rectangles and clips, and the text lines each drew)
and checks:
- every drawn item, as far as its ancestors' clips leave it, lies inside the
  screen;
- every drawn text line lies inside the screen;
- no two text lines overlap;
- no text line of a screen below a modal view lies under that view;
- nothing a view paints over the screens below it (a character's speech
  bubble) hides a text line or a control of theirs.
Every fault is listed with the screen, the size and the items' names; the
run's output stays in WORK_DIR.

The interface is laid out in the view's units whatever the resolution the
3D scene is drawn at, so every run starts from a profile set to the lowest
resolution: the scene's fill, most of what a frame costs on a CPU renderer,
is then a tenth of the full one's, and each screen stands still after as
many frames as before in far less time.
"""
import os
import re
import shutil
import socket
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import end_run  # noqa: E402

EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
SIZES = ((1024, 768), (2048, 1536), (1136, 640), (1334, 750))
# Each screen: its name, the example script that opens it, and extra lines
# sent through the console once the script has run ("wait CLASS" holds the
# lines after it until an item of that class is drawn: a stage a line left
# for behind a transition has opened).
SCREENS = (
    ("title", None, ()),
    ("save_slots", None, ("show_save_slots",)),
    ("setup", "layout_setup.txt", ()),
    ("camp", None, ("go Basecamp", "sim advance act1")),
    ("recruitment", "station_recruitment.txt", ()),
    ("hospital", "layout_hospital.txt", ()),
    ("armory", "station_armory.txt", ()),
    ("barracks", "station_barracks.txt", ()),
    ("deployment", "station_deployment.txt", ()),
    ("operative_sheet", "operative_sheet.txt", ()),
    ("headquarter_mail", "hq_mail.txt", ()),
    ("worldmap", "worldmap_pick.txt", ()),
    # The map's deploy button, once the map has opened behind the camp's
    # vignette: the deployment screen over the map, read once its
    # character has spoken.
    ("worldmap_deployment", "worldmap_pick.txt",
     ("wait UIMapDestinationStack", "ui_squad_deploy", "wait UIStationCharacterBubble")),
    ("worldmap_event", "worldmap_event.txt", ()),
    ("mission_hud", "mission_hud.txt", ()),
    ("mission_debriefing", "ambush_debriefing.txt", ()),
    ("round_debriefing", "round_debriefing.txt", ()),
    ("credits", "credits.txt", ()),
)
# Screens whose lines roll across the screen and never stand still: read
# after a while, each line checked across the screen but let through its
# top and bottom edges, which cut it as it rolls in and out.
ROLLING = ("credits",)
# Panels whose area lies off the screen by design: the settings panel hangs
# above the top bar and shows only as far as the bar is pulled down.
SLIDING = ("UISettingsView",)
SETTLE = 1.0
# Frames on the fake clock two equal readings must lie apart: a loaded
# machine may draw none between two readings, and a screen caught halfway
# through a slide would pass for a still one.
STILL_FRAMES = 15
PATIENCE = 240
# Sub-pixel rounding of the batcher's text boxes.
SLACK = 1.0
# How far a control may reach under a painted cover (a bubble's soft edge).
COVER_SLACK = 8.0

ITEM = re.compile(r"^( *)item (\S+) \"([^\"]*)\" at (\S+) (\S+) (\S+) (\S+) clip (\S+) (\S+) (\S+) (\S+)(.*)$")
TEXT = re.compile(r"^( *)text at (\S+) (\S+) (\S+) (\S+) clip (\S+) (\S+) (\S+) (\S+)((?: turned(?: \S+){8})?) "
                  r"order (\d+) \"(.*)\"$")
SCREEN = re.compile(r"screen (\S+) (\S+) (\S+) (\S+) texts")
FRAME = re.compile(r" texts \d+ frame (\d+)")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


TELNET_PORT = re.compile(r"^vorn: telnet console on 127\.0\.0\.1 port (\d+)$", re.M)
TELNET_TOKEN = re.compile(r"^vorn: telnet token ([0-9a-f]{32})$", re.M)


def telnet_address(log_path, run, port):
    """The port the program's telnet console opened on and its token, from
    its start-up lines. A port asked for may have been taken between
    free_port and the program's start, and the console then opens on the
    next free one, which is the one it prints."""
    deadline = time.time() + PATIENCE
    while True:
        if run.poll() is not None or time.time() > deadline:
            raise RuntimeError("the program printed no telnet token (%s)" % log_path)
        with open(log_path, errors="replace") as log:
            started = log.read()
        token = TELNET_TOKEN.search(started)
        if token:
            opened = TELNET_PORT.search(started)
            return (int(opened.group(1)) if opened else port), token.group(1)
        time.sleep(0.3)


class Console:
    def __init__(self, port, run, log_path):
        deadline = time.time() + PATIENCE
        port, token = telnet_address(log_path, run, port)
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
                break
            except OSError:
                if run.poll() is not None or time.time() > deadline:
                    raise RuntimeError("the telnet console on port %d never opened" % port)
                time.sleep(0.3)
        self.read(1.0)
        self.sock.sendall(token.encode() + b"\r\n")
        if "token accepted" not in self.read(30, b"token accepted"):
            raise RuntimeError("the telnet console refused the token")

    def read(self, quiet, end=None):
        self.sock.settimeout(quiet)
        out = b""
        try:
            while end is None or end not in out:
                data = self.sock.recv(65536)
                if not data:
                    break
                out += data
        except socket.timeout:
            pass
        return out.decode("utf-8", "replace")

    def ask(self, line, end=None, quiet=2.0):
        self.sock.sendall(line.encode() + b"\r\n")
        return self.read(quiet if end is None else 30, end)


class Node:
    def __init__(self, kind, name, rect, clip, depth, extra=""):
        self.kind, self.name, self.rect, self.clip, self.depth = kind, name, rect, clip, depth
        self.modal = " modal" in extra
        m = re.search(r" framed (\S+) (\S+) (\S+) (\S+)", extra)
        self.panel = tuple(float(v) for v in m.groups()) if m else None
        # A framed view as large as the screen (a station's screen) has no
        # panel that hides what lies below it.
        if self.panel and rect and inside(rect, self.panel):
            self.panel = None
        self.view = " view " in extra
        m = re.search(r" view layer (-?\d+)", extra)
        self.layer = int(m.group(1)) if m else None
        m = re.search(r" covers (\S+) (\S+) (\S+) (\S+)", extra)
        self.cover = tuple(float(v) for v in m.groups()) if m else None
        self.texts = []
        self.children = []
        self.parent = None


def parse(listing):
    screen = None
    root = Node("root", "", None, None, -1)
    stack = [root]
    for line in listing.splitlines():
        m = SCREEN.search(line)
        if m:
            screen = tuple(float(v) for v in m.groups())
            continue
        if line.strip() in ("scene", "text_layer", "other"):
            node = Node(line.strip(), line.strip(), None, None, 0)
            node.parent = root
            root.children.append(node)
            stack = [root, node]
            continue
        m = ITEM.match(line)
        if m:
            depth = len(m.group(1)) // 2
            node = Node(m.group(2), m.group(3), tuple(float(v) for v in m.group(4, 5, 6, 7)),
                        tuple(float(v) for v in m.group(8, 9, 10, 11)), depth, m.group(12))
            while len(stack) > 1 and stack[-1].depth >= depth:
                stack.pop()
            node.parent = stack[-1]
            stack[-1].children.append(node)
            stack.append(node)
            continue
        m = TEXT.match(line)
        if m:
            rect = tuple(float(v) for v in m.group(2, 3, 4, 5))
            turned = [float(v) for v in m.group(10).split()[1:]]
            corners = ([(turned[i], turned[i + 1]) for i in range(0, 8, 2)] if turned else
                       [(rect[0], rect[1]), (rect[0] + rect[2], rect[1]), (rect[0] + rect[2], rect[1] + rect[3]),
                        (rect[0], rect[1] + rect[3])])
            stack[-1].texts.append({"rect": rect, "corners": corners,
                                    "clip": tuple(float(v) for v in m.group(6, 7, 8, 9)),
                                    "order": int(m.group(11)), "text": m.group(12), "owner": stack[-1]})
    return screen, root


def intersect(a, b):
    x0, y0 = max(a[0], b[0]), max(a[1], b[1])
    x1, y1 = min(a[0] + a[2], b[0] + b[2]), min(a[1] + a[3], b[1] + b[3])
    return (x0, y0, x1 - x0, y1 - y0) if x1 > x0 and y1 > y0 else None


def quads_overlap(a, b, margin=2.0):
    """Whether two convex quads overlap by more than the margin on every
    axis of their edges: a turned card's lines are turned boxes whose
    upright bounds cross while the lines do not."""
    for quad in (a, b):
        for i in range(4):
            (x0, y0), (x1, y1) = quad[i], quad[(i + 1) % 4]
            nx, ny = y0 - y1, x1 - x0
            length = (nx * nx + ny * ny) ** 0.5
            if length == 0:
                continue
            pa = [(x * nx + y * ny) / length for x, y in a]
            pb = [(x * nx + y * ny) / length for x, y in b]
            if min(max(pa), max(pb)) - max(min(pa), min(pb)) <= margin:
                return False
    return True


def inside(r, s):
    return (r[0] >= s[0] - SLACK and r[1] >= s[1] - SLACK and r[0] + r[2] <= s[0] + s[2] + SLACK
            and r[1] + r[3] <= s[1] + s[3] + SLACK)


def walk(node):
    yield node
    for child in node.children:
        yield from walk(child)


def path(node):
    names = []
    while node is not None and node.kind != "root":
        names.append(node.name or node.kind)
        node = node.parent
    return "/".join(reversed(names))


def check(screen, root, rolling=False):
    faults = []
    nodes = list(walk(root))
    for node in nodes:
        # A view is a screen or a panel's whole area, which may slide; its
        # controls are what must stay on the screen.
        if node.rect is None or node.view or node.kind in SLIDING or node.rect[2] <= 0 or node.rect[3] <= 0:
            continue
        # A clip as large as the screen (a full-screen view's content)
        # hides nothing the screen's edge would not cut.
        shown = node.rect if inside(screen, node.clip) else intersect(node.rect, node.clip)
        if shown and not inside(shown, screen):
            faults.append("%s (%s) at %s leaves the screen" % (path(node), node.kind, fmt(shown)))
    texts = []
    for node in nodes:
        for t in node.texts:
            shown = intersect(t["rect"], t["clip"])
            if not shown or not t["text"].strip():
                continue
            t["shown"] = shown
            texts.append(t)
            bounds = (screen[0], t["rect"][1], screen[2], t["rect"][3]) if rolling else screen
            if not inside(t["rect"], bounds):
                faults.append("text \"%s\" of %s at %s leaves the screen" % (t["text"], path(node), fmt(t["rect"])))
    # What a framed view's opaque panel covers of the screens below is
    # hidden, not overlapped.
    for node in nodes:
        if node.panel is None:
            continue
        mine = set(id(n) for n in walk(node))
        first = min([t["order"] for n in walk(node) for t in n.texts] or [1 << 30])
        texts = [t for t in texts if id(t["owner"]) in mine or t["order"] > first
                 or not intersect(t["shown"], node.panel)]
    # Lines of no item of the tree are the world's floaters (a hit's
    # numbers rising over a unit), which cross each other as they move.
    placed = [t for t in texts if t["owner"].kind != "other"]
    for i, a in enumerate(placed):
        for b in placed[i + 1:]:
            if a["text"] == b["text"] and a["rect"] == b["rect"]:
                continue  # the same line drawn twice (a glow under it)
            both = intersect(a["shown"], b["shown"])
            if both and both[2] > 2 and both[3] > 2 and quads_overlap(a["corners"], b["corners"]):
                faults.append("text \"%s\" of %s and text \"%s\" of %s overlap at %s" % (
                    a["text"], path(a["owner"]), b["text"], path(b["owner"]), fmt(both)))
    # A modal view hides what was drawn before it under its frame.
    for node in nodes:
        if not node.modal or node.panel is not None:
            continue
        mine = set(id(n) for n in walk(node))
        # Where the view drew among the lines is known from its own lines;
        # a view without any (a backdrop) cannot be placed.
        own = [t["order"] for n in walk(node) for t in n.texts]
        if not own:
            continue
        first = min(own)
        for t in texts:
            if id(t["owner"]) in mine or t["order"] > first:
                continue
            over = intersect(t["shown"], intersect(node.rect, node.clip) or (0, 0, 0, 0))
            if over and over[2] > 2 and over[3] > 2:
                faults.append("text \"%s\" of %s shows under the modal %s" % (t["text"], path(t["owner"]), path(node)))
    faults += covered(nodes, texts)
    return faults


def top_view(node):
    """The screen an item belongs to: its outermost view below the root's."""
    found = None
    while node is not None and node.kind != "root":
        if node.view and node.parent is not None and node.parent.kind != "root":
            found = node
        node = node.parent
    return found


def covered(nodes, texts):
    """A view that paints over the screens below it without being a panel
    of theirs (a speech bubble above every control) may lie over their
    background, never over what a player reads or touches there: a line
    drawn before it, or a control (an item drawn with no items of its own)
    of a screen of a lower layer."""
    faults = []
    for node in nodes:
        if node.cover is None:
            continue
        mine = set(id(n) for n in walk(node))
        own = [t["order"] for n in walk(node) for t in n.texts]
        first = min(own) if own else 1 << 30
        for t in texts:
            if id(t["owner"]) in mine or t["order"] > first:
                continue
            over = intersect(t["shown"], node.cover)
            if over and over[2] > 2 and over[3] > 2:
                faults.append("text \"%s\" of %s lies under what %s paints at %s" % (
                    t["text"], path(t["owner"]), path(node), fmt(node.cover)))
        for item in nodes:
            if item.rect is None or item.view or item.children or id(item) in mine:
                continue
            screen = top_view(item)
            if screen is None or screen.layer is None or node.layer is None or screen.layer >= node.layer:
                continue
            shown = intersect(item.rect, item.clip)
            over = intersect(shown, node.cover) if shown else None
            if over and over[2] > COVER_SLACK and over[3] > COVER_SLACK:
                faults.append("%s (%s) lies under what %s paints at %s" % (
                    path(item), item.kind, path(node), fmt(node.cover)))
    return faults


def fmt(r):
    return "%.0f %.0f %.0f x %.0f" % r


def wait_for_item(console, kind):
    deadline = time.time() + PATIENCE
    while time.time() < deadline:
        if re.search(r"^ *item %s " % re.escape(kind), console.ask("ui_tree", b"end of tree"), re.M):
            return
        time.sleep(SETTLE)
    raise RuntimeError("no %s was drawn" % kind)


def read_still(console, rolling=False):
    """The tree once its items and texts stay where they are over
    STILL_FRAMES frames (a camera's glide moves the scene's labels, a wipe
    the views); the last reading when the patience runs out."""
    deadline = time.time() + PATIENCE
    listing, last, since = "", None, None
    while time.time() < deadline:
        time.sleep(SETTLE)
        listing = console.ask("ui_tree", b"end of tree")
        m = FRAME.search(listing)
        frame = int(m.group(1)) if m else 0
        shown = [re.sub(r" order \d+", "", l) for l in listing.splitlines()
                 if l.lstrip().startswith(("item ", "text "))]
        # Rolling lines never stand still: they are read once the program
        # has drawn on past a first reading.
        if shown and since is not None and (shown == last or rolling) and frame - since >= STILL_FRAMES:
            break
        if shown != last or since is None:
            last, since = shown, frame
    return listing


def low_resolution_profile(work, program, resolution=0, name="low_resolution_documents"):
    """A documents folder (WORK/NAME) holding only a profile whose 3D
    resolution setting is RESOLUTION (0, the lowest, unless told), written by
    the program's console mode, as a player's settings page would."""
    documents = os.path.join(work, name)
    shutil.rmtree(documents, ignore_errors=True)
    run = subprocess.run(program + ["--documents", documents, "--exec", "cd /gamestate.profile.settings",
                                    "--exec", "db", "--exec", "real resolution = %g;" % resolution],
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=PATIENCE)
    if run.returncode != 0 or not os.path.isdir(documents):
        sys.exit("the profile of resolution %g could not be written (exit code %d):\n%s" %
                 (resolution, run.returncode, run.stdout.decode("utf-8", "replace")))
    return documents


def lay_out(work, program, profile, screen, script, lines, size):
    name = "%s_%dx%d" % (screen, size[0], size[1])
    documents = os.path.join(work, name + "_documents")
    shutil.rmtree(documents, ignore_errors=True)
    shutil.copytree(profile, documents)
    log_path = os.path.join(work, name + ".log")
    # The script's lines go through the telnet console, which runs each as
    # it arrives; a line that changes the stage ("go") runs the frames until
    # that stage is up, after any stage still loading, so the screen is up
    # when the tree is read.
    steps = []
    if script is not None:
        with open(os.path.join(EXAMPLES, script)) as f:
            steps = [l.strip() for l in f if l.strip() and not l.startswith("//")]
    script = os.path.join(work, "empty.txt")
    port = free_port()
    with open(log_path, "w") as log:
        run = subprocess.Popen(program + ["--headless", "--documents", documents, script, "--size",
                                          "%dx%d" % size, "--frames", "100000", "--telnet", str(port)],
                               stdout=log, stderr=subprocess.STDOUT)
        try:
            console = Console(port, run, log_path)
            console.ask("ui_tree", b"next frame")
            for line in steps + list(lines):
                if line.startswith("wait "):
                    wait_for_item(console, line[5:].strip())
                else:
                    console.ask(line, quiet=0.5)
            # The script runs once the start-up has settled, after the
            # console opened.
            listing = read_still(console, screen in ROLLING)
        except (RuntimeError, OSError) as e:
            return name, ["could not be reached: %s" % e]
        finally:
            end_run(run, 120)
    with open(os.path.join(work, name + ".tree"), "w") as out:
        out.write(listing)
    screen_rect, root = parse(listing)
    if screen_rect is None:
        return name, ["no tree was listed (%s)" % log_path]
    return name, check(screen_rect, root, screen in ROLLING)


def report(results):
    """Prints each screen's faults, or that it is laid out; the count of
    screens with faults."""
    failed = 0
    for name, faults in results:
        if faults:
            failed += 1
            print("%s: %d faults" % (name, len(faults)))
            for f in faults:
                print("  " + f)
        else:
            print("%s: laid out inside the screen, no texts over texts" % name)
    return failed


def main():
    work, program = sys.argv[1], sys.argv[2:]
    os.makedirs(work, exist_ok=True)
    open(os.path.join(work, "empty.txt"), "w").close()
    only = os.environ.get("LAYOUT_SCREENS")
    profile = low_resolution_profile(work, program)
    jobs = [(s, script, lines, size) for s, script, lines in SCREENS for size in SIZES
            if not only or s in only.split(",")]
    with ThreadPoolExecutor(max_workers=int(os.environ.get("LAYOUT_JOBS", "2"))) as pool:
        results = list(pool.map(lambda j: lay_out(work, program, profile, *j), jobs))
    failed = report(results)
    if failed:
        sys.exit("%d of %d screens are laid out with faults" % (failed, len(results)))


if __name__ == "__main__":
    main()
