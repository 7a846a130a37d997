#!/usr/bin/env python3
"""Fails when a folder includes a header of a layer above it.

Arrows only point down: each layer lists the layers whose headers it may
include (its own included). A new folder must be given its place here.
"""
import pathlib
import re
import sys

ALLOWED = {
    "base": {"base"},
    "gl": {"gl", "base"},
    "net": {"net", "base"},
    "model": {"model", "base"},
    "history": {"history", "model", "base"},
    "platform": {"platform", "gl", "base"},
    "video": {"video", "gl", "base"},
    "ui": {"ui", "model", "gl", "base"},
    "elements": {"elements", "ui", "model", "video", "gl", "base"},
    "access": {"access", "elements", "ui", "model", "video", "gl", "base"},
    "app": {"app", "access", "history", "model", "elements", "ui", "video", "gl", "net", "platform", "base"},
    "tools/oxa-sim": {"tools", "model", "net", "base"},
    "tools/oxa-cli": {"tools", "history", "model", "net", "base"},
}
LAYER_ROOTS = ["history", "model", "access", "app", "base", "gl", "net", "platform", "video", "ui", "elements"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def layer_of_header(path):
    for root in LAYER_ROOTS:
        if path.startswith(root + "/"):
            return root
    return None


def layer_of_file(rel):
    for layer in sorted(ALLOWED, key=len, reverse=True):
        if rel.startswith(layer + "/"):
            return layer
    return None


def main():
    top = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = []
    # Only the layers' own folders: the build trees beside them hold folders
    # that other tests make and remove while this one runs.
    sources = []
    for name in sorted({layer.split("/")[0] for layer in ALLOWED}):
        if (top / name).is_dir():
            sources.extend((top / name).rglob("*"))
    for f in sorted(sources):
        if f.suffix not in (".h", ".hpp", ".cpp", ".c") or not f.is_file():
            continue
        rel = f.relative_to(top).as_posix()
        if rel.startswith(("build", "tests/", "bench/")):
            continue
        layer = layer_of_file(rel)
        if layer is None:
            continue
        for n, line in enumerate(f.read_text(errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = layer_of_header(m.group(1))
            if target is None or target in ALLOWED[layer]:
                continue
            faults.append(f"{rel}:{n}: {layer} includes {m.group(1)} ({target} is above it)")
    for fault in faults:
        print(fault)
    print(f"layer check: {len(faults)} upward include(s)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
