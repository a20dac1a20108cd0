"""The interface's loose pictures: the tutorial's splash portraits, which
the interface loads as "frontend/splash/NAME.png" when the atlas has no box
of that name, and one picture per texture set under "ui/sets/"."""
from raster import Raster, text_width

SPLASH_NAMES = ["TUT_COMMANDER", "TUT_DEPLOY", "TUT_HOSPITAL", "TUT_TREATMENT", "TUT_ARMORY", "TUT_RECRUIT"]
SPLASH_COLOURS = [(70, 90, 120), (80, 110, 70), (150, 70, 70), (70, 130, 140), (120, 100, 60), (110, 80, 130)]


def gradient(r, top, bottom):
    h = r.height
    for y in range(h):
        c = tuple(top[i] + (bottom[i] - top[i]) * y // max(1, h - 1) for i in range(3))
        r.fill_rect(0, y, r.width, 1, c + (255,))


def disc_spans(r, cx, cy, radius, rgba):
    """A filled disc drawn row by row (whole pixels: the pictures need no
    anti-aliasing)."""
    for y in range(int(cy - radius), int(cy + radius) + 1):
        dy = y + 0.5 - cy
        if abs(dy) > radius:
            continue
        half = (radius * radius - dy * dy) ** 0.5
        x0, x1 = int(cx - half + 0.5), int(cx + half + 0.5)
        r.fill_rect(x0, y, x1 - x0, 1, rgba)


def figure(r, cx, top, scale, rgba):
    """A head-and-shoulders silhouette."""
    head = 34 * scale
    disc_spans(r, cx, top + head, head, rgba)
    shoulders_top = int(top + 2.2 * head)
    for y in range(shoulders_top, r.height):
        grow = min(1.0, (y - shoulders_top) / (1.2 * head))
        half = int(head * (0.8 + 1.6 * grow ** 0.5))
        r.fill_rect(int(cx) - half, y, 2 * half, 1, rgba)


def label(r, text, y, scale, rgba=(255, 255, 255, 255)):
    x = (r.width - text_width(text, scale)) // 2
    shadow = (0, 0, 0, 255)
    r.text(x + scale // 2 + 1, y + scale // 2 + 1, text, shadow, scale)
    r.text(x, y, text, rgba, scale)


def splash(name, index):
    """A 256 x 320 portrait: a figure on the picture's colour, its name
    below."""
    r = Raster(256, 320)
    base = SPLASH_COLOURS[index % len(SPLASH_COLOURS)]
    gradient(r, tuple(min(255, v + 60) for v in base), tuple(v // 3 for v in base))
    figure(r, 128, 40, 1.0, tuple(v // 4 for v in base) + (255,))
    r.frame(0, 0, 256, 320, (20, 20, 20, 255), 3)
    label(r, name.replace("TUT_", ""), 284, 3)
    return r


def stripes():
    """64 x 64 diagonal stripes, 8 pixels across, that tile both ways."""
    r = Raster(64, 64)
    for y in range(64):
        for x in range(64):
            r.put(x, y, (255, 255, 255, 255) if ((x + y) // 8) % 2 == 0 else (200, 200, 200, 255))
    return r


def full_card():
    r = Raster(280, 400)
    gradient(r, (210, 190, 150), (120, 90, 60))
    figure(r, 140, 70, 1.4, (60, 45, 35, 255))
    r.frame(0, 0, 280, 400, (40, 30, 20, 255), 4)
    label(r, "SAMPLE CARD", 360, 3)
    return r


def background():
    r = Raster(512, 256)
    gradient(r, (60, 80, 110), (20, 24, 30))
    for i in range(6):
        disc_spans(r, 60 + i * 80, 210 - (i % 3) * 20, 50 + (i % 2) * 20, (30 + i * 4, 40 + i * 3, 52, 255))
    label(r, "SAMPLE BACKGROUND", 24, 3)
    return r


def side_character():
    """A figure on a transparent ground, 256 x 512."""
    r = Raster(256, 512)
    colour = (58, 70, 62, 255)
    figure(r, 128, 30, 1.5, colour)
    label(r, "COMMANDER", 470, 3)
    return r


def pictures():
    """{bundle path: Raster}"""
    out = {"frontend/splash/%s.png" % n: splash(n, i) for i, n in enumerate(SPLASH_NAMES)}
    out["ui/sets/patterns/stripes.png"] = stripes()
    out["ui/sets/full_cards/sample.png"] = full_card()
    out["ui/sets/bg/sample.png"] = background()
    out["ui/sets/side_chars/commander.png"] = side_character()
    return out

