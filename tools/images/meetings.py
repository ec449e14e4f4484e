#!/usr/bin/env python3
"""Draws the pictures of the meetings list and the meeting form: the invite and delete
cells of the invitee grid, an invitee's delete badge, the cards' status marks and the
green button face.

    python3 tools/images/meetings.py [output folder]   (default: resources/images/meetings)
"""

import os
import sys

from controls1 import Canvas, rgb, write_png

RED = rgb(240, 72, 72)
GREY = rgb(193, 193, 193)
WHITE = rgb(255, 255, 255)
GREEN = rgb(43, 187, 106)
ORANGE = rgb(250, 129, 0)
BLUE = rgb(103, 185, 255)


def grid_cell(minus):
    c = Canvas(76, 76)
    c.ring(38, 38, 35, 2.5, GREY)
    c.segment(24, 38, 52, 38, 3, GREY)
    if not minus:
        c.segment(38, 24, 38, 52, 3, GREY)
    return c


def delete_badge(size):
    c = Canvas(size, size)
    half = size / 2.0
    c.circle(half, half, half, RED)
    d = size * 0.22
    c.segment(half - d, half - d, half + d, half + d, size * 0.09, WHITE)
    c.segment(half - d, half + d, half + d, half - d, size * 0.09, WHITE)
    return c


def calendar(colour):
    c = Canvas(48, 48)
    c.round_rect(6, 10, 36, 32, 5, colour)
    c.round_rect(10, 20, 28, 18, 2, WHITE)
    c.segment(16, 6, 16, 14, 3, colour)
    c.segment(32, 6, 32, 14, 3, colour)
    return c


def pinned():
    c = Canvas(48, 48)
    c.circle(24, 24, 20, BLUE)
    c.circle(24, 20, 7, WHITE)
    c.polygon([(18, 24), (30, 24), (24, 38)], WHITE)
    return c


def green_button():
    # A stretchable button face: 10-point caps around a small middle.
    c = Canvas(48, 48)
    c.round_rect(0, 0, 48, 48, 8, GREEN)
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "resources", "images", "meetings")
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out, exist_ok=True)
    pictures = {
        "btn_invite@2x": lambda: grid_cell(False),
        "btn_del@2x": lambda: grid_cell(True),
        "delete@3x": lambda: delete_badge(60),
        "calendar1@2x": lambda: calendar(GREEN),
        "calendar2@2x": lambda: calendar(ORANGE),
        "status_pinned@2x": pinned,
        "btn_green_all@2x": green_button,
    }
    for name, draw in pictures.items():
        write_png(os.path.join(out, name + ".png"), draw())
    print("wrote", len(pictures), "pictures to", out)


if __name__ == "__main__":
    main()
