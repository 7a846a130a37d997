"""One PNG that shows every picture of the built skin with its catalogue name,
read back from the resource folder (so it shows what the program will load,
not what the packer meant to write)."""

import os

from PIL import Image, ImageDraw, ImageFont

import catalogue as cat

SHEET_W = 1400
TILE_W, TILE_H, LABEL_H, GAP = 150, 104, 30, 10
BACK = (24, 27, 31, 255)
DEFAULT_FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"


def _font(path, size):
    for p in (path, DEFAULT_FONT):
        if p and os.path.isfile(p):
            return ImageFont.truetype(p, size)
    return ImageFont.load_default()


def _checker(w, h, step=8):
    img = Image.new("RGBA", (w, h), (60, 60, 60, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, h, step):
        for x in range((y // step) % 2 * step, w, 2 * step):
            d.rectangle([x, y, x + step - 1, y + step - 1], fill=(84, 84, 84, 255))
    return img


class Sheet:
    def __init__(self, font):
        self.img = Image.new("RGBA", (SHEET_W, 30000), BACK)
        self.draw = ImageDraw.Draw(self.img)
        self.font = _font(font, 12)
        self.head = _font(font, 18)
        self.y = GAP
        self.x = GAP

    def heading(self, text):
        self.newline()
        self.draw.text((GAP, self.y), text, font=self.head, fill=(120, 190, 255, 255))
        self.y += 28

    def newline(self):
        if self.x > GAP:
            self.y += TILE_H + LABEL_H + GAP
            self.x = GAP

    def tile(self, pic, label):
        if self.x + TILE_W > SHEET_W - GAP:
            self.newline()
        w, h = pic.size
        f = min(TILE_W / w, TILE_H / h)
        f = min(f, 3.0) if f >= 1 else f
        tw, th = max(1, int(w * f)), max(1, int(h * f))
        shown = pic.resize((tw, th), Image.NEAREST if f >= 1 else Image.LANCZOS)
        box = _checker(TILE_W, TILE_H)
        box.alpha_composite(shown, ((TILE_W - tw) // 2, (TILE_H - th) // 2))
        self.img.paste(box, (self.x, self.y))
        lines = [label, f"{w}x{h}"]
        for i, line in enumerate(lines):
            self.draw.text((self.x, self.y + TILE_H + 2 + 13 * i), line, font=self.font,
                           fill=(230, 230, 230, 255))
        self.x += TILE_W + GAP

    def save(self, path):
        self.newline()
        out = self.img.crop((0, 0, SHEET_W, self.y + GAP))
        tmp = path + ".tmp"
        out.save(tmp, format="PNG")
        os.replace(tmp, path)


def _load(res, name):
    p = os.path.join(res, name)
    if not os.path.isfile(p):
        raise OSError(f"{p} is missing: build the skin first")
    img = Image.open(p)
    img.load()
    return img.convert("RGBA")


def make_sheet(desc, res, out, big, font):
    s = Sheet(font)
    for a in desc.atlases:
        if big and "big_image" not in a:
            continue
        image = a["big_image"] if big else a["image"]
        catname = a["big_catalogue"] if big else a["catalogue"]
        atlas = _load(res, image)
        with open(os.path.join(res, catname), "rb") as f:
            tree = cat.parse(f.read().decode("latin-1"))
        s.heading(f"{catname} + {image} ({atlas.size[0]}x{atlas.size[1]})")
        for path, r in cat.walk_rects(tree[0]) if tree else []:
            s.tile(atlas.crop(r), path)
    for g in desc.grids:
        if big and "big_up_image" not in g:
            continue
        up = _load(res, g["big_up_image"] if big else g["up_image"])
        down = _load(res, g["big_down_image"] if big else g["down_image"])
        cols = int(g.get("columns", 10))
        cw, ch = up.size[0] // cols, up.size[1] // int(g["rows"])
        s.heading(f"{g['big_up_image'] if big else g['up_image']} / pressed faces "
                  f"(cells {cw}x{ch}, index: meaning)")
        for icon in sorted(g["icons"], key=lambda i: int(i["index"])):
            row, col = divmod(int(icon["index"]), cols)
            box = (col * cw, row * ch, (col + 1) * cw, (row + 1) * ch)
            pair = Image.new("RGBA", (2 * cw, ch))
            pair.paste(up.crop(box), (0, 0))
            pair.paste(down.crop(box), (cw, 0))
            s.tile(pair, f"{icon['index']}: {icon['name']}")
    pictures = [p for p in desc.pairs + desc.pictures if not big or "big_image" in p]
    if pictures:
        s.heading("pictures (two-face files: released left, pressed right)")
        for p in pictures:
            name = p["big_image"] if big else p["image"]
            s.tile(_load(res, name), name)
    s.save(out)
