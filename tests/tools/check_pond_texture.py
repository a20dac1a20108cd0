"""Checks the pond's texture that the model tool writes.

usage: check_pond_texture.py POND.tga

The ripples' green channel runs from 80 in the troughs to its full 255 at
the crests: no texel darker than the troughs (a crest's sum past 255
wrapped to black), and the crests reach 255.
"""
import struct
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    id_length, image_type, width, height, depth = data[0], data[2], *struct.unpack("<HH", data[12:16]), data[16]
    if image_type != 2 or depth != 32:
        sys.exit("%s: not a 32-bit TGA" % sys.argv[1])
    pixels = data[18 + id_length:18 + id_length + width * height * 4]
    green = pixels[1::4]
    dark = [(i % width, i // width, g) for i, g in enumerate(green) if g < 80]
    if dark:
        sys.exit("%d texels darker than the troughs' green 80, first (x, y, green) %s" % (len(dark), dark[:4]))
    if max(green) != 255:
        sys.exit("the crests' green is %d, not 255" % max(green))
    print("pond texture: green from %d to %d" % (min(green), max(green)))


if __name__ == "__main__":
    main()
