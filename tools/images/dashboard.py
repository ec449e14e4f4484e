#!/usr/bin/env python3
"""Draws the dashboard's tab pictures: meetings (a house), call history (a keypad),
contacts (two people) and me (one person), each 25 x 25 points in two forms: "normal",
grey outlines shown as drawn, and "pressed" (or "press"), filled shapes that the tab bar
tints with its colour.

Standard library only, with the drawing helpers of controls2.py; the files land in
resources/images/app/ at scale 2 (name@2x.png).

    python3 tools/images/dashboard.py
"""

import math
import os

import controls2
from controls2 import circle, union

# The drawing helpers of controls2.py, writing into resources/images/app/ instead.
controls2.OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "images", "app")
OUT = controls2.OUT
save = controls2.save


def polygon(points):
    """Signed distance to a closed polygon; negative inside."""
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(x - ax - vx * t, y - ay - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / (by - ay):
                inside = not inside
        return -best if inside else best

    return d


def outline(shape, width):
    return lambda x, y: abs(shape(x, y)) - width / 2


def capsule_top(cx, top, r, bottom):
    """Shoulders: a half disc of radius r whose flat side lies at `bottom`."""
    def d(x, y):
        disc = math.hypot(x - cx, y - bottom) - r
        return max(disc, y - bottom)

    return d


def person(cx, head_y, head_r, shoulder_r, bottom):
    return union(circle(cx, head_y, head_r), capsule_top(cx, bottom - shoulder_r, shoulder_r, bottom))


def main():
    os.makedirs(OUT, exist_ok=True)
    grey = (146, 146, 147, 1.0)
    solid = (0, 0, 0, 1.0)
    line = 1.6
    size = (25, 25)

    house = polygon([(12.5, 3.5), (22, 11.5), (19.5, 11.5), (19.5, 21.5), (5.5, 21.5), (5.5, 11.5), (3, 11.5)])
    door = polygon([(10.5, 21.5), (10.5, 15), (14.5, 15), (14.5, 21.5)])
    save("icon_home_normal", size, [(union(outline(house, line), outline(door, line)), grey)])
    save("icon_home_pressed", size, [(house, solid), (door, (255, 255, 255, 1.0))])

    keys = [circle(6.5 + 6 * c, 5 + 6 * r, 2.2) for r in range(3) for c in range(3)] + [circle(12.5, 23, 2.0)]
    save("icon_dial_normal", size, [(union(*[outline(k, 1.2) for k in keys]), grey)])
    save("icon_dial_press", size, [(union(*keys), solid)])

    back = person(16.5, 7.5, 3.6, 6.5, 20.5)
    front = person(9.5, 9.5, 4.0, 7.2, 22.5)
    save("icon_contacts_normal", size, [(union(outline(back, line), outline(front, line)), grey)])
    save("icon_contacts_pressed", size, [(back, (0, 0, 0, 0.55)), (front, solid)])

    me = person(12.5, 8, 4.5, 8.5, 22.5)
    save("icon_me_normal", size, [(outline(me, line), grey)])
    save("icon_me_pressed", size, [(me, solid)])


if __name__ == "__main__":
    main()
