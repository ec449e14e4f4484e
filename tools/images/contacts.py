#!/usr/bin/env python3
"""Draws the pictures of the contact list and the pickers: row marks, menu icons, the
placeholder avatar, the arrow, the search icon, the panel background and the "more" badge.

    python3 tools/images/contacts.py [output folder]   (default: resources/images/contacts)

Pictures are made at scale 2 ("<name>@2x.png"); "img_default@2x" is looked up by that
name as well as by "img_default".
"""

import os
import sys

from controls1 import Canvas, rgb, write_png

RED = rgb(240, 72, 72)
GREY = rgb(193, 193, 193)
DARK = rgb(49, 49, 49)
WHITE = rgb(255, 255, 255)


def mark(fill, check):
    c = Canvas(44, 44)
    if fill is None:
        c.ring(22, 22, 19, 2.5, GREY)
    else:
        c.circle(22, 22, 21, fill)
    if check:
        c.polyline([(12, 23), (19, 30), (32, 15)], 4, WHITE)
    return c


def avatar():
    c = Canvas(76, 76)
    c.circle(38, 38, 38, rgb(210, 214, 220))
    c.circle(38, 29, 13, WHITE)
    c.paint(lambda x, y: (x - 38) ** 2 / 24.0 ** 2 + (y - 66) ** 2 / 20.0 ** 2 <= 1 and y <= 76,
            (14, 46, 62, 76), WHITE)
    return c


def groups_icon():
    c = Canvas(76, 76)
    c.circle(38, 38, 38, rgb(88, 160, 230))
    for cx, r in ((27, 8), (49, 8)):
        c.circle(cx, 30, r, WHITE)
        c.round_rect(cx - 12, 42, 24, 16, 8, WHITE)
    return c


def add_contacts_icon():
    c = Canvas(76, 76)
    c.circle(38, 38, 38, RED)
    c.circle(32, 29, 10, WHITE)
    c.round_rect(18, 42, 28, 16, 8, WHITE)
    c.segment(54, 30, 54, 48, 4, WHITE)
    c.segment(45, 39, 63, 39, 4, WHITE)
    return c


def arrow():
    c = Canvas(16, 26)
    c.polyline([(3, 3), (12, 13), (3, 23)], 3, GREY)
    return c


def search_icon():
    c = Canvas(20, 20)
    c.ring(8, 8, 6, 2.2, DARK)
    c.segment(12.5, 12.5, 18, 18, 2.6, DARK)
    return c


def panel_background():
    c = Canvas(20, 20, rgb(250, 250, 250))
    c.segment(0, 0.5, 20, 0.5, 1, rgb(220, 220, 220))
    return c


def more_badge():
    c = Canvas(64, 64)
    c.circle(32, 32, 31, rgb(238, 238, 238))
    return c


def separator():
    return Canvas(2, 2, rgb(241, 241, 241))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "resources", "images", "contacts")
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out, exist_ok=True)
    pictures = {
        "CellNotSelected": lambda: mark(None, False),
        "CellBlueSelected": lambda: mark(RED, True),
        "CellGraySelected": lambda: mark(GREY, True),
        "img_default": avatar,
        "img_groups": groups_icon,
        "img_add_contacts": add_contacts_icon,
        "icon_arrow": arrow,
        "SearchIcon": search_icon,
        "MultiSelectedPanelBkg": panel_background,
        "btn_more_conf": more_badge,
        "separator": separator,
    }
    for name, draw in pictures.items():
        write_png(os.path.join(out, name + "@2x.png"), draw())
    print("wrote", len(pictures), "pictures to", out)


if __name__ == "__main__":
    main()
