#!/usr/bin/env python3
"""Draws the close button of the conference-control overlay.

    python3 tools/images/call4.py [output folder]   (default: resources/images/call)

Shapes come from controls1.py's canvas; pictures are made at scale 2 ("<name>@2x.png").
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from controls1 import Canvas, rgb, write_png  # noqa: E402

WHITE = rgb(255, 255, 255)


def close_button():
    """A white cross on a dark translucent disc with a thin white rim: 40 x 40 points."""
    c = Canvas(80, 80)
    c.circle(40, 40, 30, rgb(0, 0, 0, 0.6))
    c.ring(40, 40, 30, 2.5, rgb(255, 255, 255, 0.85))
    c.segment(29, 29, 51, 51, 5, WHITE)
    c.segment(51, 29, 29, 51, 5, WHITE)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "resources", "images", "call")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "btn_close@2x.png"), close_button())


if __name__ == "__main__":
    main()
