#!/usr/bin/env python3
"""The skin packer's own checks: a sound description packs into atlases that
read back as written; every fault stops the build with a message naming it
and leaves the resource folder exactly as it was."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
PACKER = os.path.join(ROOT, "tools", "skinpack", "skinpack.py")
DATA = os.path.join(ROOT, "tests", "data", "resources")
sys.path.insert(0, os.path.join(ROOT, "tools", "skinpack"))
sys.dont_write_bytecode = True

from PIL import Image  # noqa: E402

import catalogue  # noqa: E402

SQUARE = os.path.join(DATA, "square.svg")
DOT = os.path.join(DATA, "dot.svg")
BROKEN = os.path.join(DATA, "broken.svg")
CSS = os.path.join(DATA, "plain.css")

GOOD_ATLAS = f"""
[[atlas]]
image = "a.vpg"
catalogue = "a.xml"
big_image = "a_big.vpg"
big_catalogue = "a_big.xml"
entries = [
  {{ path = "rows/row", svg = "{SQUARE}", size = [10, 10] }},
  {{ path = "rows/row", svg = "{SQUARE}", size = [6, 4] }},
  {{ path = "close", svg = "{DOT}", size = [8, 8], pos = [4, 2] }},
]
"""


def grid(icons, rows=1):
    lines = ",\n".join(f'  {{ index = {i}, name = "n{i}", svg = "{DOT}" }}' for i in icons)
    return f"""
