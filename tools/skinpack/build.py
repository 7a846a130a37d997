"""Turns the description and its sources into the resource files.

Everything is rendered and checked in memory first; files are written only
when the whole skin is sound, each under a temporary name that is renamed
over the old file, so a failed build never leaves a half atlas behind."""

import io
import os
import tomllib

from PIL import Image

import catalogue as cat
import keyboard
from description import DescriptionError, big_size, density_name, scaled
from pack import layout, paste_with_border
from render import Renderer


class SkinError(Exception):
    pass


def _variants(item, image_key="image"):
    """(is_big, image name) pairs of a described file."""
    out = [(False, item[image_key])]
    if "big_" + image_key in item:
        out.append((True, item["big_" + image_key]))
    return out


def _size(item, big, desc, key="size", d=1):
    size = tuple(int(v) for v in item[key])
    size = big_size(size, desc.scale, item.get("big_" + key)) if big else size
    return tuple(v * d for v in size)


def check_sources(desc):
    missing = [p for p in desc.inputs() if not os.path.isfile(p)]
    if missing:
        raise SkinError("missing source file(s):\n  " + "\n  ".join(missing))


def _png(img):
    buf = io.BytesIO()
    img.save(buf, format="PNG", optimize=False)
    return buf.getvalue()


def build_atlas(a, big, desc, r, d=1):
    """Returns (image, catalogue text) of one atlas variant. At density d the
    atlas is the density-1 atlas with every picture drawn d times as large at
    d times its place, so the one catalogue serves both."""
    name = a["big_catalogue"] if big else a["catalogue"]
    entries = a["entries"]
    sizes = [_size(e, big, desc) for e in entries]
    for e, s in zip(entries, sizes):
        if s[0] <= 0 or s[1] <= 0:
            raise SkinError(f"{name}: entry '{e['path']}' has an empty size {s}")
    pad = int(a.get("padding", 2))
    limit = a.get("max_size", [2048, 2048])
    try:
        pos, (aw, ah) = layout(sizes, pad, max_side=int(min(limit)))
    except ValueError as ex:
        raise SkinError(f"{name}: {ex}")
    atlas = Image.new("RGBA", (aw * d, ah * d), (0, 0, 0, 0))
    root = cat.Node("gfx_elements")
    wanted = []
    for e, s, p in zip(entries, sizes, pos):
        rect = (p[0], p[1], p[0] + s[0], p[1] + s[1])
        if rect[0] < 0 or rect[1] < 0 or rect[2] > aw or rect[3] > ah:
            raise SkinError(f"{name}: entry '{e['path']}' {rect} falls outside its "
                            f"{aw}x{ah} atlas")
        img = r.get(desc.src(e["svg"]), s[0] * d, s[1] * d)
        paste_with_border(atlas, img, p[0] * d, p[1] * d, pad * d)
        where = None
        if "pos" in e:
            where = [scaled(v, desc.scale) if big else int(v) for v in e["pos"]]
        cat.add_rect(root, e["path"], rect, where)
        wanted.append((e["path"], rect))
    for x in a.get("values", []):
        cat.add_values(root, x["path"], x["names"], x["values"])
    try:
        cat.check_names(root)
    except ValueError as ex:
        raise SkinError(f"{name}: {ex}")
    text = cat.render(root)
    # Read the text back the way the program does and compare.
    parsed = cat.parse(text)
    got = list(cat.walk_rects(parsed[0])) if parsed else []
    if got != wanted:
        raise SkinError(f"{name}: the written catalogue does not read back as packed")
    return atlas, text


def atlas_jobs(a, big, desc, d=1):
    return [(desc.src(e["svg"]),) + _size(e, big, desc, d=d) + (None,) for e in a["entries"]]


def build_grid(g, big, desc, r, d=1):
    """Returns the released and pressed icon atlases of one grid variant."""
    cw, ch = _size(g, big, desc, "cell", d)
    cols, rows = int(g.get("columns", 10)), int(g["rows"])
    box = [int(v) for v in g["glyph_box"]]
    if big:
        box = [scaled(v, desc.scale) for v in box]
    box = [v * d for v in box]
    off = [int(v) for v in g.get("press_offset", [0, 0])]
    if big:
        off = [scaled(v, desc.scale) for v in off]
    off = [v * d for v in off]
    name = g["big_up_image"] if big else g["up_image"]
    faces = []
    for tile_key, css_key, shift in (("tile_up", "glyph_up_css", (0, 0)),
                                     ("tile_down", "glyph_down_css", off)):
        sheet = Image.new("RGBA", (cols * cw, rows * ch), (0, 0, 0, 0))
        tile = r.get(desc.src(g[tile_key]), cw, ch)
        css = desc.src(g[css_key])
        seen = {}
        for icon in g["icons"]:
            i = int(icon["index"])
            if i in seen:
                raise SkinError(f"{name}: icons '{seen[i]}' and '{icon['name']}' share index {i}")
            seen[i] = icon["name"]
            row, col = divmod(i, cols)
            if i < 0 or row >= rows:
                raise SkinError(f"{name}: icon '{icon['name']}' at index {i} falls outside "
                                f"the {cols}x{rows} grid")
            cell = tile.copy()
            glyph = r.get(desc.src(icon["svg"]), box[2], box[3], css)
            cell.alpha_composite(glyph, (box[0] + shift[0], box[1] + shift[1]))
            sheet.paste(cell, (col * cw, row * ch))
        faces.append(sheet)
    return faces


