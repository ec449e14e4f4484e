#!/usr/bin/env python3
"""Draws the pictures of the whiteboard's tool bar: the colour and weight choices of the pen
pop-ups (normal and pressed), the pencil and highlighter items in each of their colours, and
the eraser, undo, background and save items.

    python3 tools/images/whiteboard.py [output folder]   (default: resources/images/whiteboard)

Shapes come from controls1.py's canvas; pictures are made at scale 2 ("<name>@2x.png").
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from controls1 import Canvas, rgb, write_png  # noqa: E402

WHITE = rgb(255, 255, 255)
GREY = rgb(145, 145, 145)
LIGHT = rgb(200, 200, 200)
PRESSED = rgb(64, 185, 216)

COLOURS = {
    "black": rgb(0, 0, 0),
    "blue": rgb(0, 0, 255),
    "red": rgb(255, 0, 0),
    "yellow": rgb(255, 252, 0),
    "green": rgb(0, 249, 0),
    "lake": rgb(0, 253, 255),
    "pink": rgb(255, 172, 223),
}


def colour_choice(colour, pressed):
    """A colour disc, ringed in white when pressed: 32 x 32 points."""
    c = Canvas(64, 64)
    if pressed:
        c.ring(32, 32, 29, 4, PRESSED)
    c.circle(32, 32, 22, colour)
    c.ring(32, 32, 22, 2, GREY if not pressed else WHITE)
    return c


def weight_choice(weight, pressed):
    """A stroke as thick as the weight, on a round plate when pressed: 32 x 32 points."""
    c = Canvas(64, 64)
    if pressed:
        c.circle(32, 32, 29, rgb(97, 97, 97))
        c.ring(32, 32, 29, 3, PRESSED)
    c.segment(16, 32, 48, 32, 3 * weight, WHITE if pressed else LIGHT)
    return c


def pen(colour, broad):
    """A pen leaning to the right, its tip in the colour: 28 x 28 points."""
    c = Canvas(56, 56)
    body = [(16, 48), (8, 40), (38, 10), (46, 18)]
    c.polygon(body, WHITE)
    if broad:
        tip = [(8, 40), (16, 48), (10, 54), (2, 46)]
    else:
        tip = [(8, 40), (16, 48), (4, 52)]
    c.polygon(tip, colour)
    c.segment(38, 10, 46, 18, 3, colour)
    return c


def eraser():
    """A tilted eraser block: 28 x 28 points."""
    c = Canvas(56, 56)
    c.polygon([(6, 36), (28, 14), (48, 34), (26, 56)], WHITE)
    c.polygon([(6, 36), (16, 26), (36, 46), (26, 56)], rgb(255, 133, 150))
    c.segment(26, 52, 52, 52, 3, LIGHT)
    return c


def undo():
    """An arrow turning back to the left: 28 x 28 points."""
    c = Canvas(56, 56)
    c.arc(30, 32, 16, 5, math.pi, math.pi * 2.5, WHITE)
    c.polygon([(4, 20), (20, 8), (20, 32)], WHITE)
    return c


def background():
    """A framed landscape: 28 x 28 points."""
    c = Canvas(56, 56)
    c.round_rect_outline(6, 10, 44, 36, 4, 4, WHITE)
    c.polygon([(10, 42), (24, 24), (34, 36), (40, 30), (46, 42)], WHITE)
    c.circle(38, 20, 4, WHITE)
    return c


def save():
    """A tray with an arrow into it: 28 x 28 points."""
    c = Canvas(56, 56)
    c.segment(28, 6, 28, 34, 5, WHITE)
    c.polygon([(16, 26), (40, 26), (28, 40)], WHITE)
    c.polyline([(8, 34), (8, 48), (48, 48), (48, 34)], 5, WHITE)
    return c


def pictures():
    out = {}
    for name, colour in COLOURS.items():
        out["color_%s_default@2x.png" % name] = colour_choice(colour, False)
        out["color_%s_press@2x.png" % name] = colour_choice(colour, True)
    for weight in range(1, 5):
        out["default_0%d@2x.png" % weight] = weight_choice(weight, False)
        out["press_0%d@2x.png" % weight] = weight_choice(weight, True)
    for name in ("black", "blue", "red", "yellow"):
        out["icon_%s_default@2x.png" % name] = pen(COLOURS[name], False)
    out["icon_yellow_default0@2x.png"] = pen(COLOURS["yellow"], True)
    for name in ("green", "lake", "pink"):
        out["icon_%s_default@2x.png" % name] = pen(COLOURS[name], True)
    out["icon_eraser@2x.png"] = eraser()
    out["icon_undo@2x.png"] = undo()
    out["icon_background@2x.png"] = background()
    out["icon_save@2x.png"] = save()
    return out


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "..", "resources", "images", "whiteboard")
    os.makedirs(out, exist_ok=True)
    for name, canvas in pictures().items():
        write_png(os.path.join(out, name), canvas)


if __name__ == "__main__":
    main()
