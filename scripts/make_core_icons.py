#!/usr/bin/env python3
"""Draws the painting core's small icons and writes them as PNG files.

The layers view shows an eye per row (open or struck through, grey for bitmap
layers, blue for editable ones) and editable layers mark a full-quality stroke
with an 8 x 8 badge on their thumbnail. The stroke editors mark control points
and box handles with 8 x 8 squares and the box's centre with a 10 x 10 one. Run from the repository root:

    python3 scripts/make_core_icons.py

and commit the files it writes under src/common/painter/resources/icons.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "common", "painter", "resources")
SAMPLES = 4  # per axis, for smooth edges


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, straight alpha."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def render(width, height, layers):
    """layers: list of (colour, coverage(x, y) -> bool), painted in order."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for colour, inside in layers:
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES):
                            hits += 1
                cover = hits / (SAMPLES * SAMPLES) * colour[3] / 255.0
                # Straight "over" in premultiplied terms.
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            if a > 0:
                row.append((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def lens(cx, cy, half_w, half_h):
    def inside(x, y):
        u = (x - cx) / half_w
        return abs(u) < 1 and abs(y - cy) < half_h * (1 - u * u)
    return inside


def ring(outer, inner):
    return lambda x, y: outer(x, y) and not inner(x, y)


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 < radius * radius


def segment(x0, y0, x1, y1, half_width):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) < half_width
    return inside


def eye(colour, open_eye):
    w, h = 20, 14
    cx, cy = w / 2, h / 2
    outline = ring(lens(cx, cy, 9.0, 5.5), lens(cx, cy, 7.6, 4.1))
    layers = []
    if open_eye:
        layers.append((colour, outline))
        layers.append((colour, disc(cx, cy, 3.0)))
        layers.append(((30, 30, 30, 255), disc(cx, cy, 1.3)))
    else:
        dim = (colour[0], colour[1], colour[2], 90)
        layers.append((dim, outline))
        layers.append((dim, disc(cx, cy, 3.0)))
        layers.append((colour, segment(3.5, 12.0, 16.5, 2.0, 0.8)))
    return w, h, render(w, h, layers)


def badge():
    w = h = 8
    layers = [
        ((150, 90, 0, 255), disc(4, 4, 4.0)),
        ((255, 190, 40, 255), disc(4, 4, 3.0)),
        ((255, 255, 255, 255), disc(4, 4, 1.2)),
    ]
    return w, h, render(w, h, layers)


# The editors' markers are crisp squares (whole pixels, no blending), so that
# painted overlays can be checked pixel by pixel.
EDGE = (40, 40, 40, 255)
MARKER_FILLS = {
    "cursors/snap_key.png": (255, 210, 0, 255),
    "cursors/snap_nokey.png": (255, 255, 255, 255),
    "cursors/snap_key_delete.png": (230, 40, 40, 255),
    "cursors/snap_nokey_delete.png": (255, 170, 170, 255),
}
CENTRE_DOT = (255, 210, 0, 255)


def marker(fill):
    """8 x 8: a one-pixel edge around a 6 x 6 fill."""
    rows = []
    for y in range(8):
        rows.append([EDGE if x in (0, 7) or y in (0, 7) else fill for x in range(8)])
    return 8, 8, rows


def centre_marker():
    """10 x 10: a one-pixel edge, hollow, with a 2 x 2 dot in the middle."""
    clear = (0, 0, 0, 0)
    rows = []
    for y in range(10):
        row = []
        for x in range(10):
            if x in (0, 9) or y in (0, 9):
                row.append(EDGE)
            elif x in (4, 5) and y in (4, 5):
                row.append(CENTRE_DOT)
            else:
                row.append(clear)
        rows.append(row)
    return 10, 10, rows


def main():
    grey = (205, 205, 205, 255)
    blue = (120, 180, 255, 255)
    icons = {
        "icons/final/eye-visible.png": eye(grey, True),
        "icons/final/eye-invisible.png": eye(grey, False),
        "icons/final/eye-visible-vector.png": eye(blue, True),
        "icons/final/eye-invisible-vector.png": eye(blue, False),
        "icons/8x8/hq.png": badge(),
        "cursors/snap_center.png": centre_marker(),
    }
    for name, fill in MARKER_FILLS.items():
        icons[name] = marker(fill)
    for name, (w, h, pixels) in icons.items():
        write_png(os.path.join(ROOT, name), w, h, pixels)
        print("wrote", name)


if __name__ == "__main__":
    main()
