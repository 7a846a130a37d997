"""Catalogues in the program's tag notation.

The program reads its skin catalogues by plain text search: an element is
"<name>", its content and "</name>", with no attributes, entities or escaping,
and a reader takes the first match inside the enclosing content. So the writer
keeps a fixed order that such a reader depends on: a rectangle's own x, y, x1,
y1 come before any child (a "pos" also holds an x and a y), and the same name
is never nested inside itself. Lines end with CR LF like every file the
program writes itself.
"""

import re

RECT_TAGS = ("x", "y", "x1", "y1")


class Node:
    """One element: either a leaf value or an ordered list of children.

    Children are a list, not a dict, because a catalogue may repeat a name
    (two "row" elements inside "rows" are the first and second row).
    """

    def __init__(self, name, value=None):
        self.name = name
        self.value = value          # str for a leaf, None for a branch
        self.children = []

    def child(self, name):
        """The last child called name, created when missing."""
        for c in reversed(self.children):
            if c.name == name and c.value is None:
                return c
        c = Node(name)
        self.children.append(c)
        return c

    def add_leaf(self, name, value):
        self.children.append(Node(name, str(value)))

    def find(self, name):
        """First child called name (the reader's rule), or None."""
        for c in self.children:
            if c.name == name:
                return c
        return None

    def find_all(self, name):
        return [c for c in self.children if c.name == name]


def add_rect(root, path, rect, pos=None):
    """Adds a rectangle entry at path ("a/b"); each call adds a new leaf node,
    so repeating a path repeats the element."""
    parts = path.split("/")
    node = root
    for p in parts[:-1]:
        node = node.child(p)
    leaf = Node(parts[-1])
    for tag, v in zip(RECT_TAGS, rect):
        leaf.add_leaf(tag, int(v))
    if pos is not None:
        p = Node("pos")
        p.add_leaf("x", int(pos[0]))
        p.add_leaf("y", int(pos[1]))
        leaf.children.append(p)
    node.children.append(leaf)


def add_values(root, path, names, values):
    """Adds an element at path holding one leaf per name (a colour, say)."""
    parts = path.split("/")
    node = root
    for p in parts[:-1]:
        node = node.child(p)
    leaf = Node(parts[-1])
    for n, v in zip(names, values):
        leaf.add_leaf(n, int(v))
    node.children.append(leaf)


def _is_flat(node):
    return all(c.value is not None for c in node.children)


def render(node, indent=0):
    """The text of node: branches one child per line, flat groups (a
    rectangle, a colour) on one line so a catalogue stays readable."""
    pad = "  " * indent
    if node.value is not None:
        return f"{pad}<{node.name}>{node.value}</{node.name}>\r\n"
    if _is_flat(node):
        inner = "".join(f"<{c.name}>{c.value}</{c.name}>" for c in node.children)
        return f"{pad}<{node.name}>{inner}</{node.name}>\r\n"
    out = f"{pad}<{node.name}>\r\n"
    for c in node.children:
        out += render(c, indent + 1)
    out += f"{pad}</{node.name}>\r\n"
    return out


def check_names(node, ancestors=()):
    """Raises ValueError when a name would break the plain-text reader: an
    element inside one of its own name, or a name with characters that
    cannot stand between the brackets."""
    if not re.fullmatch(r"[A-Za-z0-9_\-]+", node.name):
        raise ValueError(f"tag name '{node.name}' is not a plain word")
    if node.name in ancestors:
        raise ValueError(f"'{node.name}' is nested inside an element of the same name")
    for c in node.children:
        check_names(c, ancestors + (node.name,))


_TAG = re.compile(r"<([A-Za-z0-9_\-]+)>")


def parse(text):
    """Parses tag-notation text into a list of Nodes. Used to read back what
    the packer wrote (contact sheet, self-checks); it follows the reader's
    rule that the first closing tag ends an element."""
    nodes = []
    pos = 0
    while True:
        m = _TAG.search(text, pos)
        if not m:
            return nodes
        name = m.group(1)
        close = f"</{name}>"
        end = text.find(close, m.end())
        if end < 0:
            return nodes
        content = text[m.end():end]
        if _TAG.search(content):
            n = Node(name)
            n.children = parse(content)
        else:
            n = Node(name, content.strip())
        nodes.append(n)
        pos = end + len(close)


def rect_of(node):
    """(x, y, x1, y1) when node holds a rectangle, else None."""
    vals = []
    for tag in RECT_TAGS:
        c = node.find(tag)
        if c is None or c.value is None:
            return None
        vals.append(int(c.value))
    return tuple(vals)


def walk_rects(node, prefix=""):
    """Yields (path, rect) for every rectangle under node, in file order."""
    for c in node.children:
        path = f"{prefix}{c.name}"
        r = rect_of(c)
        if r is not None:
            yield path, r
        if c.value is None:
            yield from walk_rects(c, path + "/")
