#!/usr/bin/env python3
"""Draws the tools panel's icons, each with a greyed twin for the disabled state.

Tool row: flame brush, pen, eraser, fill, transform, vector editing. Zoom and
history row: zoom out, zoom in, undo, redo. Flame page: the three follow modes
(flame, follow, ribbon) and the two wide toggles (fill or lines, smooth
anti-aliasing). Vector page: the six stroke-editor modes. Drawn at twice the
16-pixel size the panel shows them at (the toggles at 76 x 32), so they stay
sharp on dense screens. Run from the repository root:

    python3 scripts/make_tools_panel_icons.py

and commit the files it writes under src/brenvik/resources/icons/final.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_core_icons import disc, render, ring, segment, write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "brenvik", "resources",
                    "icons", "final")
S = 32

LIGHT = (215, 215, 215, 255)
ACCENT = (236, 150, 60, 255)
BLUE = (100, 170, 235, 255)
DARK = (40, 40, 40, 255)


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def polygon(points):
    """Even-odd fill of a closed polygon."""
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit
    return inside


def arc(cx, cy, radius, half_width, start_deg, end_deg):
    def inside(x, y):
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        within = start_deg <= angle <= end_deg if start_deg <= end_deg else (angle >= start_deg or angle <= end_deg)
        return within and abs(math.hypot(x - cx, y - cy) - radius) < half_width
    return inside


def wave(x0, x1, cy, amplitude, periods, half_width, phase=0.0):
    def inside(x, y):
        if not x0 <= x <= x1:
            return False
        t = (x - x0) / (x1 - x0)
        return abs(y - (cy + amplitude * math.sin(2 * math.pi * periods * t + phase))) < half_width
    return inside


def curve(half_width=1.4, colour=LIGHT):
    """The stroke every vector-editing icon shows: one S-shaped path."""
    return (colour, wave(4, 28, 17, 7, 0.9, half_width, 0.3))


def handles(points, colour=ACCENT, size=2.6):
    return [(colour, box(px - size, py - size, px + size, py + size)) for px, py in points]


def flame_shape(colour):
    outer = polygon([(16, 3), (23, 12), (25, 20), (22, 27), (16, 30), (10, 27), (7, 20), (10, 13), (13, 16)])
    inner = polygon([(16, 14), (20, 21), (18, 27), (14, 27), (12, 22)])
    return [(colour, outer), ((250, 220, 120, 255), inner)]


def tools_brush():
    return render(S, S, flame_shape(ACCENT))


def tools_basic():
    return render(S, S, [
        (LIGHT, segment(9, 23, 25, 7, 3.2)),
        (DARK, segment(10, 22, 24, 8, 1.6)),
        (ACCENT, polygon([(5, 27), (7, 20), (12, 25)])),
    ])


def tools_eraser():
    return render(S, S, [
        (LIGHT, polygon([(4, 20), (17, 7), (28, 18), (15, 31)])),
        ((230, 120, 140, 255), polygon([(4, 20), (11, 13), (22, 24), (15, 31)])),
        (DARK, segment(11, 13, 22, 24, 0.8)),
    ])


def tools_fill():
    return render(S, S, [
        (LIGHT, polygon([(6, 14), (16, 4), (26, 14), (16, 24)])),
        (DARK, polygon([(9, 14), (16, 7), (23, 14)])),
        (BLUE, polygon([(9, 14), (23, 14), (16, 21)])),
        (BLUE, disc(26, 24, 3.2)),
        (BLUE, polygon([(23.5, 23), (26, 16), (28.5, 23)])),
    ])


def tools_resize():
    layers = [(LIGHT, ring(box(7, 7, 25, 25), box(9, 9, 23, 23)))]
    layers += handles([(8, 8), (24, 8), (8, 24), (24, 24)])
    layers.append((LIGHT, segment(12, 20, 20, 12, 1.2)))
    return render(S, S, layers)


def tools_vector():
    return render(S, S, [curve()] + handles([(4, 16), (16, 22), (28, 12)], BLUE, 2.4))


def magnifier(plus):
    layers = [
        (LIGHT, ring(disc(13, 13, 9), disc(13, 13, 6.6))),
        (LIGHT, segment(19.5, 19.5, 27, 27, 2.6)),
        (LIGHT, segment(9, 13, 17, 13, 1.3)),
    ]
    if plus:
        layers.append((LIGHT, segment(13, 9, 13, 17, 1.3)))
    return render(S, S, layers)


def history(undo):
    sign = -1 if undo else 1
    cx = 16
    tip_x = cx + sign * 10
    return render(S, S, [
        (LIGHT, arc(cx, 20, 9, 1.6, 0, 180)),
        (LIGHT, polygon([(tip_x - 5, 18), (tip_x + 5, 18), (tip_x, 26)])),
    ])


def tools_flame():
    return render(S, S, flame_shape((236, 110, 50, 255)))


def tools_follow():
    layers = [(LIGHT, segment(5, 26, 26, 6, 1.2))]
    for i, r in enumerate((3.4, 2.8, 2.2, 1.6)):
        t = i / 3.0
        layers.append((ACCENT, disc(8 + t * 15, 23 - t * 14, r)))
    return render(S, S, layers)


def tools_ribbon():
    return render(S, S, [
        (BLUE, wave(3, 29, 13, 5, 1.0, 2.0)),
        (ACCENT, wave(3, 29, 19, 5, 1.0, 2.0)),
    ])


def fill_lines():
    w, h = 76, 32
    layers = [(BLUE, polygon([(6, 25), (18, 7), (30, 25)]))]
    for i in range(4):
        y = 8 + i * 5.5
        layers.append((LIGHT, segment(44, y, 70, y, 1.1)))
    layers.append(((160, 160, 160, 255), segment(38, 5, 38, 27, 0.8)))
    return w, h, render(w, h, layers)


def supersmooth():
    w, h = 76, 32
    layers = [
        (LIGHT, ring(disc(20, 16, 11), disc(20, 16, 8))),
        (ACCENT, ring(disc(54, 16, 11.5), disc(54, 16, 7.5))),
        ((255, 240, 200, 120), ring(disc(54, 16, 12.5), disc(54, 16, 6.5))),
        ((160, 160, 160, 255), segment(38, 5, 38, 27, 0.8)),
    ]
    return w, h, render(w, h, layers)


def curve_paint():
    return render(S, S, [curve()] + [
        (ACCENT, segment(19, 13, 27, 5, 2.2)),
        (DARK, segment(19.5, 12.5, 26.5, 5.5, 0.9)),
    ])


def curve_edit():
    return render(S, S, [curve()] + handles([(4, 16), (16, 22), (28, 12)]))


def curve_edit_group():
    layers = [curve()]
    layers.append(((236, 150, 60, 110), disc(16, 21, 7)))
    layers += handles([(10, 22), (16, 22), (22, 20)])
    return render(S, S, layers)


def curve_add_remove():
    layers = [curve()] + handles([(10, 22)])
    layers += [(LIGHT, segment(19, 7, 27, 7, 1.3)), (LIGHT, segment(23, 3, 23, 11, 1.3)),
               (LIGHT, segment(19, 28, 27, 28, 1.3))]
    return render(S, S, layers)


def curve_resize():
    layers = [curve(1.2)]
    layers.append((LIGHT, ring(box(2, 6, 30, 28), box(3.2, 7.2, 28.8, 26.8))))
    layers += handles([(3, 7), (29, 7), (3, 27), (29, 27)], ACCENT, 2.0)
    return render(S, S, layers)


def curve_begin():
    layers = [curve(1.2, (150, 150, 150, 255))]
    layers.append((LIGHT, ring(box(1, 8, 14, 24), box(2.2, 9.2, 12.8, 22.8))))
    layers += [(ACCENT, disc(4 + 3 * i, 12 + 2.5 * i, 1.6)) for i in range(4)]
    return render(S, S, layers)


def disabled(pixels):
    """The same picture in flat grey at less than half the strength."""
    out = []
    for row in pixels:
        grey_row = []
        for r, g, b, a in row:
            v = round(0.3 * r + 0.59 * g + 0.11 * b)
            v = round(90 + v * 0.35)
            grey_row.append((v, v, v, round(a * 0.45)))
        out.append(grey_row)
    return out


def main():
    square = {
        "tools-brush.png": tools_brush,
        "tools-basic-2.png": tools_basic,
        "tools-eraser-5.png": tools_eraser,
        "tools-fill.png": tools_fill,
        "tools-resize.png": tools_resize,
        "tools-vector.png": tools_vector,
        "zoom-out.png": lambda: magnifier(False),
        "zoom-in.png": lambda: magnifier(True),
        "undo.png": lambda: history(True),
        "redo.png": lambda: history(False),
        "tools-flame.png": tools_flame,
        "tools-follow.png": tools_follow,
        "tools-ribbon.png": tools_ribbon,
        "curve-paint.png": curve_paint,
        "curve-edit.png": curve_edit,
        "curve-edit-group.png": curve_edit_group,
        "curve-add-remove-3.png": curve_add_remove,
        "curve-resize.png": curve_resize,
        "curve-begin-2.png": curve_begin,
    }
    icons = {name: (S, S, draw()) for name, draw in square.items()}
    icons["fill-lines.png"] = fill_lines()
    icons["saa.png"] = supersmooth()
    for name, (w, h, pixels) in icons.items():
        write_png(os.path.join(ROOT, name), w, h, pixels)
        write_png(os.path.join(ROOT, "disabled", name), w, h, disabled(pixels))
        print("wrote", name)


if __name__ == "__main__":
    main()
