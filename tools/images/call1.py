#!/usr/bin/env python3
"""Draws the pictures of the call screens: the wallpaper, the default avatar, the progress
bar, the answer and hang-up buttons, the mute, loudspeaker and camera icons and the signal
bars.

    python3 tools/images/call1.py [output folder]   (default: resources/images/call)

Shapes come from controls1.py's canvas. Pictures are made at scale 2 ("<name>@2x.png"),
except the progress bar, which the screens read as data by its plain name
("240x60_bar.png", 480 x 120 pixels, read at scale 2). The picture sent in place of the
camera is kept as a JPEG: "mute_video_bg.png" is written here and re-encoded once with
libjpeg (quality 90) as "mute_video_bg.jpg"; the PNG is not kept.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from controls1 import Canvas, rgb, write_png  # noqa: E402

WHITE = rgb(255, 255, 255)
RED = rgb(232, 64, 64)
GREEN = rgb(52, 186, 96)
BLUE = rgb(64, 185, 216)


def wallpaper():
    """A night-blue gradient with two soft light discs; 375 x 667 points."""
    w, h = 750, 1334
    c = Canvas(w, h)
    top = (18, 32, 58)
    bottom = (8, 12, 24)
    for y in range(h):
        t = y / (h - 1)
        col = [(top[i] + (bottom[i] - top[i]) * t) / 255.0 for i in range(3)] + [1.0]
        for x in range(w):
            c.px[y * w + x] = list(col)
    for cx, cy, r, a in ((150, 300, 260, 0.10), (620, 1000, 320, 0.07)):
        for y in range(max(0, cy - r), min(h, cy + r)):
            for x in range(max(0, cx - r), min(w, cx + r)):
                d = math.hypot(x - cx, y - cy) / r
                if d < 1:
                    k = a * (1 - d) ** 2
                    p = c.px[y * w + x]
                    for i, v in enumerate((0.35, 0.65, 0.85)):
                        p[i] = p[i] * (1 - k) + v * k
    return c


def default_avatar():
    c = Canvas(200, 200, rgb(196, 204, 214))
    c.circle(100, 78, 38, WHITE)
    c.round_rect(40, 128, 120, 100, 50, WHITE)
    return c


def bar():
    """Five dots of growing strength on a clear ground."""
    c = Canvas(480, 120)
    for i in range(5):
        a = 0.35 + 0.65 * i / 4
        c.circle(80 + i * 80, 60, 14, rgb(64, 185, 216, a))
    return c


def round_button(color, glyph):
    c = Canvas(140, 140)
    c.circle(70, 70, 68, color)
    glyph(c)
    return c


def handset(c, angle):
    """A telephone handset turned by the angle (degrees) around the centre."""
    a = math.radians(angle)
    ca, sa = math.cos(a), math.sin(a)

    def rot(x, y):
        x -= 70
        y -= 70
        return (70 + x * ca - y * sa, 70 + x * sa + y * ca)

    c.polyline([rot(38, 78), rot(48, 64), rot(92, 64), rot(102, 78)], 12, WHITE)
    p1, p2 = rot(38, 82), rot(102, 82)
    c.circle(p1[0], p1[1], 9, WHITE)
    c.circle(p2[0], p2[1], 9, WHITE)


def camera_glyph(c, color=WHITE):
    c.round_rect(30, 50, 58, 40, 8, color)
    c.polygon([(92, 70), (112, 54), (112, 86)], color)


def mic_glyph(c, color, crossed):
    c.round_rect(58, 32, 24, 46, 12, color)
    c.arc(70, 62, 26, 5, 0, math.pi, color)
    c.segment(70, 88, 70, 104, 5, color)
    c.segment(56, 106, 84, 106, 5, color)
    if crossed:
        c.segment(38, 34, 102, 106, 6, color)


def icon(draw):
    c = Canvas(100, 100)
    draw(c)
    return c


def small_mic(crossed):
    def draw(c):
        c.round_rect(40, 18, 20, 38, 10, WHITE)
        c.arc(50, 42, 22, 4, 0, math.pi, WHITE)
        c.segment(50, 64, 50, 78, 4, WHITE)
        c.segment(38, 80, 62, 80, 4, WHITE)
        if crossed:
            c.segment(24, 20, 76, 84, 5, RED)
    return draw


def speaker(c):
    c.polygon([(22, 40), (38, 40), (58, 22), (58, 78), (38, 60), (22, 60)], WHITE)
    c.arc(58, 50, 16, 4, -0.9, 0.9, WHITE)
    c.arc(58, 50, 28, 4, -0.9, 0.9, WHITE)


def local_video(c):
    c.round_rect(16, 30, 48, 40, 8, WHITE)
    c.polygon([(68, 50), (86, 34), (86, 66)], WHITE)


def signal(level):
    def draw(c):
        for i in range(5):
            h = 14 + i * 14
            color = WHITE if i < level else rgb(255, 255, 255, 0.3)
            c.round_rect(14 + i * 16, 86 - h, 10, h, 3, color)
    return draw


def mute_video_bg():
    """The picture sent in place of the camera: a dark card with a crossed camera; 320 x 180."""
    w, h = 640, 360
    c = Canvas(w, h, rgb(28, 32, 40))
    c.round_rect(250, 140, 110, 80, 14, rgb(120, 128, 140))
    c.polygon([(368, 180), (404, 150), (404, 210)], rgb(120, 128, 140))
    c.segment(240, 120, 420, 240, 10, rgb(232, 64, 64))
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "resources", "images", "call")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "wallpaper@2x.png": wallpaper(),
        # Also handed to the engine by its file name, so it has no scale suffix.
        "img_default.png": default_avatar(),
        "240x60_bar.png": bar(),
        "icon_call_hangup@2x.png": round_button(RED, lambda c: handset(c, 180)),
        "icon_call_answer_audio@2x.png": round_button(GREEN, lambda c: handset(c, 0)),
        "icon_call_answer_video@2x.png": round_button(GREEN, camera_glyph),
        "icon_mute_on@2x.png": icon(small_mic(False)),
        "icon_mute_off@2x.png": icon(small_mic(True)),
        "icon_handsfree_on@2x.png": icon(speaker),
        "icon_local_video@2x.png": icon(local_video),
        # Re-encoded as "mute_video_bg.jpg" (the engine takes a JPEG), see the note above.
        "mute_video_bg.png": mute_video_bg(),
    }
    for level in range(6):
        pictures["image_signal%d@2x.png" % level] = icon(signal(level))
    for name, canvas in pictures.items():
        write_png(os.path.join(out, name), canvas)
        print(name)


if __name__ == "__main__":
    main()
