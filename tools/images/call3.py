#!/usr/bin/env python3
"""Draws the pictures of the multi-window call screen: the restore mark on a hidden
picture's button, the participants button, and the control centre's meeting-control,
stopped-camera, switch-camera and hang-up buttons.

    python3 tools/images/call3.py [output folder]   (default: resources/images/call)

Shapes come from controls1.py's canvas and call1.py's glyphs; pictures are made at scale 2
("<name>@2x.png").
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from controls1 import Canvas, rgb, write_png  # noqa: E402
from call1 import RED, WHITE, handset, icon, local_video  # noqa: E402

DISC = rgb(0, 0, 0, 0.45)


def max_button():
    """A dark disc with four outward corners: 30 x 30 points."""
    c = Canvas(60, 60)
    c.circle(30, 30, 30, rgb(0, 0, 0, 0.55))
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        x, y = 30 + 14 * sx, 30 + 14 * sy
        c.segment(x, y, x - 9 * sx, y, 4, WHITE)
        c.segment(x, y, x, y - 9 * sy, 4, WHITE)
    return c


def participants():
    """Two figures above the count, on a dark disc: 55 x 55 points."""
    c = Canvas(110, 110)
    c.circle(55, 55, 52, DISC)
    for cx, scale in ((42, 0.8), (66, 1.0)):
        c.circle(cx, 34 - 3 * scale, 11 * scale, WHITE)
        c.round_rect(cx - 18 * scale, 48, 36 * scale, 22 * scale, 10 * scale, WHITE)
    return c


def control_disc(glyph, color=DISC):
    """A 75 x 75 point button: a disc and a white glyph."""
    c = Canvas(150, 150)
    c.circle(75, 75, 72, color)
    glyph(c)
    return c


def sliders(c):
    for i, knob in enumerate((0.3, 0.7, 0.45)):
        y = 50 + i * 25
        c.segment(42, y, 108, y, 5, WHITE)
        c.circle(42 + 66 * knob, y, 9, WHITE)


def camera(c, crossed=False, arrows=False):
    c.round_rect(38, 52, 56, 44, 9, WHITE)
    c.polygon([(98, 74), (116, 58), (116, 90)], WHITE)
    if arrows:
        c.arc(66, 74, 14, 4, 0.3, math.pi - 0.3, rgb(60, 60, 60))
        c.arc(66, 74, 14, 4, math.pi + 0.3, 2 * math.pi - 0.3, rgb(60, 60, 60))
    if crossed:
        c.segment(34, 40, 118, 112, 7, RED)


def local_mute(c):
    local_video(c)
    c.segment(18, 22, 86, 80, 5, RED)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "resources", "images", "call")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "btn_max_video@2x.png": max_button(),
        "icon_video_participants@2x.png": participants(),
        "icon_meetingcontrol@2x.png": control_disc(sliders),
        "icon_camera@2x.png": control_disc(lambda c: camera(c, arrows=True)),
        "icon_local_mute@2x.png": icon(local_mute),
        "btn_reject@2x.png": control_disc(lambda c: handset_big(c), RED),
    }
    for name, canvas in pictures.items():
        write_png(os.path.join(out, name), canvas)
        print(name)


def handset_big(c):
    """call1's handset, drawn for a 150-pixel canvas."""
    small = Canvas(140, 140)
    handset(small, 180)
    for y in range(140):
        for x in range(140):
            p = small.px[y * 140 + x]
            if p[3] > 0:
                q = c.px[(y + 5) * 150 + x + 5]
                a = p[3]
                for i in range(3):
                    q[i] = q[i] * (1 - a) + p[i] * a
    return c


if __name__ == "__main__":
    main()