def grid_jobs(g, big, desc, d=1):
    cw, ch = _size(g, big, desc, "cell", d)
    box = [int(v) for v in g["glyph_box"]]
    if big:
        box = [scaled(v, desc.scale) for v in box]
    box = [v * d for v in box]
    jobs = [(desc.src(g["tile_up"]), cw, ch, None), (desc.src(g["tile_down"]), cw, ch, None)]
    for icon in g["icons"]:
        for css in ("glyph_up_css", "glyph_down_css"):
            jobs.append((desc.src(icon["svg"]), box[2], box[3], desc.src(g[css])))
    return jobs


def build_pair(p, big, desc, r, d=1):
    w, h = _size(p, big, desc, d=d)
    img = Image.new("RGBA", (2 * w, h), (0, 0, 0, 0))
    img.paste(r.get(desc.src(p["up"]), w, h), (0, 0))
    img.paste(r.get(desc.src(p["down"]), w, h), (w, 0))
    return img


def build(desc, outdir, jobs=2):
    check_sources(desc)
    r = Renderer(jobs)
    try:
        all_d = [1] + desc.densities
        todo = []
        for d in all_d:
            for a in desc.atlases:
                for big, _ in _variants(a):
                    todo += atlas_jobs(a, big, desc, d)
            for g in desc.grids:
                for big, _ in _variants(g, "up_image"):
                    todo += grid_jobs(g, big, desc, d)
            for p in desc.pairs:
                for big, _ in _variants(p):
                    w, h = _size(p, big, desc, d=d)
                    todo += [(desc.src(p["up"]), w, h, None), (desc.src(p["down"]), w, h, None)]
            for p in desc.pictures:
                for big, _ in _variants(p):
                    todo.append((desc.src(p["svg"]),) + _size(p, big, desc, d=d) + (None,))
        r.render_all(todo)

        files = {}
        for d in all_d:
            for a in desc.atlases:
                for big, image in _variants(a):
                    atlas, text = build_atlas(a, big, desc, r, d)
                    files[density_name(image, d)] = _png(atlas)
                    if d == 1:
                        files[a["big_catalogue"] if big else a["catalogue"]] = text.encode("ascii")
            for g in desc.grids:
                for big, up in _variants(g, "up_image"):
                    faces = build_grid(g, big, desc, r, d)
                    files[density_name(up, d)] = _png(faces[0])
                    files[density_name(g["big_down_image"] if big else g["down_image"], d)] = _png(faces[1])
            for p in desc.pairs:
                for big, image in _variants(p):
                    files[density_name(image, d)] = _png(build_pair(p, big, desc, r, d))
            for p in desc.pictures:
                for big, image in _variants(p):
                    w, h = _size(p, big, desc, d=d)
                    files[density_name(image, d)] = _png(r.get(desc.src(p["svg"]), w, h))
        if desc.keyboard:
            try:
                with open(desc.src(desc.keyboard["layout"]), "rb") as f:
                    layout_desc = tomllib.load(f)
                text = keyboard.build(layout_desc)
            except (tomllib.TOMLDecodeError, keyboard.KeyboardError, KeyError) as ex:
                raise SkinError(f"{desc.keyboard['layout']}: {ex}")
            files[desc.keyboard["output"]] = text.encode("ascii")
    finally:
        r.close()

    expected = desc.outputs()
    if sorted(files) != sorted(expected):
        raise SkinError("internal: produced files differ from the described outputs")
    write_all(files, outdir)
    return expected


def write_all(files, outdir):
    """Writes every file under a temporary name first, then renames them all."""
    os.makedirs(outdir, exist_ok=True)
    temps = []
    try:
        for name, data in files.items():
            tmp = os.path.join(outdir, f".{name}.tmp{os.getpid()}")
            with open(tmp, "wb") as f:
                f.write(data)
            temps.append((tmp, os.path.join(outdir, name)))
        for tmp, final in temps:
            os.replace(tmp, final)
        temps = []
    finally:
        for tmp, _ in temps:
            if os.path.exists(tmp):
                os.remove(tmp)


__all__ = ["build", "SkinError", "DescriptionError"]
