#!/usr/bin/env python3
"""Draws the canvas cursors and writes them as PNG files.

Every cursor is a white shape with a dark outline, so it reads on any canvas.
The arrow family points at its hot spot (1, 1) and carries a small badge at
its lower right that tells the mode; the handle cursors are centred on
(16, 16); the bucket is 24 x 24 and centred; the dropper's tip is the
bottom-left corner. Run from the repository root:

    python3 scripts/make_cursor_icons.py

and commit the files it writes under src/brenvik/resources/cursors.
"""
import math
import os

from make_core_icons import disc, render, ring, segment, write_png

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "brenvik", "resources")

WHITE = (255, 255, 255, 255)
DARK = (20, 20, 20, 255)
RED = (215, 40, 40, 255)
BLUE = (60, 130, 230, 255)
YELLOW = (255, 210, 0, 255)
SIZE = 32


def polygon(points):
    """Even-odd inside test of a closed polygon."""
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y):
                if x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                    hit = not hit
        return hit
    return inside


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def outlined(shape_points, fill=WHITE, edge=DARK, width=0.7):
    """A filled polygon with its edge drawn over it."""
    layers = [(fill, polygon(shape_points))]
    n = len(shape_points)
    edges = [segment(*shape_points[i], *shape_points[(i + 1) % n], width) for i in range(n)]
    layers.append((edge, union(*edges)))
    return layers


# The arrow: tip at (1, 1), as the hot spot.
ARROW = [(1.0, 1.0), (1.0, 17.5), (5.0, 13.8), (8.0, 20.5), (10.6, 19.4), (7.7, 12.8), (13.0, 12.8)]


def arrow(badge=()):
    return outlined(ARROW) + list(badge)


def badge_disc(colour):
    return [(DARK, disc(23.5, 23.5, 6.5)), (colour, disc(23.5, 23.5, 5.5))]


def bar(x0, y0, x1, y1, colour, width=1.1):
    return (colour, segment(x0, y0, x1, y1, width))


def square(cx, cy, half, colour):
    return [(DARK, polygon([(cx - half - 1, cy - half - 1), (cx + half + 1, cy - half - 1),
                           (cx + half + 1, cy + half + 1), (cx - half - 1, cy + half + 1)])),
            (colour, polygon([(cx - half, cy - half), (cx + half, cy - half),
                              (cx + half, cy + half), (cx - half, cy + half)]))]


def diamond(cx, cy, r, colour):
    return [(DARK, polygon([(cx, cy - r - 1.4), (cx + r + 1.4, cy), (cx, cy + r + 1.4), (cx - r - 1.4, cy)])),
            (colour, polygon([(cx, cy - r), (cx + r, cy), (cx, cy + r), (cx - r, cy)]))]


def double_arrow(cx, cy, angle, half_length=12.0):
    """A two-headed arrow through the centre along the angle (radians)."""
    ux, uy = math.cos(angle), math.sin(angle)
    vx, vy = -uy, ux
    shaft, head, wide, thin = half_length - 5.0, half_length, 5.0, 1.6
    pts = [
        (head, 0.0), (shaft, wide), (shaft, thin), (-shaft, thin), (-shaft, wide),
        (-head, 0.0), (-shaft, -wide), (-shaft, -thin), (shaft, -thin), (shaft, -wide),
    ]
    return [(cx + a * ux + b * vx, cy + a * uy + b * vy) for a, b in pts]


def cross_arrows(cx, cy):
    return outlined(double_arrow(cx, cy, 0.0)) + outlined(double_arrow(cx, cy, math.pi / 2))


def rotate_arrow(cx, cy):
    """Three quarters of a ring ending in a head."""
    outer, inner = 11.0, 7.0

    def arc(x, y):
        a = math.atan2(y - cy, x - cx)
        return not (-math.pi / 2 < a < 0.0)
    band = ring(disc(cx, cy, outer), disc(cx, cy, inner))
    body = lambda x, y: band(x, y) and arc(x, y)
    edge = ring(disc(cx, cy, outer + 0.9), disc(cx, cy, inner - 0.9))
    edge_arc = lambda x, y: edge(x, y) and arc(x, y) and not body(x, y)
    head = [(cx + inner - 3.5, cy), (cx + outer + 3.5, cy), (cx + (inner + outer) / 2, cy + 6.0)]
    layers = [(DARK, edge_arc), (WHITE, body)]
    return layers + outlined(head)


