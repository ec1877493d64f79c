#!/usr/bin/env python3
"""Draws the 24 x 24 command icons of the layers panel and their greyed
disabled forms, and the disabled form of the background strip's eye.

Every layer icon shows a small stack of sheets with a sign on it: plus (add),
plus on a blue sheet (add vector), two offset sheets (duplicate), two sheets
pressed into one (merge), the upper sheet sinking into the lower one (blend
to the layer below), minus (remove), a broom stroke (clean), an arrow out
(export) and an arrow in (import). Run from the repository root:

    python3 scripts/make_layers_panel_icons.py

and commit the files it writes under src/brenvik/resources/icons/final.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_core_icons import disc, eye, render, segment, write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "brenvik", "resources",
                    "icons", "final")
SIZE = 24

SHEET = (190, 190, 190, 255)
SHEET_EDGE = (90, 90, 90, 255)
VECTOR = (110, 160, 225, 255)
SIGN = (240, 190, 70, 255)
RED = (225, 95, 80, 255)


def sheet(x0, y0, x1, y1, skew=3.0):
    """A sheet seen from above at a slant: a parallelogram."""
    def inside(x, y):
        if not (y0 <= y < y1):
            return False
        shift = skew * (y1 - y) / (y1 - y0)
        return x0 + shift <= x < x1 + shift - skew
    return inside


def framed(x0, y0, x1, y1, fill):
    return [(SHEET_EDGE, sheet(x0, y0, x1, y1)), (fill, sheet(x0 + 1, y0 + 1, x1 - 1, y1 - 1))]


def plus(cx, cy, half, colour=SIGN):
    return [(colour, segment(cx - half, cy, cx + half, cy, 1.2)), (colour, segment(cx, cy - half, cx, cy + half, 1.2))]


def stack(fill=SHEET):
    return framed(2, 13, 20, 21, SHEET) + framed(2, 8, 20, 16, fill)


def arrow(x0, y0, x1, y1, colour=SIGN):
    dx, dy = x1 - x0, y1 - y0
    length = (dx * dx + dy * dy) ** 0.5
    ux, uy = dx / length, dy / length
    # Two barbs at the tip.
    bx, by = x1 - 3.5 * ux, y1 - 3.5 * uy
    return [(colour, segment(x0, y0, x1, y1, 1.1)),
            (colour, segment(x1, y1, bx - 2.5 * uy, by + 2.5 * ux, 1.1)),
            (colour, segment(x1, y1, bx + 2.5 * uy, by - 2.5 * ux, 1.1))]


def icons():
    return {
        "layer-add-2.png": stack() + plus(17, 6, 4),
        "layer-add-vector-3.png": stack(VECTOR) + plus(17, 6, 4),
        "layer-duplicate-4.png": framed(2, 12, 18, 21, SHEET) + framed(6, 3, 22, 12, SHEET),
        "layer-collapse-2.png": framed(2, 11, 20, 21, SHEET) + arrow(12, 1, 12, 9) ,
        "layer-collapse-3.png": framed(2, 12, 20, 21, SHEET) + framed(5, 6, 17, 14, (150, 150, 150, 170)),
        "layer-remove-2.png": stack() + [(RED, segment(13, 6, 21, 6, 1.3))],
        "layer-clean.png": framed(2, 12, 20, 21, SHEET) + [((150, 110, 70, 255), segment(18, 2, 11, 12, 1.1)),
                                                             (SIGN, disc(10, 13, 2.6))],
        "layer-bv2psd.png": stack() + arrow(12, 11, 21, 2),
        "layer-import.png": stack() + arrow(21, 1, 13, 9),
    }


def grey(pixels):
    """The disabled form: grey, faded."""
    out = []
    for row in pixels:
        new_row = []
        for r, g, b, a in row:
            v = round(0.3 * r + 0.59 * g + 0.11 * b)
            v = 120 + (v - 120) // 3
            new_row.append((v, v, v, a * 45 // 100))
        out.append(new_row)
    return out


def main():
    for name, layers in icons().items():
        pixels = render(SIZE, SIZE, layers)
        write_png(os.path.join(ROOT, name), SIZE, SIZE, pixels)
        print("wrote", name)
        # The import button has no disabled form.
        if name != "layer-import.png":
            write_png(os.path.join(ROOT, "disabled", name), SIZE, SIZE, grey(pixels))
            print("wrote disabled/" + name)
    w, h, pixels = eye((200, 200, 200, 255), False)
    write_png(os.path.join(ROOT, "disabled", "eye-invisible.png"), w, h, grey(pixels))
    print("wrote disabled/eye-invisible.png")


if __name__ == "__main__":
    main()
