"""Runs the road ambush headless and looks for the grunts' bodies in its frame.

usage: check_mission_bodies.py OUT.tga PROGRAM ARG...

ARG must open the road ambush's mission (examples/road_ambush.txt) headless
at 1024 x 768; the script adds --telnet, --frame-sleep, --frames and --screenshot
OUT.tga.
Through the telnet console it only reads "ui_scenario_where" (each unit's
screen point) until a grunt stands in the open middle of the screen, away
from the other units' points, then ends the run, whose last frame is
OUT.tga. Just above each such grunt's feet point, inside its feet ring,
where its legs and body stand, the frame must show the body: a quarter
of the pixels there must be neither grass, the teal pad nor the ring. The frames are slowed to 0.1 s
so that the grunts move little between the last reading and the frame. A
mismatching image is also written as a PNG beside OUT.tga.
"""
import os
import re
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_screenshot import Frame, end_run  # noqa: E402
from check_layouts import telnet_address  # noqa: E402

SIZE = (1024, 768)
PATIENCE = 300
UNIT = re.compile(r"^(\S+) faction (\d+) at \S+ \S+ screen (off )?(-?\d+) (-?\d+) health (\d+)/", re.M)
# Clear of the portraits, the objective line and the buttons.
OPEN = (140, 140, 900, 640)
# The box above a feet point that a standing walker's legs and body fill
# at the mission camera's distance, inside its feet ring's rim.
BODY = (-10, -30, 10, -4)
# Of its 520 pixels, at least this many must be no ground.
NEED = 120


def body(c):
    """Neither the grass (green well above red and blue), the teal pad nor
    the feet ring's red over the grass."""
    r, g, b = c
    grass_or_pad = g >= r + 25 and (g >= b + 40 or b >= r + 25)
    ring = r >= g - 10 and g > 140 and b < r - 50
    return not grass_or_pad and not ring


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Console:
    def __init__(self, port, run, log_path):
        deadline = time.time() + PATIENCE
        try:
            port, token = telnet_address(log_path, run, port)
        except RuntimeError as e:
            sys.exit(str(e))
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
                break
            except OSError:
                if run.poll() is not None or time.time() > deadline:
                    sys.exit("the telnet console on port %d never opened" % port)
                time.sleep(0.5)
        self.read(1.0)
        self.sock.sendall(token.encode() + b"\r\n")
        if "token accepted" not in self.read(30, b"token accepted"):
            sys.exit("the telnet console refused the token")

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

    def units(self):
        # A ground point's line ends the answer: no quiet time waited for,
        # so the frame that ends the run comes right after the reading.
        self.sock.sendall(b"ui_scenario_where\r\nui_scenario_where 0 0\r\n")
        return [(m.group(1), int(m.group(2)), m.group(3) is None, int(m.group(4)), int(m.group(5)), int(m.group(6)))
                for m in UNIT.finditer(self.read(30, b"ground at"))]


def grunts_in_view(units):
    """Living grunts in the open middle whose body box no other unit's
    point comes near."""
    found = []
    for name, faction, shown, x, y, hp in units:
        if faction != 1 or not shown or hp <= 0 or not (OPEN[0] < x < OPEN[2] and OPEN[1] < y < OPEN[3]):
            continue
        if all(other == name or abs(ox - x) > 50 or abs(oy - y) > 90 for other, _, _, ox, oy, _ in units):
            found.append((name, x, y))
    return found


def read_tga(path):
    with open(path, "rb") as f:
        data = f.read()
    id_length, image_type, width, height, depth = data[0], data[2], *struct.unpack("<HH", data[12:16]), data[16]
    if image_type != 2 or depth != 24 or (width, height) != SIZE:
        sys.exit("%s: not a 24-bit TGA of %d x %d" % (path, SIZE[0], SIZE[1]))
    return Frame(path, width, height, data[18 + id_length:18 + id_length + width * height * 3])


def main():
    out, program = sys.argv[1], sys.argv[2:]
    if os.path.exists(out):
        os.remove(out)
    port = free_port()
    log = open(out + ".log", "w")
    run = subprocess.Popen(program + ["--telnet", str(port), "--frame-sleep", "0.1", "--frames", "100000",
                                      "--screenshot", out], stdout=log, stderr=subprocess.STDOUT)
    seen = []
    try:
        log.flush()
        console = Console(port, run, out + ".log")
        deadline = time.time() + PATIENCE
        while time.time() < deadline and run.poll() is None and not seen:
            seen = grunts_in_view(console.units())
            if not seen:
                time.sleep(0.5)
    finally:
        # A loaded machine takes its time to leave and write the frame.
        fault = end_run(run, 180)
        log.close()
    if fault:
        sys.exit(fault)
    if not seen:
        sys.exit("no grunt came into the open middle of the screen in %d s (the run's output: %s.log)" % (PATIENCE, out))
    frame = read_tga(out)
    faults = []
    for name, x, y in seen:
        box = (x + BODY[0], y + BODY[1], x + BODY[2], y + BODY[3])
        shown = frame.count(box, body)
        if shown < NEED:
            faults.append("%s at %d %d: %d body pixels above its feet, %d wanted" % (name, x, y, shown, NEED))
        else:
            print("%s at %d %d: %d body pixels above its feet" % (name, x, y, shown))
    if faults:
        frame.fail(faults)


if __name__ == "__main__":
    main()
