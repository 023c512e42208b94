#!/usr/bin/env python3
"""Draws the program's icon and logo as PNG files, from shapes and pixel rows kept in this file.

Run from anywhere: writes icon.png and logo.png beside this script, and the desktop icons under
hicolor/: the same collage as a scalable SVG master and as smoothed PNGs at the sizes a desktop
asks for. Needs only the standard library (zlib for the PNG streams), so the pictures can be
redrawn on any machine and come out byte for byte the same.
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---- PNG writing -------------------------------------------------------------------------------

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_indexed_png(path, width, height, palette, pixels, transparent_index):
    """Writes a 4-bit palette PNG; pixels[y][x] are palette indexes, at most 16 colours."""
    assert len(palette) <= 16
    rows = b""
    for y in range(height):
        line = bytearray([0])  # filter type: none
        for x in range(0, width, 2):
            hi = pixels[y][x]
            lo = pixels[y][x + 1] if x + 1 < width else 0
            line.append((hi << 4) | lo)
        rows += bytes(line)
    plte = b"".join(bytes(rgb) for rgb in palette)
    trns = bytes(0 if i == transparent_index else 255 for i in range(len(palette)))
    data = (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 4, 3, 0, 0, 0))
            + _chunk(b"PLTE", plte)
            + _chunk(b"tRNS", trns)
            + _chunk(b"IDAT", zlib.compress(rows, 9))
            + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def write_rgb_png(path, width, height, pixels, transparent_rgb):
    """Writes a 24-bit PNG whose one colour transparent_rgb is marked transparent (tRNS)."""
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixels[y][x]) for x in range(width))
    trns = struct.pack(">HHH", *transparent_rgb)
    data = (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + _chunk(b"tRNS", trns)
            + _chunk(b"IDAT", zlib.compress(rows, 9))
            + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


# ---- Icon: a collage of flat shapes, 32 x 32, 16 colours, transparent ground --------------------

# The sixteen-colour palette the icon is drawn from; index 0 is the transparent ground.
ICON_PALETTE = [
    (255, 255, 255),  # 0 ground, transparent
    (0, 0, 0),        # 1 black
    (128, 0, 0),      # 2 dark red
    (0, 128, 0),      # 3 green
    (128, 128, 0),    # 4 olive
    (0, 0, 128),      # 5 navy
    (128, 0, 128),    # 6 purple
    (0, 128, 128),    # 7 teal
    (192, 192, 192),  # 8 silver
    (128, 128, 128),  # 9 grey
    (255, 0, 0),      # 10 red
    (0, 255, 0),      # 11 lime
    (255, 255, 0),    # 12 yellow
    (0, 0, 255),      # 13 blue
    (255, 0, 255),    # 14 magenta
    (0, 255, 255),    # 15 cyan
]
GROUND, BLACK, DARK_RED, GREEN, RED, YELLOW, BLUE, MAGENTA, CYAN = 0, 1, 2, 3, 10, 12, 13, 14, 15


def inside_polygon(px, py, poly):
    """Even-odd rule for the point (px, py) against the closed polygon poly."""
    inside = False
    n = len(poly)
    for i in range(n):
        x1, y1 = poly[i]
        x2, y2 = poly[(i + 1) % n]
        if (y1 > py) != (y2 > py):
            if px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                inside = not inside
    return inside


def fill_polygon(img, poly, colour):
    """Sets every pixel whose centre lies inside poly."""
    for y in range(len(img)):
        for x in range(len(img[0])):
            if inside_polygon(x + 0.5, y + 0.5, poly):
                img[y][x] = colour


def rim_polygon(img, poly, fill, rim):
    """Fills poly, then paints the pixels of it that touch the outside (4-neighbours) in rim."""
    h, w = len(img), len(img[0])
    mask = [[inside_polygon(x + 0.5, y + 0.5, poly) for x in range(w)] for y in range(h)]
    for y in range(h):
        for x in range(w):
            if not mask[y][x]:
                continue
            edge = any(not (0 <= y + dy < h and 0 <= x + dx < w and mask[y + dy][x + dx])
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            img[y][x] = rim if edge else fill


def fill_wedge(img, cx, cy, radius, start_deg, end_deg, colour):
    """A circle sector around (cx, cy), angles in degrees counter-clockwise from the +x axis."""
    import math
    for y in range(len(img)):
        for x in range(len(img[0])):
            dx, dy = x + 0.5 - cx, cy - (y + 0.5)
            if dx * dx + dy * dy > radius * radius:
                continue
            angle = math.degrees(math.atan2(dy, dx)) % 360
            if start_deg <= angle <= end_deg:
                img[y][x] = colour


def draw_line(img, x0, y0, x1, y1, colour):
    """A one-pixel line from (x0, y0) to (x1, y1), Bresenham."""
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    while True:
        img[y0][x0] = colour
        if (x0, y0) == (x1, y1):
            return
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def make_icon():
    size = 32
    img = [[GROUND] * size for _ in range(size)]
    # Back to front, so that later shapes overlap earlier ones as in a paper collage.
    fill_polygon(img, [(2, 2), (13, 2), (13, 13), (2, 13)], YELLOW)
    fill_wedge(img, 1, 31, 15, 15, 75, MAGENTA)
    fill_polygon(img, [(18, 31), (32, 31), (27, 16)], GREEN)
    fill_polygon(img, [(25, 0), (31, 6), (25, 12), (19, 6)], RED)
    rim_polygon(img, [(4, 17), (25, 7), (28, 13), (7, 23)], BLUE, CYAN)
    rim_polygon(img, [(13, 21), (25, 21), (21, 29), (9, 29)], BLACK, DARK_RED)
    draw_line(img, 0, 31, 0, 26, BLACK)
    draw_line(img, 0, 31, 5, 31, BLACK)
    return img


# ---- Logo: a small mark and the lettering "Quendril", 79 x 19 ----------------------------------

LOGO_GROUND = (255, 255, 255)  # the lower-left pixel's colour: not drawn
LOGO_INK = (0, 0, 128)

# The mark: four squares, one for each row A to D, in the command buttons' colours.
MARK_COLOURS = [(0, 0, 255), (255, 0, 0), (0, 128, 0), (128, 0, 128)]

# Letters as pixel rows from the cap line (row 0) to the baseline (row 11) and below; "#" is ink.
GLYPHS = {
    "Q": ["..######..",
          ".########.",
          "###....###",
          "##......##",
          "##......##",
          "##......##",
          "##......##",
          "##...##.##",
          "##....####",
          "###....###",
          ".#########",
          "..#######.",
          "........##",
          ".........#"],
    "u": ["", "", "", "",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##..###",
          "#######",
          ".###.##"],
    "e": ["", "", "", "",
          ".#####.",
          "##...##",
          "##...##",
          "#######",
          "##.....",
          "##...##",
          "#######",
          ".#####."],
    "n": ["", "", "", "",
          "##.###.",
          "#######",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "##...##"],
    "d": [".....##",
          ".....##",
          ".....##",
          ".....##",
          ".###.##",
          "#######",
          "##...##",
          "##...##",
          "##...##",
          "##...##",
          "#######",
          ".###.##"],
    "r": ["", "", "", "",
          "##.##",
          "#####",
          "###..",
          "##...",
          "##...",
          "##...",
          "##...",
          "##..."],
    "i": ["##", "##", "", "",
          "##", "##", "##", "##", "##", "##", "##", "##"],
    "l": ["##"] * 12,
}


def glyph_width(ch):
    return max(len(row) for row in GLYPHS[ch])


def make_logo():
    width, height = 79, 19
    img = [[LOGO_GROUND] * width for _ in range(height)]
    # Mark: 2 x 2 squares of 6 pixels with a 1-pixel gap, its foot on the baseline.
    mark_left, cap_top, baseline = 1, 3, 14
    mark_top = baseline - 12
    for i, colour in enumerate(MARK_COLOURS):
        left = mark_left + (i % 2) * 7
        top = mark_top + (i // 2) * 7
        for y in range(top, top + 6):
            for x in range(left, left + 6):
                img[y][x] = colour
    text = "Quendril"
    gap = 2
    text_width = sum(glyph_width(c) for c in text) + gap * (len(text) - 1)
    x = width - 1 - text_width
    assert x >= mark_left + 13 + 2, "lettering runs into the mark"
    for ch in text:
        for dy, row in enumerate(GLYPHS[ch]):
            for dx, cell in enumerate(row):
                if cell == "#":
                    img[cap_top + dy][x + dx] = LOGO_INK
        x += glyph_width(ch) + gap
    assert img[height - 1][0] == LOGO_GROUND
    return img


# ---- Desktop icons: the collage as vectors, an SVG master and smoothed PNGs ----------------------

# The shapes of make_icon() in the same 32-unit square, back to front: (kind, points, colours).
# "fill" is a polygon in one colour; "rim" a convex polygon whose outer band, one unit wide, takes
# the second colour. The wedge is kept as a circle sector so that the SVG draws a true arc.
WEDGE = (1, 31, 15, 15, 75)  # centre x, centre y, radius, start and end angle (degrees)
CORNER_LINE = [[(0, 26), (1, 26), (1, 31), (6, 31), (6, 32), (0, 32)]]


def icon_shapes():
    import math
    cx, cy, r, a0, a1 = WEDGE
    arc = [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / 96)),
            cy - r * math.sin(math.radians(a0 + (a1 - a0) * i / 96))) for i in range(97)]
    return [
        ("fill", [(2, 2), (13, 2), (13, 13), (2, 13)], (YELLOW,)),
        ("wedge", [(cx, cy)] + arc, (MAGENTA,)),
        ("fill", [(18, 31), (32, 31), (27, 16)], (GREEN,)),
        ("fill", [(25, 0), (31, 6), (25, 12), (19, 6)], (RED,)),
        ("rim", [(4, 17), (25, 7), (28, 13), (7, 23)], (BLUE, CYAN)),
        ("rim", [(13, 21), (25, 21), (21, 29), (9, 29)], (BLACK, DARK_RED)),
        ("fill", CORNER_LINE[0], (BLACK,)),
    ]


def inset_convex(poly, d):
    """The convex polygon poly (either orientation) with every edge moved d units inwards."""
    n = len(poly)
    area = sum(poly[i][0] * poly[(i + 1) % n][1] - poly[(i + 1) % n][0] * poly[i][1]
               for i in range(n))
    sign = 1 if area > 0 else -1
    lines = []
    for i in range(n):
        (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
        ex, ey = x2 - x1, y2 - y1
        length = (ex * ex + ey * ey) ** 0.5
        nx, ny = -ey / length * sign, ex / length * sign  # inward normal
        lines.append(((x1 + nx * d, y1 + ny * d), (ex, ey)))
    out = []
    for i in range(n):
        (p, u), (q, v) = lines[i - 1], lines[i]
        det = u[0] * v[1] - u[1] * v[0]
        t = ((q[0] - p[0]) * v[1] - (q[1] - p[1]) * v[0]) / det
        out.append((p[0] + u[0] * t, p[1] + u[1] * t))
    return out


def icon_layers():
    """The collage as flat polygons in paint order: (points, palette index)."""
    layers = []
    for kind, points, colours in icon_shapes():
        if kind == "rim":
            layers.append((points, colours[1]))
            layers.append((inset_convex(points, 1.0), colours[0]))
        else:
            layers.append((points, colours[0]))
    return layers


def _fmt(v):
    return ("%.3f" % v).rstrip("0").rstrip(".")


def icon_svg():
    """The scalable master: the same layers, in a 32-unit view box."""
    def hex_colour(index):
        return "#%02x%02x%02x" % ICON_PALETTE[index]

    def points_attr(points):
        return " ".join(_fmt(x) + "," + _fmt(y) for x, y in points)

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">',
             '  <title>Quendril</title>']
    cx, cy, r, a0, a1 = WEDGE
    for kind, points, colours in icon_shapes():
        if kind == "wedge":
            (sx, sy), (ex, ey) = points[1], points[-1]
            lines.append('  <path fill="%s" d="M%s,%s L%s,%s A%s,%s 0 0 0 %s,%s Z"/>'
                         % (hex_colour(colours[0]), _fmt(cx), _fmt(cy), _fmt(sx), _fmt(sy),
                            _fmt(r), _fmt(r), _fmt(ex), _fmt(ey)))
        elif kind == "rim":
            lines.append('  <polygon fill="%s" points="%s"/>'
                         % (hex_colour(colours[1]), points_attr(points)))
            lines.append('  <polygon fill="%s" points="%s"/>'
                         % (hex_colour(colours[0]), points_attr(inset_convex(points, 1.0))))
        else:
            lines.append('  <polygon fill="%s" points="%s"/>'
                         % (hex_colour(colours[0]), points_attr(points)))
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def render_icon(size, samples=8):
    """The layers drawn at size x size pixels: each pixel row is cut into samples scan lines, and
    each scan line adds the exact horizontal overlap of the polygon's inside with every pixel, so
    edges come out smooth and the picture keeps its shapes at every size. Returns RGBA rows."""
    scale = size / 32.0
    rgba = [[[0.0, 0.0, 0.0, 0.0] for _ in range(size)] for _ in range(size)]
    for points, colour in icon_layers():
        poly = [(x * scale, y * scale) for x, y in points]
        cover = [[0.0] * size for _ in range(size)]
        n = len(poly)
        for y in range(size):
            for s in range(samples):
                sy = y + (s + 0.5) / samples
                xs = []
                for i in range(n):
                    (x1, y1), (x2, y2) = poly[i], poly[(i + 1) % n]
                    if (y1 > sy) != (y2 > sy):
                        xs.append(x1 + (sy - y1) * (x2 - x1) / (y2 - y1))
                xs.sort()
                for a, b in zip(xs[0::2], xs[1::2]):
                    a, b = max(a, 0.0), min(b, float(size))
                    for x in range(max(int(a), 0), min(int(b) + 1, size)):
                        overlap = min(b, x + 1) - max(a, x)
                        if overlap > 0:
                            cover[y][x] += overlap / samples
        red, green, blue = ICON_PALETTE[colour]
        for y in range(size):
            for x in range(size):
                alpha = min(cover[y][x], 1.0)
                if alpha <= 0:
                    continue
                px = rgba[y][x]
                out_a = alpha + px[3] * (1 - alpha)
                for c, v in enumerate((red, green, blue)):
                    px[c] = (v * alpha + px[c] * px[3] * (1 - alpha)) / out_a
                px[3] = out_a
    return [[tuple(int(round(v)) for v in px[:3]) + (int(round(px[3] * 255)),) for px in row]
            for row in rgba]


def write_rgba_png(path, width, height, pixels):
    """Writes a 32-bit PNG with straight (not premultiplied) alpha."""
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixels[y][x]) for x in range(width))
    data = (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + _chunk(b"IDAT", zlib.compress(rows, 9))
            + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def icon_sizes():
    """The sizes the desktop's icon theme asks for, from icon_sizes.txt beside this script."""
    with open(os.path.join(HERE, "icon_sizes.txt")) as f:
        return [int(word) for line in f if not line.startswith("#") for word in line.split()]


def write_desktop_icons():
    root = os.path.join(HERE, "hicolor")
    folder = os.path.join(root, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "quendril.svg"), "w") as f:
        f.write(icon_svg())
    for size in icon_sizes():
        folder = os.path.join(root, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_rgba_png(os.path.join(folder, "quendril.png"), size, size, render_icon(size))


def main():
    icon = make_icon()
    write_indexed_png(os.path.join(HERE, "icon.png"), 32, 32, ICON_PALETTE, icon, GROUND)
    logo = make_logo()
    write_rgb_png(os.path.join(HERE, "logo.png"), 79, 19, logo, LOGO_GROUND)
    write_desktop_icons()


if __name__ == "__main__":
    main()
