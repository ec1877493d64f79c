#!/usr/bin/env python3
"""Draws the colour panel's icons and the image that follows a colour drag.

drag.png (24 x 24): three overlapping swatches. The panel's 16 x 16 buttons:
colour mode (a filled swatch), gradient mode (a ramp), add (+), remove (-),
rotate (an arrow round a circle) and flip (a mirrored pair); each also in a
grey disabled twin. Run from the repository root:

    python3 scripts/make_palette_icons.py

and commit the files it writes under src/brenvik/resources/icons/palette and
src/brenvik/resources/images.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_core_icons import disc, render, ring, segment, write_png  # noqa: E402

RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "brenvik", "resources")
ICONS = os.path.join(RES, "icons", "palette")
SIZE = 16


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def drag_image():
    return render(24, 24, [
        ((40, 40, 40, 255), box(2, 2, 14, 14)),
        ((220, 60, 50, 255), box(3, 3, 13, 13)),
        ((40, 40, 40, 255), box(6, 6, 18, 18)),
        ((60, 170, 70, 255), box(7, 7, 17, 17)),
        ((40, 40, 40, 255), box(10, 10, 22, 22)),
        ((60, 110, 220, 255), box(11, 11, 21, 21)),
    ])


def ramp_layers(grey):
    layers = [((60, 60, 60, 255), box(1, 4, 15, 12))]
    for i in range(12):
        t = i / 11.0
        if grey:
            c = (int(90 + 100 * t),) * 3
        else:
            c = (int(230 * (1 - t) + 40 * t), int(60 + 120 * math.sin(math.pi * t)), int(40 + 200 * t))
        layers.append((c + (255,), box(2 + i, 5, 3 + i, 11)))
    return layers


def icons(grey):
    ink = (150, 150, 150, 255) if grey else (50, 50, 55, 255)
    accent = (170, 170, 170, 255) if grey else (225, 120, 40, 255)
    return {
        "palette-color-2.png": [(ink, box(2, 2, 14, 14)), (accent, box(3, 3, 13, 13))],
        "palette-gradient.png": ramp_layers(grey),
        "add-2.png": [(ink, box(7, 2, 9, 14)), (ink, box(2, 7, 14, 9))],
        "remove-2.png": [(ink, box(2, 7, 14, 9))],
        "palette-repeat.png": [
            (ink, lambda x, y: abs(math.hypot(x - 8, y - 8) - 5) < 1.0 and not (x > 8 and y < 8)),
            (ink, segment(13, 3, 13, 8, 1.0)),
            (ink, segment(9, 8, 13, 8, 1.0)),
        ],
        "palette-symmetry-2.png": [
            (ink, box(7.5, 1, 8.5, 15)),
            (accent, lambda x, y: 2 <= x < 6.5 and abs(y - 8) < (x - 2) * 1.2 + 0.5),
            (accent, lambda x, y: 9.5 <= x < 14 and abs(y - 8) < (14 - x) * 1.2 + 0.5),
        ],
    }


def main():
    write_png(os.path.join(RES, "images", "drag.png"), 24, 24, drag_image())
    print("wrote images/drag.png")
    for grey, folder in ((False, ICONS), (True, os.path.join(ICONS, "disabled"))):
        for name, layers in icons(grey).items():
            write_png(os.path.join(folder, name), SIZE, SIZE, render(SIZE, SIZE, layers))
            print("wrote", os.path.relpath(os.path.join(folder, name), RES))


if __name__ == "__main__":
    main()
