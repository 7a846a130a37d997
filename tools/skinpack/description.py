"""Reads the skin description (resources/skin/skin.toml) and answers which
sources it reads and which files it writes, without rendering anything (the
build asks this at configure time)."""

import os
import tomllib


class DescriptionError(Exception):
    pass


def big_size(size, desc_scale, override=None):
    """Size of a picture in the large layout: an explicit override, else the
    normal size scaled and rounded half up."""
    if override is not None:
        return int(override[0]), int(override[1])
    return tuple(int(v * desc_scale + 0.5) for v in size)


def scaled(v, desc_scale):
    return int(v * desc_scale + 0.5)


def density_name(name, d):
    """The file of a picture at pixel density d: "win.vpg" -> "win@2x.vpg"."""
    if d == 1:
        return name
    stem, dot, ext = name.rpartition(".")
    return f"{stem}@{d}x.{ext}" if dot else f"{name}@{d}x"


class Description:
    def __init__(self, path):
        self.path = os.path.abspath(path)
        self.root = os.path.dirname(self.path)
        try:
            with open(self.path, "rb") as f:
                self.d = tomllib.load(f)
        except OSError as e:
            raise DescriptionError(f"cannot read {path}: {e.strerror}")
        except tomllib.TOMLDecodeError as e:
            raise DescriptionError(f"{path}: {e}")
        self.scale = float(self.d.get("big_scale", 1.5))
        # Every picture is also drawn at these pixel densities ("name@2x.vpg"),
        # for stages drawn at a scale above 1; they share the catalogues.
        self.densities = [int(v) for v in self.d.get("densities", [2, 3])]
        self.atlases = self.d.get("atlas", [])
        self.grids = self.d.get("grid", [])
        self.pairs = self.d.get("pair", [])
        self.pictures = self.d.get("picture", [])
        self.keyboard = self.d.get("keyboard")
        for a in self.atlases:
            for key in ("image", "catalogue", "entries"):
                if key not in a:
                    raise DescriptionError(f"an [[atlas]] lacks '{key}'")

    def src(self, rel):
        return os.path.join(self.root, rel)

    def inputs(self):
        """Every source file the description names, in a stable order."""
        out = [self.path]
        for a in self.atlases:
            out += [self.src(e["svg"]) for e in a["entries"]]
        for g in self.grids:
            out += [self.src(g[k]) for k in ("tile_up", "tile_down", "glyph_up_css",
                                              "glyph_down_css")]
            out += [self.src(i["svg"]) for i in g["icons"]]
        for p in self.pairs:
            out += [self.src(p["up"]), self.src(p["down"])]
        for p in self.pictures:
            out.append(self.src(p["svg"]))
        if self.keyboard:
            out.append(self.src(self.keyboard["layout"]))
        return list(dict.fromkeys(out))

    def images(self):
        """Every picture file at density 1."""
        out = []
        for a in self.atlases:
            out.append(a["image"])
            if "big_image" in a:
                out.append(a["big_image"])
        for g in self.grids:
            out += [g["up_image"], g["down_image"]]
            if "big_up_image" in g:
                out += [g["big_up_image"], g["big_down_image"]]
        for p in self.pairs + self.pictures:
            out.append(p["image"])
            if "big_image" in p:
                out.append(p["big_image"])
        return out

    def outputs(self):
        """Every file written into the resource folder."""
        out = self._outputs()
        out += [density_name(n, d) for d in self.densities for n in self.images()]
        return out

    def _outputs(self):
        out = []
        for a in self.atlases:
            out += [a["image"], a["catalogue"]]
            if "big_image" in a:
                out += [a["big_image"], a["big_catalogue"]]
        for g in self.grids:
            out += [g["up_image"], g["down_image"]]
            if "big_up_image" in g:
                out += [g["big_up_image"], g["big_down_image"]]
        for p in self.pairs + self.pictures:
            out.append(p["image"])
            if "big_image" in p:
                out.append(p["big_image"])
        if self.keyboard:
            out.append(self.keyboard["output"])
        return out
