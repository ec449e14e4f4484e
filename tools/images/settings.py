#!/usr/bin/env python3
"""Draws the pictures of the "me" area: the application icon of the invitation message and
the about screen, the WeChat share buttons, the icons of the "me" tab's rows and the edit
button of its header.

    python3 tools/images/settings.py [output folder]   (default: resources/images/settings)

Uses the canvas of controls1.py.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from controls1 import Canvas, rgb, write_png  # noqa: E402

RED = rgb(240, 72, 72)
WHITE = rgb(255, 255, 255)


def app_icon(size):
    c = Canvas(size, size)
    c.round_rect(0, 0, size, size, size * 0.22, RED)
    # A camera body and its lens: the client's mark.
    u = size / 100.0
    c.round_rect(18 * u, 32 * u, 46 * u, 36 * u, 7 * u, WHITE)
    c.polygon([(66 * u, 44 * u), (84 * u, 34 * u), (84 * u, 66 * u), (66 * u, 56 * u)], WHITE)
    c.circle(41 * u, 50 * u, 9 * u, RED)
    return c


def share_button(draw_mark):
    size = 120
    c = Canvas(size, size)
    c.circle(size / 2, size / 2, size / 2 - 2, rgb(26, 173, 25))
    draw_mark(c, size)
    return c


def chat_mark(c, size):
    c.circle(size * 0.42, size * 0.45, size * 0.2, WHITE)
    c.circle(size * 0.60, size * 0.58, size * 0.16, WHITE)
    c.circle(size * 0.36, size * 0.42, size * 0.03, rgb(26, 173, 25))
    c.circle(size * 0.48, size * 0.42, size * 0.03, rgb(26, 173, 25))


def timeline_mark(c, size):
    c.ring(size / 2, size / 2, size * 0.26, size * 0.07, WHITE)
    c.circle(size / 2, size / 2, size * 0.08, WHITE)


# The rows' icons: 24 points, drawn at scale 2 in the accent red on the white rows.
ICON = 48


def gear():
    c = Canvas(ICON, ICON)
    m = ICON / 2.0

    def inside(x, y):
        d = math.hypot(x - m, y - m)
        if d < 6.5:
            return False  # the axle's hole
        if d <= 15.5:
            return True
        # Eight teeth, each about 30 degrees wide at the rim.
        a = (math.atan2(y - m, x - m) + math.pi / 8) % (math.pi / 4)
        return d <= 21.5 and abs(a - math.pi / 8) <= 0.27

    c.paint(inside, (0, 0, ICON, ICON), RED)
    return c


def padlock():
    c = Canvas(ICON, ICON)
    c.arc(24, 18, 9, 4, math.pi, 2 * math.pi, RED)
    c.segment(15, 18, 15, 23, 4, RED)
    c.segment(33, 18, 33, 23, 4, RED)

    def body(x, y):
        if not (9 <= x <= 39 and 22 <= y <= 44):
            return False
        qx = min(max(x, 13), 35)
        qy = min(max(y, 26), 40)
        if (x - qx) ** 2 + (y - qy) ** 2 > 16:
            return False
        keyhole = (x - 24) ** 2 + (y - 31) ** 2 <= 10 or (22.5 <= x <= 25.5 and 31 <= y <= 38)
        return not keyhole

    c.paint(body, (8, 21, 40, 45), RED)
    return c


def invite():
    c = Canvas(ICON, ICON)
    c.circle(19, 15, 8, RED)

    def shoulders(x, y):
        # The upper half of an ellipse under the head.
        return y <= 43 and ((x - 19) / 15.0) ** 2 + ((y - 43) / 16.0) ** 2 <= 1

    c.paint(shoulders, (3, 26, 35, 44), RED)
    c.segment(40, 20, 40, 34, 3.5, RED)
    c.segment(33, 27, 47, 27, 3.5, RED)
    return c


def info():
    c = Canvas(ICON, ICON)
    c.ring(24, 24, 19, 3.5, RED)
    c.circle(24, 14.5, 2.8, RED)
    c.segment(24, 21, 24, 34, 4.5, RED)
    return c


def pencil():
    # The header's edit button: white on the dark header, 22 points.
    size = 44
    c = Canvas(size, size)
    # The pencil lies from the top right to the bottom left.
    ux, uy = -math.sqrt(0.5), math.sqrt(0.5)  # along the pencil, towards the tip
    vx, vy = uy, -ux  # across it
    hx, hy = 33, 11  # the middle of its end

    def at(t, s):
        return (hx + ux * t + vx * s, hy + uy * t + vy * s)

    c.polygon([at(0, -4), at(0, 4), at(22, 4), at(22, -4)], WHITE)
    c.polygon([at(24, -4), at(24, 4), at(31, 0)], WHITE)
    c.segment(8, 38, 36, 38, 2.5, WHITE)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "resources", "images", "settings")
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "Icon-167.png"), app_icon(167))
    write_png(os.path.join(out, "about_logo@2x.png"), app_icon(140))
    write_png(os.path.join(out, "share_wechat@2x.png"), share_button(chat_mark))
    write_png(os.path.join(out, "share_timeline@2x.png"), share_button(timeline_mark))
    write_png(os.path.join(out, "icon_setting@2x.png"), gear())
    write_png(os.path.join(out, "icon_pass@2x.png"), padlock())
    write_png(os.path.join(out, "icon_invite@2x.png"), invite())
    write_png(os.path.join(out, "icon_version@2x.png"), info())
    write_png(os.path.join(out, "icon_edit@2x.png"), pencil())
    print("wrote 9 pictures to", out)


if __name__ == "__main__":
    main()
