"""Places pictures in an atlas: shelves of decreasing height, each picture
with a border of its own edge pixels so linear filtering never reaches a
neighbour, and power-of-two atlas sides so the texture holds the image as is."""


def pow2(n):
    p = 1
    while p < n:
        p <<= 1
    return p


def _shelves(sizes, width, pad):
    """Positions (x, y) of each size packed into rows at most width wide,
    and the height used; None when a picture is wider than width."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0], i))
    pos = [None] * len(sizes)
    x = y = shelf_h = 0
    for i in order:
        w, h = sizes[i][0] + 2 * pad, sizes[i][1] + 2 * pad
        if w > width:
            return None, 0
        if x + w > width:
            y += shelf_h
            x = shelf_h = 0
        pos[i] = (x + pad, y + pad)
        x += w
        shelf_h = max(shelf_h, h)
    return pos, y + shelf_h


def layout(sizes, pad=2, max_side=4096):
    """Returns (positions, (atlas width, atlas height)). Chooses the width
    that gives the smallest power-of-two area, the squarer one on a tie."""
    best = None
    w = 16
    while w <= max_side:
        pos, used_h = _shelves(sizes, w, pad)
        if pos is not None:
            h = pow2(max(used_h, 1))
            key = (w * h, max(w, h))
            if h <= max_side and (best is None or key < best[0]):
                best = (key, pos, (w, h))
        w <<= 1
    if best is None:
        raise ValueError(f"the pictures do not fit in a {max_side}x{max_side} atlas")
    return best[1], best[2]


def paste_with_border(atlas, img, x, y, pad):
    """Pastes img at (x, y) and repeats its outer rows and columns pad pixels
    outwards."""
    w, h = img.size
    atlas.paste(img, (x, y))
    if pad <= 0:
        return
    for i in range(1, pad + 1):
        atlas.paste(img.crop((0, 0, w, 1)), (x, y - i))
        atlas.paste(img.crop((0, h - 1, w, h)), (x, y + h - 1 + i))
    tall = atlas.crop((x, y - pad, x + 1, y + h + pad))
    right = atlas.crop((x + w - 1, y - pad, x + w, y + h + pad))
    for i in range(1, pad + 1):
        atlas.paste(tall, (x - i, y - pad))
        atlas.paste(right, (x + w - 1 + i, y - pad))
