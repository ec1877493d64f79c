#!/usr/bin/env python3
"""Draws the three 64 x 64 page icons of the preferences dialog.

Safe boundary: a canvas whose grey border band frames the safe area. Tablet:
a pad with its active area and a pen on it. Hand tracker: a sensor bar with
the field it sees rising above it. Run from the repository root:

    python3 scripts/make_preference_icons.py

and commit the files it writes under src/brenvik/resources/icons/preferences.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_core_icons import disc, render, ring, segment, write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "brenvik", "resources",
                    "icons", "preferences")
SIZE = 64


def box(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if radius <= 0:
            return x0 <= x < x1 and y0 <= y < y1
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 < radius * radius
    return inside


def arc(cx, cy, radius, half_width, start_deg, end_deg):
    def inside(x, y):
        angle = math.degrees(math.atan2(cy - y, x - cx))
        return start_deg <= angle <= end_deg and abs(math.hypot(x - cx, y - cy) - radius) < half_width
    return inside


def dashed(inside_edge, period, on):
    """The edge drawn only where (x + y) falls in the 'on' part of the period."""
    return lambda x, y: inside_edge(x, y) and (x + y) % period < on


def safe_boundary():
    return render(SIZE, SIZE, [
        ((70, 70, 70, 255), box(6, 10, 58, 54, 3)),
        ((120, 120, 120, 255), box(8, 12, 56, 52, 2)),
        ((236, 180, 70, 255), box(15, 19, 49, 45)),
        ((250, 250, 250, 255), dashed(ring(box(14, 18, 50, 46), box(15.5, 19.5, 48.5, 44.5)), 6, 3.5)),
    ])


def tablet():
    return render(SIZE, SIZE, [
        ((45, 45, 50, 255), box(4, 14, 60, 54, 6)),
        ((80, 80, 90, 255), box(14, 20, 54, 48, 2)),
        ((30, 30, 30, 255), segment(22, 44, 50, 8, 3.2)),
        ((200, 200, 205, 255), segment(24, 41, 48, 10, 1.6)),
        ((236, 180, 70, 255), disc(21, 45.5, 2.0)),
    ])


def hand_tracker():
    layers = []
    for radius, alpha in ((14, 255), (22, 190), (30, 120)):
        layers.append(((90, 170, 240, alpha), arc(32, 46, radius, 1.8, 30, 150)))
    layers += [
        ((45, 45, 50, 255), box(10, 46, 54, 56, 4)),
        ((110, 200, 120, 255), disc(32, 51, 2.0)),
    ]
    return render(SIZE, SIZE, layers)


def main():
    icons = {
        "safe_boundary.png": safe_boundary(),
        "wacom_tablet.png": tablet(),
        "leap_motion.png": hand_tracker(),
    }
    for name, pixels in icons.items():
        write_png(os.path.join(ROOT, name), SIZE, SIZE, pixels)
        print("wrote", name)


if __name__ == "__main__":
    main()
