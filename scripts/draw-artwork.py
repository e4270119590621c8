#!/usr/bin/env python3
"""Draws the program's icon (group 9000: 16, 32 and 48 pixels, each in 16
and 256 colours) and the 214 x 25 word mark "SMALL_LOGO" in 16 colours.

ImageMagick renders the shapes and the lettering in true colour; this script
maps them onto fixed palettes and writes the Windows ICO and BMP files
itself, so that every image has exactly the colour depth Windows 9x expects.
Run it from anywhere; it rewrites resources/kestrune.ico and
resources/small_logo.bmp.
"""
import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "resources")

# The 16 colours every Windows display has.
VGA16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def palette256():
    colours = list(VGA16)
    for r in range(6):
        for g in range(6):
            for b in range(6):
                colours.append((r * 51, g * 51, b * 51))
    while len(colours) < 256:
        level = (len(colours) - 232) * 10 + 8
        colours.append((level, level, level))
    return colours[:256]


def render(size, draw, background="none"):
    """Returns size*size RGBA pixels of an ImageMagick drawing."""
    width, height = size
    command = ["convert", "-size", "%dx%d" % (width * 4, height * 4), "xc:" + background]
    command += draw(width * 4, height * 4)
    command += ["-filter", "Box", "-resize", "%dx%d!" % (width, height), "-depth", "8", "rgba:-"]
    data = subprocess.run(command, check=True, capture_output=True).stdout
    return [tuple(data[i:i + 4]) for i in range(0, len(data), 4)]


def nearest(palette, rgb):
    best, best_distance = 0, None
    for index, colour in enumerate(palette):
        distance = sum((a - b) ** 2 for a, b in zip(colour, rgb))
        if best_distance is None or distance < best_distance:
            best, best_distance = index, distance
    return best


def icon_drawing(w, h):
    s = w / 48.0

    def p(x, y):
        return "%d,%d" % (round(x * s), round(y * s))

    return [
        # A rounded tile in deep teal with a lighter rim.
        "-fill", "#006868", "-stroke", "#00c0c0", "-strokewidth", str(max(1, round(2 * s))),
        "-draw", "roundrectangle %s %s %d,%d" % (p(3, 3), p(45, 45), round(8 * s), round(8 * s)),
        # The letter K as a bar and two strokes.
        "-stroke", "none", "-fill", "white",
        "-draw", "polygon %s %s %s %s" % (p(11, 10), p(18, 10), p(18, 38), p(11, 38)),
        "-draw", "polygon %s %s %s %s" % (p(18, 24), p(31, 10), p(39, 10), p(22, 28)),
        # The lower stroke is the kestrel's tail, in rufous orange.
        "-fill", "#ff8000",
        "-draw", "polygon %s %s %s %s" % (p(20, 25), p(25, 21), p(40, 38), p(31, 38)),
    ]


def dib_rows(pixels, width, height, bits, palette):
    """Bottom-up rows of palette indices, packed and padded to 4 bytes."""
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        indices = [nearest(palette, pixels[y * width + x][:3]) for x in range(width)]
        if bits == 4:
            for x in range(0, width, 2):
                high = indices[x]
                low = indices[x + 1] if x + 1 < width else 0
                row.append((high << 4) | low)
        else:
            row.extend(indices)
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    return b"".join(rows)


def mask_rows(pixels, width, height):
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray((width + 7) // 8)
        for x in range(width):
            if pixels[y * width + x][3] < 128:
                row[x // 8] |= 0x80 >> (x % 8)
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    return b"".join(rows)


def icon_image(size, bits):
    palette = VGA16 if bits == 4 else palette256()
    pixels = render((size, size), icon_drawing)
    # Transparent pixels carry colour 0 in the image and 1 in the mask.
    opaque = [px if px[3] >= 128 else (0, 0, 0, 0) for px in pixels]
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, len(palette), 0)
    colours = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in palette)
    return header + colours + dib_rows(opaque, size, size, bits, palette) + mask_rows(pixels, size, size)


def write_icon(path):
    images = [(size, bits, icon_image(size, bits)) for bits in (4, 8) for size in (16, 32, 48)]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    body = b""
    for size, bits, data in images:
        colours = 16 if bits == 4 else 0
        directory += struct.pack("<BBBBHHII", size, size, colours, 0, 1, bits, len(data), offset)
        offset += len(data)
        body += data
    with open(path, "wb") as out:
        out.write(directory + body)


def logo_drawing(w, h):
    s = w / 214.0
    font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    return [
        # A navy band with a teal underline, the lettering in white and orange.
        "-fill", "#000080", "-draw", "rectangle 0,0 %d,%d" % (w, h),
        "-fill", "#008080", "-draw", "rectangle 0,%d %d,%d" % (round(21 * s), w, h),
        "-font", font, "-pointsize", str(round(15 * s)),
        "-fill", "white", "-annotate", "+%d+%d" % (round(8 * s), round(17 * s)), "Vantrel",
        "-fill", "#ffff00", "-annotate", "+%d+%d" % (round(76 * s), round(17 * s)), "KESTRUNE",
        "-fill", "#ff8000",
        "-draw", "polygon %d,%d %d,%d %d,%d" % (round(190 * s), round(4 * s), round(206 * s), round(10 * s),
                                                  round(190 * s), round(16 * s)),
    ]


def write_logo(path):
    width, height = 214, 25
    pixels = render((width, height), logo_drawing, background="#000080")
    rows = dib_rows(pixels, width, height, 4, VGA16)
    colours = b"".join(struct.pack("BBBB", b, g, r, 0) for r, g, b in VGA16)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    offset = 14 + len(info) + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    with open(path, "wb") as out:
        out.write(header + info + colours + rows)


if __name__ == "__main__":
    write_icon(os.path.join(RESOURCES, "kestrune.ico"))
    write_logo(os.path.join(RESOURCES, "small_logo.bmp"))
