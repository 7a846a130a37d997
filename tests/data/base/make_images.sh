#!/bin/sh
# Regenerates the small reference images of the VBitmap tests with ImageMagick.
# Run from this folder; the tests hard-code the pixel values written here.
#
# pattern 3 x 2 (top row first), RGBA:
#   (255,0,0,255) (0,255,0,128) (0,0,255,0)
#   (10,20,30,255) (200,100,50,64) (255,255,255,255)
# grey 3 x 2: 0 64 128 / 192 255 32
# quad 16 x 16 (for lossy JPEG): top-left red, top-right green,
#   bottom-left blue, bottom-right white; grey16: top half black, bottom white.
set -e
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '\377\000\000\377\000\377\000\200\000\000\377\000\012\024\036\377\310\144\062\100\377\377\377\377' >"$tmp/p.rgba"
printf '\377\000\000\000\377\000\000\000\377\012\024\036\310\144\062\377\377\377' >"$tmp/p.rgb"
printf '\000\100\200\300\377\040' >"$tmp/g.gray"
printf '\000\377\100\200\200\040\300\377\377\000\040\100' >"$tmp/ga.graya"
python3 -c '
import sys
q = bytearray()
for y in range(16):
    for x in range(16):
        q += bytes((255,0,0) if y < 8 and x < 8 else (0,255,0) if y < 8 else (0,0,255) if x < 8 else (255,255,255))
open(sys.argv[1] + "/q.rgb", "wb").write(q)
open(sys.argv[1] + "/q.gray", "wb").write(bytes(0 if y < 8 else 255 for y in range(16) for x in range(16)))
' "$tmp"
c="convert -depth 8"
$c -size 3x2 rgb:"$tmp/p.rgb" -strip PNG24:rgb24.png
$c -size 3x2 rgba:"$tmp/p.rgba" -strip PNG32:rgba32.png
$c -size 3x2 rgb:"$tmp/p.rgb" -strip -interlace PNG PNG24:interlaced.png
$c -size 3x2 rgb:"$tmp/p.rgb" -strip PNG8:palette.png
$c -size 3x2 rgb:"$tmp/p.rgb" -strip PNG48:rgb48.png
$c -size 3x2 gray:"$tmp/g.gray" -strip -define png:color-type=0 PNG:grey.png
$c -size 3x2 graya:"$tmp/ga.graya" -strip -define png:color-type=4 PNG:greyalpha.png
$c -size 3x2 rgb:"$tmp/p.rgb" BMP3:rgb24.bmp
$c -size 3x2 rgba:"$tmp/p.rgba" -define bmp3:alpha=true BMP3:rgba32.bmp
$c -size 3x2 rgb:"$tmp/p.rgb" -type TrueColor BMP:rgb24_v5.bmp
$c -size 3x2 rgba:"$tmp/p.rgba" BMP:rgba32_v5.bmp
$c -size 16x16 rgb:"$tmp/q.rgb" -strip -quality 95 JPG:colour.jpg
$c -size 16x16 gray:"$tmp/q.gray" -strip -quality 95 JPG:grey.jpg
$c -size 16x16 rgb:"$tmp/q.rgb" -strip -quality 95 -interlace JPEG JPG:progressive.jpg
# Seeds of the fuzz target: one selector byte (0 BMP, 1 PNG, 2 JPEG), then the file.
seeds=../../base/corpus/fuzz_vbitmap
mkdir -p "$seeds"
for f in *.bmp; do { printf '\000'; cat "$f"; } >"$seeds/$f"; done
for f in *.png; do { printf '\001'; cat "$f"; } >"$seeds/$f"; done
for f in *.jpg; do { printf '\002'; cat "$f"; } >"$seeds/$f"; done
