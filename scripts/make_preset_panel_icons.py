#!/usr/bin/env python3
"""Draws the three button icons of the brush presets panel, 32 x 32, each in
a normal and a greyed (disabled) look, and the three feedback-type icons of
the feedback form.

Share: an arrow rising out of a tray. Add: a plus. Remove: a minus. Bravo: a
star. Idea: a bulb. Bug: a beetle. Run from the repository root:

    python3 scripts/make_preset_panel_icons.py

and commit the files it writes under src/brenvik/resources/icons/presets and
src/brenvik/resources/icons/feedback.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_core_icons import disc, render, segment, write_png  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "brenvik", "resources",
                    "icons", "presets")
SIZE = 32
NORMAL = (225, 225, 225, 255)
DISABLED = (110, 110, 110, 255)


def upload(colour):
    return render(SIZE, SIZE, [
        (colour, segment(16, 21, 16, 6, 1.8)),
        (colour, segment(16, 5, 9.5, 11.5, 1.8)),
        (colour, segment(16, 5, 22.5, 11.5, 1.8)),
        (colour, segment(6, 20, 6, 26, 1.6)),
        (colour, segment(6, 26, 26, 26, 1.6)),
        (colour, segment(26, 26, 26, 20, 1.6)),
    ])


def add(colour):
    return render(SIZE, SIZE, [
        (colour, segment(16, 7, 16, 25, 2.2)),
        (colour, segment(7, 16, 25, 16, 2.2)),
    ])


def remove(colour):
    return render(SIZE, SIZE, [
        (colour, segment(7, 16, 25, 16, 2.2)),
    ])


def star(x, y):
    import math
    dx, dy = x - 16, y - 17
    r = math.hypot(dx, dy)
    angle = math.atan2(dy, dx) + math.pi / 2
    # Five points: the radius swings between 6 and 13 around the centre.
    reach = 6 + 7 * abs(math.cos(2.5 * angle)) ** 3
    return r < reach


def bravo():
    return render(SIZE, SIZE, [((240, 200, 60, 255), star)])


def idea():
    return render(SIZE, SIZE, [
        ((250, 220, 90, 255), disc(16, 13, 8.5)),
        ((250, 220, 90, 255), segment(16, 16, 16, 22, 4.0)),
        ((150, 150, 150, 255), segment(12.5, 24, 19.5, 24, 1.4)),
        ((150, 150, 150, 255), segment(13.5, 27, 18.5, 27, 1.4)),
    ])


def bug():
    legs = []
    for y in (12, 17, 22):
        legs.append(((60, 60, 60, 255), segment(6, y - 2, 26, y + 2, 1.0)))
        legs.append(((60, 60, 60, 255), segment(6, y + 2, 26, y - 2, 1.0)))
    return render(SIZE, SIZE, legs + [
        ((200, 60, 50, 255), disc(16, 18, 7.5)),
        ((60, 60, 60, 255), disc(16, 9, 3.5)),
        ((60, 60, 60, 255), segment(16, 11, 16, 25.5, 0.7)),
    ])


def main():
    for name, pixels in (("feedback_thumb.png", bravo()), ("feedback_idea.png", idea()),
                         ("feedback_bug.png", bug())):
        write_png(os.path.join(ROOT, "..", "feedback", name), SIZE, SIZE, pixels)
        print("wrote", name)
    for name, draw in (("upload.png", upload), ("add-2.png", add), ("remove-2.png", remove)):
        write_png(os.path.join(ROOT, name), SIZE, SIZE, draw(NORMAL))
        write_png(os.path.join(ROOT, "disabled", name), SIZE, SIZE, draw(DISABLED))
        print("wrote", name)


if __name__ == "__main__":
    main()