def brush():
    """A round tip centred on (5, 5) with a handle to the lower right."""
    handle = [(8.5, 6.5), (6.5, 8.5), (25.0, 27.0), (27.0, 25.0)]
    return outlined(handle) + [(DARK, disc(5, 5, 4.6)), (WHITE, disc(5, 5, 3.4)), (DARK, disc(5, 5, 1.0))]


def bucket():
    """24 x 24: a tilted pail pouring a drop."""
    pail = [(4.0, 9.0), (14.0, 4.0), (19.0, 14.0), (10.0, 20.0)]
    layers = outlined(pail)
    layers.append((DARK, segment(5.0, 9.0, 8.0, 3.0, 0.8)))
    layers.append((DARK, segment(8.0, 3.0, 14.0, 4.0, 0.8)))
    layers.append((BLUE, disc(20.5, 18.5, 2.5)))
    return layers


def dropper():
    """The tip at the bottom-left corner, the bulb to the upper right."""
    tube = [(0.5, 31.5), (2.5, 25.0), (19.0, 9.0), (23.0, 13.0), (7.0, 29.5)]
    layers = outlined(tube)
    layers.append((DARK, disc(25.0, 7.0, 6.0)))
    layers.append((WHITE, disc(25.0, 7.0, 4.8)))
    return layers


def main():
    minus = bar(19.5, 23.5, 27.5, 23.5, WHITE, 1.3)
    plus = [minus, bar(23.5, 19.5, 23.5, 27.5, WHITE, 1.3)]
    cursors = {
        "cursors/brush.png": (SIZE, brush()),
        "cursors/basic.png": (SIZE, arrow()),
        "cursors/basic_disabled.png": (SIZE, arrow(badge_disc(RED) + [bar(19.5, 27.5, 27.5, 19.5, WHITE)])),
        "cursors/basic_edit.png": (SIZE, arrow(square(23.5, 23.5, 3.0, WHITE))),
        "cursors/basic_edit_soft.png": (SIZE, arrow([(DARK, disc(23.5, 23.5, 6.0)), ((255, 255, 255, 150),
                                                                                      disc(23.5, 23.5, 5.0)),
                                                     (WHITE, disc(23.5, 23.5, 2.5))])),
        "cursors/basic_add_remove.png": (SIZE, arrow(badge_disc(BLUE) + [bar(19.5, 21.5, 27.5, 21.5, WHITE, 1.0),
                                                                          bar(23.5, 17.5, 23.5, 25.5, WHITE, 1.0),
                                                                          bar(19.5, 26.5, 27.5, 26.5, WHITE, 1.0)])),
        "cursors/basic_trans_curve.png": (SIZE, arrow(square(23.5, 23.5, 5.0, WHITE)
                                                      + [(DARK, segment(19.0, 27.0, 28.0, 20.0, 0.9))])),
        "cursors/basic_trans_string.png": (SIZE, arrow(square(23.5, 23.5, 5.0, WHITE)
                                                       + [(DARK, disc(x, 23.5 + 2.5 * math.sin(x), 1.0))
                                                          for x in (19.5, 21.5, 23.5, 25.5, 27.5)])),
        "cursors/basic_edit1.png": (SIZE, arrow(square(23.5, 23.5, 3.0, YELLOW))),
        "cursors/basic_edit2.png": (SIZE, arrow(diamond(23.5, 23.5, 4.5, YELLOW))),
        "cursors/move1.png": (SIZE, cross_arrows(16.0, 16.0)),
        "cursors/rotate1.png": (SIZE, rotate_arrow(16.0, 16.0)),
        "cursors/scale_vert.png": (SIZE, outlined(double_arrow(16.0, 16.0, math.pi / 2))),
        "cursors/scale_horiz.png": (SIZE, outlined(double_arrow(16.0, 16.0, 0.0))),
        # Corners 0 and 3 (top-left, bottom-right), then 1 and 2.
        "cursors/scale_cross1.png": (SIZE, outlined(double_arrow(16.0, 16.0, math.pi / 4))),
        "cursors/scale_cross2.png": (SIZE, outlined(double_arrow(16.0, 16.0, -math.pi / 4))),
        "cursors/basic_plus.png": (SIZE, arrow(badge_disc((40, 160, 60, 255)) + plus)),
        "cursors/basic_minus.png": (SIZE, arrow(badge_disc(RED) + [minus])),
        "cursors/bucket.png": (24, bucket()),
        "cursors/dropper.png": (SIZE, dropper()),
    }
    for name, (size, layers) in cursors.items():
        write_png(os.path.join(ROOT, name), size, size, render(size, size, layers))
        print("wrote", name)


if __name__ == "__main__":
    main()
