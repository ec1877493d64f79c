#!/usr/bin/env python3
"""Draws the three button icons of the brush presets panel, 32 x 32, each in
a normal and a greyed (disabled) look, and the three feedback-type icons of
the feedback form, and its busy animation (an animated GIF).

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


def write_gif(path, size, frames, delay_cs):
    """An animated GIF of straight-alpha frames: every pixel either fully
    covered (its colour on a 16-level grey ramp) or transparent (index 0).
    The image data is written as 8-bit codes, with a clear code every 254
    codes so the code width never grows: simple, and small enough here."""
    import struct as st
    palette = bytearray(b"\x00\x00\x00")
    for level in range(1, 256):
        palette += bytes((level, level, level))
    out = bytearray(b"GIF89a") + st.pack("<HHBBB", size, size, 0xF7, 0, 0) + palette
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for pixels in frames:
        out += b"\x21\xF9\x04" + st.pack("<BHBB", 0x09, delay_cs, 0, 0)
        out += b"\x2C" + st.pack("<HHHHB", 0, 0, size, size, 0)
        out.append(8)  # minimum code size
        codes = []
        run = 0
        for row in pixels:
            for r, g, b, a in row:
                if run == 0:
                    codes.append(256)  # clear
                codes.append(0 if a < 128 else max(1, (r + g + b) // 3))
                run = (run + 1) % 254
        codes.append(257)  # end
        data = bytearray()
        acc = bits = 0
        for code in codes:
            acc |= code << bits
            bits += 9
            while bits >= 8:
                data.append(acc & 0xFF)
                acc >>= 8
                bits -= 8
        if bits:
            data.append(acc & 0xFF)
        for i in range(0, len(data), 255):
            chunk = data[i:i + 255]
            out.append(len(chunk))
            out += chunk
        out.append(0)
    out.append(0x3B)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)


def loading_frames():
    """Eight dots on a ring; the bright one goes round."""
    import math
    frames = []
    for step in range(8):
        layers = []
        for i in range(8):
            angle = 2 * math.pi * i / 8
            level = 230 - 22 * ((step - i) % 8)
            layers.append(((level, level, level, 255), disc(16 + 10 * math.cos(angle), 16 + 10 * math.sin(angle), 2.6)))
        frames.append(render(SIZE, SIZE, layers))
    return frames


def main():
    write_gif(os.path.join(ROOT, "..", "feedback", "loading.gif"), SIZE, loading_frames(), 10)
    print("wrote loading.gif")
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
