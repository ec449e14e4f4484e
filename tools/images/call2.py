#!/usr/bin/env python3
"""Draws the pictures of the video call screen's panes: the pane's minimise button and the
participants picture on the restore button of a hidden far-end pane.

    python3 tools/images/call2.py [output folder]   (default: resources/images/call)

Shapes come from controls1.py's canvas; pictures are made at scale 2 ("<name>@2x.png").
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from controls1 import Canvas, rgb, write_png  # noqa: E402

WHITE = rgb(255, 255, 255)


def mini_button():
    """A dark disc with a white bar: 30 x 30 points."""
    c = Canvas(60, 60)
    c.circle(30, 30, 30, rgb(0, 0, 0, 0.55))
    c.round_rect(16, 27, 28, 6, 3, WHITE)
    return c


def group():
    """Two white head-and-shoulder figures on a blue-grey disc: 60 x 60 points."""
    c = Canvas(120, 120)
    c.circle(60, 60, 60, rgb(58, 74, 96))
    for cx, scale in ((44, 0.8), (72, 1.0)):
        c.circle(cx, 48 - 4 * scale, 13 * scale, WHITE)
        c.round_rect(cx - 22 * scale, 66, 44 * scale, 30 * scale, 14 * scale, WHITE)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "resources", "images", "call")
    os.makedirs(out, exist_ok=True)
    for name, canvas in {"btn_mini_video@2x.png": mini_button(), "icon_group@2x.png": group()}.items():
        write_png(os.path.join(out, name), canvas)


if __name__ == "__main__":
    main()
