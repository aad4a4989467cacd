#!/usr/bin/env python3
"""Every form of the table, read back by a real parser, holds the Pawn array's numbers.

    parse_back.py EXPTABLE

For each request below, exptable writes the Pawn array, the include, JSON, CSV
and the plot. The Pawn entries are the reference; JSON goes through json, CSV
through csv, the include through the same entry reader as the array, and the
SVG through an XML parser. Each form exptable writes also comes back through
exptable --from as the same table. The plot holds a sample of the rows for large
tables, so there each sampled row must sit at its level, and the first and
last rows must be there.
"""

import csv
import io
import json
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
REQUESTS = [
    ("fast", 0, 5), ("normal", 1, 7), ("slow", 19, 3), ("fast", 20, 1), ("normal", 21, 100),
    ("slow", 40, 0), ("fast", 32768, 1), ("normal", 18918, 1), ("slow", 14654, 1),
    ("normal", 1891, 100), ("fast", 200000, 0),
    ("fast", 5000, 3, "--curve", "power", "--exponent", "1.5"),
    ("slow", 300, 2, "--curve", "exponential", "--growth", "3.5", "--round", "2"),
    ("normal", 100000, 1, "--curve", "linear"),
    # The last level needs the closing entry's own value.
    ("fast", 3, 1, "--curve", "formula", "--formula", "if(level == 2, 1073741824, level)"),
    ("fast", 2, 1, "--curve", "formula", "--formula", "if(level < 2, level*2^30, 0)"),
]
LIMIT = 1073741824


def exptable(program, speed, levels, multiplier, *extra):
    args = [program, "--speed", speed, "--levels", str(levels), "--multiplier", str(multiplier)]
    return subprocess.run(args + list(extra), check=True, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL).stdout


def read_back(program, text, suffix, refused=None):
    """The Pawn entries exptable makes of `text` brought in with --from; or,
    with `refused`, that it is refused with a message matching it."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "table" + suffix)
        with open(path, "wb") as f:
            f.write(text)
        out = subprocess.run([program, "--from", path], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    if refused:
        assert out.returncode == 1 and re.search(refused, out.stderr.decode()), \
            f"--from {suffix}: status {out.returncode}: {out.stderr!r}"
        return None
    assert out.returncode == 0, f"--from {suffix}: status {out.returncode}: {out.stderr!r}"
    return pawn_entries(out.stdout.decode(), "LevelXP")


def pawn_entries(text, name):
    match = re.fullmatch(r"(?:.*\n)?(?:new|stock const) " + name +
                         r"\[(\d+)\] = \{\n([0-9,\n]*)\}(?:;\n(?:\n// .*)?)?", text, re.S)
    assert match, f"not a {name} array: {text[:200]!r}"
    entries = [int(v) for v in match.group(2).replace("\n", "").split(",")]
    assert int(match.group(1)) == len(entries), "declared size differs from the entries"
    return entries


def check(program, speed, levels, multiplier, *shape):
    where = f"{speed} {levels} x{multiplier} {' '.join(shape)}"
    opts = dict(zip(shape[::2], shape[1::2]))
    expected = pawn_entries(exptable(program, speed, levels, multiplier, *shape).decode(), "LevelXP")
    assert len(expected) == levels + 1 and expected[-1] == 1073741824, where

    inc = exptable(program, speed, levels, multiplier, *shape, "--format", "inc").decode()
    assert pawn_entries(inc, "LevelXP") == expected, f"{where}: include"
    assert f"\n#define LevelXP_LEVELS {levels}\n" in inc, f"{where}: include's level count"

    data = json.loads(exptable(program, speed, levels, multiplier, *shape, "--format", "json"))
    fields = {"speed": speed, "levels": levels, "multiplier": multiplier,
              "curve": opts.get("--curve", "quadratic"), "limit": 1073741824, "xp": expected}
    for option, key in (("--exponent", "exponent"), ("--growth", "growth")):
        if option in opts:
            fields[key] = float(opts[option])
    if "--round" in opts:
        fields["round"] = int(opts["--round"])
    if "--formula" in opts:
        fields["formula"] = opts["--formula"]
    assert data == fields, f"{where}: json"

    raw = exptable(program, speed, levels, multiplier, *shape, "--format", "csv").decode()
    rows = list(csv.reader(io.StringIO(raw, newline="")))
    assert rows[0] == ["level", "xp"], f"{where}: csv header"
    # Levels only: the closing entry is no level. But where the last level
    # needs 1073741824, or there is none, the closing row follows, or the
    # text would read back as a table one level short.
    levels_only = expected[:-1]
    written = expected if not levels_only or levels_only[-1] == LIMIT else levels_only
    assert [[int(a), int(b)] for a, b in rows[1:]] == [[i, v] for i, v in enumerate(written)], \
        f"{where}: csv"

    for form, suffix in (("pawn", ".pwn"), ("inc", ".inc"), ("json", ".json"), ("csv", ".csv")):
        text = exptable(program, speed, levels, multiplier, *shape, "--format", form)
        if multiplier == 0 and levels >= 2:
            # All zeros: written with a warning, and brought in it is no
            # table a player can climb; refused, saying why.
            read_back(program, text, suffix, refused=r"0 is not above entry 0 \(0\)")
        else:
            assert read_back(program, text, suffix) == expected, f"{where}: {form} read back"

    with tempfile.TemporaryDirectory() as folder:
        picture = os.path.join(folder, "curve.svg")
        exptable(program, speed, levels, multiplier, *shape, "--plot", picture)
        svg = ET.parse(picture).getroot()
    curve = svg.find(f".//{SVG}polyline")
    points = [tuple(int(n) for n in p.split(",")) for p in curve.get("data-xp").split()]
    closing = next(t for t in svg.iter(f"{SVG}text") if t.get("class") == "closing")
    assert (int(closing.get("data-level")), int(closing.get("data-xp"))) == \
        (levels, expected[-1]), f"{where}: plot's closing entry"
    for level, xp in points:
        assert expected[level] == xp, f"{where}: plot row {level}"
    if levels:
        assert points[0][0] == 0 and points[-1][0] == levels - 1, f"{where}: plot's ends"
    if levels <= 1000:
        assert len(points) == levels, f"{where}: a small table is drawn whole"


def main(argv):
    failed = 0
    for request in REQUESTS:
        try:
            check(argv[1], *request)
            print("ok:", *request)
        except AssertionError as e:
            print("FAILED:", e)
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
