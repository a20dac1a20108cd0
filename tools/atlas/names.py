"""Reads game/draw/UIAtlasNames.inl, the list the UI atlas is made from:
families under "// Title (count)" comments, one VORN_UI_ATLAS_NAME(NAME)
line a box."""
import re

FAMILY_LINE = re.compile(r"^//\s*(.+?)\s*\((\d+)\)\s*$")
NAME_LINE = re.compile(r"^VORN_UI_ATLAS_NAME\((\w+)\)\s*$")


def read_names(path):
    """[(family, [names])] in the list's order; a family whose count is not
    its comment's stops the tool."""
    families = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            fam = FAMILY_LINE.match(line)
            if fam:
                families.append((fam.group(1), int(fam.group(2)), []))
                continue
            name = NAME_LINE.match(line)
            if name:
                if not families:
                    raise SystemExit("%s: %s comes before any family" % (path, name.group(1)))
                families[-1][2].append(name.group(1))
    out = []
    for title, count, names in families:
        if len(names) != count:
            raise SystemExit("%s: family '%s' says %d names and lists %d" % (path, title, count, len(names)))
        out.append((title, names))
    seen = set()
    for _, names in out:
        for n in names:
            if n in seen:
                raise SystemExit("%s: %s is listed twice" % (path, n))
            seen.add(n)
    return out
