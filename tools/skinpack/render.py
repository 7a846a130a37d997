"""Rasterises the SVG sources with rsvg-convert (Debian librsvg2-bin)."""

import os
import shutil
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

from PIL import Image, ImageChops, ImageFilter


class RenderError(Exception):
    pass


def find_rsvg():
    exe = shutil.which("rsvg-convert")
    if not exe:
        raise RenderError("rsvg-convert not found: install the Debian package librsvg2-bin")
    return exe


def bleed(img, radii=(1, 2, 4)):
    """Gives fully transparent pixels the colour of their visible neighbours.

    The atlases are sampled with linear filtering; a transparent pixel left
    black would darken the soft edge of every picture it touches."""
    img = img.convert("RGBA")
    alpha = img.getchannel("A")
    need = alpha.point(lambda a: 255 if a == 0 else 0)
    if need.getbbox() is None or alpha.getbbox() is None:
        return img
    rgb = img.convert("RGB")
    premultiplied = img.convert("RGBa")
    for r in radii:
        spread = premultiplied.filter(ImageFilter.BoxBlur(r)).convert("RGBA")
        reach = spread.getchannel("A").point(lambda a: 255 if a > 0 else 0)
        mask = ImageChops.multiply(need, reach)
        rgb.paste(spread.convert("RGB"), mask=mask)
        need = ImageChops.subtract(need, mask)
    rgb.putalpha(alpha)
    return rgb


class Renderer:
    """Renders (svg, width, height, stylesheet) jobs, each once, two at a time
    (the build machine shares its cores)."""

    def __init__(self, jobs=2):
        self.exe = find_rsvg()
        self.tmp = tempfile.TemporaryDirectory(prefix="skinpack-")
        self.jobs = jobs
        self.cache = {}

    def close(self):
        self.tmp.cleanup()

    def _one(self, key):
        svg, w, h, css = key
        fd, out = tempfile.mkstemp(suffix=".png", dir=self.tmp.name)
        os.close(fd)
        cmd = [self.exe, "-w", str(w), "-h", str(h), "-o", out]
        if css:
            cmd += ["-s", css]
        cmd.append(svg)
        res = subprocess.run(cmd, capture_output=True, text=True)
        if res.returncode != 0:
            raise RenderError(f"{svg}: rsvg-convert failed: {res.stderr.strip()}")
        img = Image.open(out)
        img.load()
        img = img.convert("RGBA")
        if img.size != (w, h):
            raise RenderError(f"{svg}: rendered {img.size[0]}x{img.size[1]}, wanted {w}x{h}")
        return bleed(img)

    def render_all(self, keys):
        """Renders every key not rendered yet; raises the first failure."""
        todo = [k for k in dict.fromkeys(keys) if k not in self.cache]
        with ThreadPoolExecutor(max_workers=self.jobs) as pool:
            for k, img in zip(todo, pool.map(self._one, todo)):
                self.cache[k] = img

    def get(self, svg, w, h, css=None):
        key = (svg, w, h, css)
        if key not in self.cache:
            self.render_all([key])
        return self.cache[key]
