#!/usr/bin/python3
"""compare_png.py SHOT REFERENCE TOLERANCE: exit 0 when the two pictures have
the same size and their mean absolute difference per channel is at most
TOLERANCE (0-255); prints the difference either way."""
import sys

from PIL import Image, ImageChops, ImageStat

shot = Image.open(sys.argv[1]).convert("RGB")
ref = Image.open(sys.argv[2]).convert("RGB")
if shot.size != ref.size:
    print(f"size {shot.size} != {ref.size}")
    sys.exit(1)
mean = sum(ImageStat.Stat(ImageChops.difference(shot, ref)).mean) / 3
print(f"mean difference {mean:.2f} (at most {sys.argv[3]})")
sys.exit(0 if mean <= float(sys.argv[3]) else 1)
