"""Writes the virtual keyboard's layout file from its editable description.

Every key sends a desktop virtual key code and a character; the text field
acts on a few codes (return, backspace, delete, arrows) and inserts the
character for all others, so a character key must never carry one of the
codes the field ignores or treats as an edit key."""

from catalogue import Node, render, check_names

KEYS_PER_SET = 26
ROW_LENGTHS = (10, 10, 6)
SPECIAL_KEYS = ("space", "canc", "back", "enter", "left", "right")
# Codes the text field handles itself or drops: a character key with one of
# them would type nothing.
RESERVED_CODES = {36, 48, 50, 51, 52, 53, 117, 123, 124, 125, 126}


class KeyboardError(Exception):
    pass


def _code_of(ch, vkeys, where):
    if ch in vkeys:
        return int(vkeys[ch])
    if ch.lower() in vkeys:
        return int(vkeys[ch.lower()])
    raise KeyboardError(f"{where}: no key code for '{ch}' (add it to [vkeys])")


def _key_node(ch, shifted, vkeys, where):
    code = _code_of(ch, vkeys, where)
    scode = _code_of(shifted, vkeys, where)
    for c, what in ((code, ch), (scode, shifted)):
        if c in RESERVED_CODES:
            raise KeyboardError(f"{where}: '{what}' uses key code {c}, which the text field "
                                "does not type")
    key = Node("key")
    key.add_leaf("vkey", code)
    key.add_leaf("char", ord(ch))
    if shifted != ch:
        # The unshifted values come first: a reader takes the first "vkey"
        # and "char" inside the key.
        sh = Node("shift")
        sh.add_leaf("vkey", scode)
        sh.add_leaf("char", ord(shifted))
        key.children.append(sh)
    return key


def build(desc):
    """desc: the parsed layout description. Returns the file text."""
    vkeys = desc.get("vkeys", {})
    special = desc.get("special", {})
    root = Node("root")
    kb = Node("keyboard")
    root.children.append(kb)
    for name in SPECIAL_KEYS:
        if name not in special:
            raise KeyboardError(f"special key '{name}' is missing")
        code, ch = special[name]
        n = Node(name)
        n.add_leaf("vkey", int(code))
        n.add_leaf("char", int(ch))
        kb.children.append(n)
    sets = desc.get("key_set", [])
    if not sets:
        raise KeyboardError("no key_set")
    for s in sets:
        name = s.get("name", "?")
        rows = s["rows"]
        shift = s.get("shift", rows)
        if tuple(len(r) for r in rows) != ROW_LENGTHS:
            raise KeyboardError(f"key set '{name}': rows must hold {ROW_LENGTHS} keys, "
                                f"not {tuple(len(r) for r in rows)}")
        if tuple(len(r) for r in shift) != ROW_LENGTHS:
            raise KeyboardError(f"key set '{name}': shift rows must match the rows")
        ks = Node("key_set")
        for row, srow in zip(rows, shift):
            for ch, sch in zip(row, srow):
                ks.children.append(_key_node(ch, sch, vkeys, f"key set '{name}'"))
        kb.children.append(ks)
    check_names(root)
    return render(root)