[[grid]]
up_image = "up.vpg"
down_image = "down.vpg"
cell = [10, 12]
columns = 2
rows = {rows}
tile_up = "{SQUARE}"
tile_down = "{SQUARE}"
glyph_up_css = "{CSS}"
glyph_down_css = "{CSS}"
glyph_box = [1, 1, 8, 8]
icons = [
{lines}
]
"""


def keyboard(layout):
    return ('[keyboard]\nlayout = "layout.toml"\noutput = "keyboard.xml"\n', layout)


SPECIAL = """
[special]
space = [49, 32]
canc = [117, 0]
back = [51, 0]
enter = [36, 0]
left = [123, 0]
right = [124, 0]
"""


class Packer(unittest.TestCase):
    def run_packer(self, desc_text, layout=None):
        tmp = tempfile.TemporaryDirectory()
        self.addCleanup(tmp.cleanup)
        desc = os.path.join(tmp.name, "skin.toml")
        with open(desc, "w", encoding="utf-8") as f:
            f.write(desc_text)
        if layout is not None:
            with open(os.path.join(tmp.name, "layout.toml"), "w", encoding="utf-8") as f:
                f.write(layout)
        out = os.path.join(tmp.name, "Resources")
        os.makedirs(out)
        # A file from an earlier build that a failed build must not touch.
        with open(os.path.join(out, "a.vpg"), "wb") as f:
            f.write(b"earlier atlas")
        res = subprocess.run([sys.executable, PACKER, "build", "--desc", desc, "--out", out],
                             capture_output=True, text=True)
        return res, out

    def test_sound_atlas_reads_back_as_packed(self):
        res, out = self.run_packer(GOOD_ATLAS)
        self.assertEqual(res.returncode, 0, res.stderr)
        for big, scale in ((False, 1.0), (True, 1.5)):
            name = "a_big" if big else "a"
            with open(os.path.join(out, name + ".xml"), "rb") as f:
                raw = f.read()
            self.assertIn(b"\r\n", raw)
            self.assertNotIn(b"\n", raw.replace(b"\r\n", b""))
            tree = catalogue.parse(raw.decode("ascii"))
            rects = list(catalogue.walk_rects(tree[0]))
            self.assertEqual([p for p, _ in rects], ["rows/row", "rows/row", "close"])
            sizes = [(r[2] - r[0], r[3] - r[1]) for _, r in rects]
            self.assertEqual(sizes, [(int(10 * scale + .5), int(10 * scale + .5)),
                                     (int(6 * scale + .5), int(4 * scale + .5)),
                                     (int(8 * scale + .5), int(8 * scale + .5))])
            close = tree[0].find("close")
            pos = close.find("pos")
            self.assertEqual((int(pos.find("x").value), int(pos.find("y").value)),
                             (int(4 * scale + .5), int(2 * scale + .5)))
            img = Image.open(os.path.join(out, name + ".vpg"))
            self.assertEqual(img.mode, "RGBA")
            w, h = img.size
            self.assertEqual(w & (w - 1), 0)
            self.assertEqual(h & (h - 1), 0)
            x, y, x1, y1 = rects[0][1]
            self.assertTrue(0 <= x < x1 <= w and 0 <= y < y1 <= h)
            inside = img.getpixel((x, y))
            self.assertEqual(inside, (0x33, 0x66, 0xCC, 255))
            # The border around a picture repeats its edge so filtering at the
            # edge never mixes in a neighbour.
            self.assertEqual(img.getpixel((x - 1, y - 1)), inside)
            self.assertEqual(img.getpixel((x1, y1 - 1)), inside)
            # The dense atlases are the same atlas d times as large: every
            # picture at d times its place, so the one catalogue serves them.
            for d in (2, 3):
                dense = Image.open(os.path.join(out, f"{name}@{d}x.vpg"))
                self.assertEqual(dense.size, (w * d, h * d))
                for _, (rx, ry, rx1, ry1) in rects:
                    self.assertEqual(dense.getpixel((rx * d, ry * d)), img.getpixel((rx, ry)))
                    self.assertEqual(dense.getpixel((rx1 * d - 1, ry1 * d - 1)), img.getpixel((rx1 - 1, ry1 - 1)))
        self.assertEqual(sorted(os.listdir(out)), ["a.vpg", "a.xml", "a@2x.vpg", "a@3x.vpg", "a_big.vpg", "a_big.xml",
                                                   "a_big@2x.vpg", "a_big@3x.vpg"])

    def test_grid_places_icons_by_index(self):
        res, out = self.run_packer(grid([0, 3], rows=2))
        self.assertEqual(res.returncode, 0, res.stderr)
        up = Image.open(os.path.join(out, "up.vpg"))
        self.assertEqual(up.size, (20, 24))
        # Index 3 is the second cell of the second row: its glyph is white
        # over the tile; the unused index 1 stays empty.
        self.assertEqual(up.getpixel((10 + 5, 12 + 5))[:3], (255, 255, 255))
        self.assertEqual(up.getpixel((10 + 5, 5))[3], 0)

    def test_faults_stop_the_build_and_write_nothing(self):
        layout_ok = SPECIAL + '[[key_set]]\nrows = ["1234567890", "abcdefghij", "klmnop"]\n' \
            '[vkeys]\n' + "\n".join(f'"{c}" = {i + 60}' for i, c in enumerate("1234567890abcdefghijklmnop"))
        cases = [
            ("missing drawing", GOOD_ATLAS.replace(SQUARE, "/nonexistent/gone.svg", 1), None,
             "gone.svg"),
            ("drawing that does not parse", GOOD_ATLAS.replace(SQUARE, BROKEN, 1), None,
             "broken.svg"),
            ("icon outside its grid", grid([0, 2], rows=1), None, "falls outside"),
            ("two icons on one index", grid([1, 1]), None, "share index 1"),
            ("atlas too small", GOOD_ATLAS.replace("entries", "max_size = [16, 16]\nentries", 1),
             None, "do not fit"),
            ("element inside its own name",
             f'[[atlas]]\nimage = "a.vpg"\ncatalogue = "a.xml"\nentries = [{{ path = "row/row", '
             f'svg = "{SQUARE}", size = [4, 4] }}]\n', None, "same name"),
            ("short keyboard row", *keyboard(layout_ok.replace('"klmnop"', '"klmno"')),
             "rows must hold"),
            ("character on a key code the text field ignores",
             *keyboard(layout_ok.replace('"a" = 70', '"a" = 53')), "does not type"),
            ("special key missing", *keyboard(layout_ok.replace("enter = [36, 0]\n", "")),
             "'enter' is missing"),
            ("broken description", "[[atlas]\n", None, "skin.toml"),
        ]
        for label, desc, layout, message in cases:
            with self.subTest(label):
                res, out = self.run_packer(desc, layout)
                self.assertEqual(res.returncode, 1, res.stdout)
                self.assertIn("skinpack: error:", res.stderr)
                self.assertIn(message, res.stderr)
                self.assertEqual(os.listdir(out), ["a.vpg"])
                with open(os.path.join(out, "a.vpg"), "rb") as f:
                    self.assertEqual(f.read(), b"earlier atlas")

    def test_keyboard_layout_writes_unshifted_values_first(self):
        layout = SPECIAL + '[[key_set]]\nrows = ["qwertyuiop", "asdfghjklm", "zxcvbn"]\n' \
            'shift = ["QWERTYUIOP", "ASDFGHJKLM", "ZXCVBN"]\n[[key_set]]\n' \
            'rows = ["1234567890", "-/:;()€&@x", ".,?!\'_"]\n[vkeys]\n' + \
            "\n".join(f'"{c}" = {i}' for i, c in enumerate("qwertyuiopasdfghjklmzxcvbn1234567890")) + \
            '\n"-" = 27\n"/" = 44\n":" = 41\n";" = 41\n"(" = 25\n")" = 29\n"€" = 14\n"&" = 26\n' \
            '"@" = 19\n"." = 47\n"," = 43\n"?" = 44\n"!" = 18\n"\'" = 39\n"_" = 27\n'
        res, out = self.run_packer(*keyboard(layout))
        self.assertEqual(res.returncode, 0, res.stderr)
        with open(os.path.join(out, "keyboard.xml"), "rb") as f:
            text = f.read().decode("ascii")
        first_key = text[text.index("<key>"):text.index("</key>")]
        self.assertLess(first_key.index("<vkey>0</vkey>"), first_key.index("<shift>"))
        self.assertIn("<char>113</char>", first_key)
        self.assertIn("<shift><vkey>0</vkey><char>81</char></shift>", first_key)
        self.assertIn("<char>8364</char>", text)
        self.assertEqual(text.count("<key>"), 52)


if __name__ == "__main__":
    unittest.main()
