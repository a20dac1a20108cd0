"""The campaign's name is chosen on the setup view's two drums by the
finger: a drag turns a drum by the items it is drawn over and the drum
settles on the item in its band, while a tap on an item beside the band
chooses nothing (a tap passes through a drum to the items under it). The
create button then makes the campaign of the two items in the bands.

usage: setup_spinners_window.py OUT_DIR PROGRAM ARG...

The script starts an X server of its own (Xvfb) and runs the program there
with --window, --size 1024x768, --seed 2 and --telnet 0. The telnet
console opens the setup view as the intro's end does ("setup_campaign
easy", "skip_to_cutscene_end") and is then only read: "ui_tree" for the
items each drum draws and where, "ls" for the new campaign's name. By
clicks: a tap on the item above spinner A's band, a drag of spinner A up
by one item and of spinner B down by one, a tap on the create button. The
frames are written to OUT_DIR as PNGs. Without an X server the check is
skipped (exit code 77); without xdotool it fails.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from station_window import drag, tap  # noqa: E402
from worldmap_cards_window import SIZE, run_walk  # noqa: E402

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# The create button, in window pixels.
CREATE = (512, 731)


def name_parts():
    """{"a": [(node, text key)...], "b": [...]} in the drums' order, and the
    English texts by key, from the sample content."""
    db = open(os.path.join(SOURCE, "data/bar/data/data/db/uigame.hxx")).read()
    block = db[db.index("node campaign_names"):]
    parts = {}
    for part in ("a", "b"):
        body = block[block.index("node part_" + part):]
        body = body[:body.index("\n\t\t\t}")]
        parts[part] = re.findall(r'node (\w+) \{ string name = "(\w+)"', body)
    lang = open(os.path.join(SOURCE, "data/bar/data/lang/en.hxx")).read()
    texts = dict(re.findall(r'string id = "(\w+)";\s*string data = "([^"]*)";', lang))
    return parts, texts


class Drums:
    """What the last frame drew of the two drums, read from the interface's
    tree: each drum's frame and its items' texts with their centres, in
    render pixels; and the scale from them to the window's."""

    def __init__(self, walk):
        self.walk = walk

    def read(self):
        walk = self.walk
        # The tree keeps its texts from the frame after it is first asked.
        walk.console.ask("ui_tree", 1.0)
        time.sleep(0.5)
        tree = walk.console.ask("ui_tree", 1.0)
        screen = re.search(r"screen 0 0 (\d+) (\d+)", tree)
        drums, current = {}, None
        for line in tree.splitlines():
            item = re.match(r'\s*item UISpinnerCtrl "spinner_(a|b)" at (-?\d+) (-?\d+) (\d+) (\d+)', line)
            if item:
                current = item.group(1)
                drums[current] = {"frame": tuple(int(v) for v in item.groups()[1:]), "items": []}
                continue
            if re.match(r"\s*item ", line):
                current = None
            text = re.match(r'\s*text at (-?\d+) (-?\d+) (\d+) (\d+) .*"(.*)"$', line)
            if text and current:
                x, y, w, h = (int(v) for v in text.groups()[:4])
                drums[current]["items"].append((text.group(5), x + w / 2.0, y + h / 2.0))
        scale = SIZE[0] / float(screen.group(1)) if screen else 1.0
        return drums, scale

    @staticmethod
    def in_band(drum):
        """The item nearest the band in the drum's middle, with its centre."""
        x, y, w, h = drum["frame"]
        items = sorted(drum["items"], key=lambda item: abs(item[2] - (y + h / 2.0)))
        return items[0] if items else (None, 0.0, 0.0)


def play(walk):
    parts, texts = name_parts()
    if not walk.start_setup("setup_campaign easy") or not walk.skip_intro():
        return
    drums = Drums(walk)
    if not walk.wait("the setup view's two drums", lambda: len(drums.read()[0]) == 2 and
                     all(drum["items"] for drum in drums.read()[0].values())):
        return
    time.sleep(2.0)
    shown, scale = drums.read()
    walk.shot("setup")
    chosen = {part: Drums.in_band(shown[part]) for part in ("a", "b")}
    print("setup_spinners: the drums start on %s and %s" % (chosen["a"][0], chosen["b"][0]))

    def index_of(part, text):
        # A part-B name drops its bracketed ending, which every part-A item
        # then carries.
        for i, (_, key) in enumerate(parts[part]):
            name = texts.get(key, "\0")
            if part == "b":
                name = name[name.rfind(")") + 1:].lstrip()
            if text and (text == name if part == "b" else text.startswith(name)):
                return i
        return -1

    start = {part: index_of(part, chosen[part][0]) for part in ("a", "b")}
    if min(start.values()) < 0:
        walk.fail("the drums' items are not the sample content's names (%s)" % chosen)
        return
    # Each drum is turned one item towards its middle entry, so the turn
    # stays inside the list wherever the seed started it.
    step = {part: (1 if start[part] < len(parts[part]) - 1 else -1) for part in ("a", "b")}
    item_height = abs(shown["a"]["items"][1][2] - shown["a"]["items"][0][2]) if len(shown["a"]["items"]) > 1 else 40
    item_px = item_height * scale

    # A tap on the item beside spinner A's band is not a choice.
    _, ax, ay = chosen["a"]
    tap(int(ax * scale), int((ay - item_height * step["a"]) * scale))
    time.sleep(2.0)
    after_tap = Drums.in_band(drums.read()[0]["a"])[0]
    if after_tap != chosen["a"][0]:
        walk.fail("a tap beside spinner A's band turned it from %s to %s" % (chosen["a"][0], after_tap))

    # A drag turns the drum: the finger drawn up brings the next item into
    # the band, drawn down the one before.
    for part in ("a", "b"):
        _, x, y = chosen[part]
        x0, y0 = int(x * scale), int(y * scale)
        drag(x0, y0, x0, int(y0 - step[part] * item_px), hold=0.2, settle=0.6)
        time.sleep(2.0)
    shown, _ = drums.read()
    walk.shot("turned")
    want = {part: start[part] + step[part] for part in ("a", "b")}
    for part in ("a", "b"):
        got = index_of(part, Drums.in_band(shown[part])[0])
        if got != want[part]:
            walk.fail("spinner %s's drag left item %d in the band, not %d (%s)" %
                      (part.upper(), got, want[part], Drums.in_band(shown[part])[0]))

    tap(*CREATE)
    if not walk.wait("the new campaign", lambda: walk.console.world() == "Basecamp"):
        return
    name = re.search(r'campaign_name = "(\S+)"', walk.console.ask("ls /gamestate.campaign", 1.0))
    expected = "%s_%s_" % (parts["a"][want["a"]][0], parts["b"][want["b"]][0])
    print("setup_spinners: the campaign is %s" % (name.group(1) if name else None))
    if not name or not re.fullmatch(re.escape(expected) + r"\d{4}", name.group(1)):
        walk.fail("the campaign made is %s, not %sNNNN" % (name.group(1) if name else None, expected))
    walk.shot("camp")


def main():
    return run_walk("setup_spinners", sys.argv[1], sys.argv[2:], play)


if __name__ == "__main__":
    sys.exit(main())
