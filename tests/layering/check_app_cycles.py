#!/usr/bin/env python3
"""Fails when app/'s files include each other, directly or round a longer loop.

A file and its header are one node (Foo.h and Foo.cpp are "Foo"): an edge
Foo -> Bar means one of Foo's files includes app/Bar.h. Any loop of nodes is
printed with the includes that close it.
"""
import collections
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"app/([^"]+)\.h"')


def include_graph(app):
    edges = collections.defaultdict(dict)  # node -> {included node: "file:line"}
    for f in sorted(app.rglob("*")):
        if f.suffix not in (".h", ".cpp") or not f.is_file():
            continue
        node = f.relative_to(app).with_suffix("").as_posix()
        for n, line in enumerate(f.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if m and m.group(1) != node:
                edges[node].setdefault(m.group(1), f"app/{f.relative_to(app).as_posix()}:{n}")
    return edges


def loops(edges):
    """The strongly connected parts of more than one node (Tarjan, iterative)."""
    index, low, stack, on_stack, parts = {}, {}, [], set(), []
    counter = 0
    for root in sorted(edges):
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, {}))))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(edges.get(child, {})))))
                elif child in on_stack:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    part.append(member)
                    if member == node:
                        break
                if len(part) > 1:
                    parts.append(sorted(part))
    return parts


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    edges = include_graph(top / "app")
    parts = loops(edges)
    for part in parts:
        members = set(part)
        print("include loop: " + ", ".join(part))
        for node in part:
            for target, where in sorted(edges[node].items()):
                if target in members:
                    print(f"  {where}: {node} includes {target}")
    print(f"app include check: {len(parts)} loop(s)")
    return 1 if parts else 0


if __name__ == "__main__":
    sys.exit(main())
