#!/usr/bin/env python3
"""oxa remote skin packer.

  skinpack.py build  --desc resources/skin/skin.toml --out build/Resources
  skinpack.py inputs  --desc ...     (sources, one per line; for the build)
  skinpack.py outputs --desc ...     (file names written; for the build)
  skinpack.py sheet  --desc ... --res build/Resources --out sheet.png [--big]

Exit status 1 with a message on stderr for any fault in the description or
its sources; nothing is written then.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from description import Description, DescriptionError  # noqa: E402


def _fail(msg):
    print(f"skinpack: error: {msg}", file=sys.stderr)
    return 1


def main(argv=None):
    ap = argparse.ArgumentParser(prog="skinpack")
    ap.add_argument("command", choices=["build", "inputs", "outputs", "sheet"])
    ap.add_argument("--desc", required=True, help="the skin description (.toml)")
    ap.add_argument("--out", help="output folder (build) or PNG file (sheet)")
    ap.add_argument("--res", help="resource folder to read (sheet)")
    ap.add_argument("--big", action="store_true", help="sheet of the large layout")
    ap.add_argument("--font", help="TrueType font for the sheet's labels")
    ap.add_argument("--jobs", type=int, default=2)
    args = ap.parse_args(argv)

    try:
        desc = Description(args.desc)
        if args.command == "inputs":
            print("\n".join(desc.inputs()))
            return 0
        if args.command == "outputs":
            print("\n".join(desc.outputs()))
            return 0
    except (DescriptionError, KeyError) as ex:
        return _fail(f"{args.desc}: {ex}")

    try:
        import PIL  # noqa: F401
    except ImportError:
        return _fail("the Python Imaging Library is missing: install the Debian package python3-pil")

    if args.command == "build":
        from build import SkinError, build
        if not args.out:
            return _fail("build needs --out")
        try:
            written = build(desc, args.out, args.jobs)
        except (SkinError, DescriptionError, KeyError, ValueError) as ex:
            return _fail(str(ex) if not isinstance(ex, KeyError) else f"missing key {ex}")
        except Exception as ex:  # a render failure, a broken picture
            return _fail(str(ex))
        print(f"skinpack: wrote {len(written)} files into {args.out}")
        return 0

    from contact_sheet import make_sheet
    if not args.out or not args.res:
        return _fail("sheet needs --res and --out")
    try:
        make_sheet(desc, args.res, args.out, args.big, args.font)
    except (OSError, ValueError) as ex:
        return _fail(str(ex))
    print(f"skinpack: contact sheet {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
