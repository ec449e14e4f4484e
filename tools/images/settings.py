#!/usr/bin/env python3
"""Draws the pictures of the "me" area: the application icon of the invitation message and
the about screen, and the WeChat share buttons.

    python3 tools/images/settings.py [output folder]   (default: resources/images/settings)

Uses the canvas of controls1.py.
"""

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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "resources", "images", "settings")
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "Icon-167.png"), app_icon(167))
    write_png(os.path.join(out, "about_logo@2x.png"), app_icon(140))
    write_png(os.path.join(out, "share_wechat@2x.png"), share_button(chat_mark))
    write_png(os.path.join(out, "share_timeline@2x.png"), share_button(timeline_mark))
    print("wrote 4 pictures to", out)


if __name__ == "__main__":
    main()
