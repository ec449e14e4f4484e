#!/usr/bin/env python3
"""Draws the call-history pictures: the direction icons of a history row (16 x 16 points:
incoming, missed incoming in red, outgoing), the grey icons of the action row and the call
rows (24 x 24: audio, video, details, delete), the call detail's round delete button
(50 x 50; its call buttons are the shared controls' pictures) and the add-contact mark.

Standard library only, with the shapes of dashboard.py; the files land in
resources/images/meetings/ at scale 2 (name@2x.png).

    python3 tools/images/history.py
"""

import os

import dashboard as d

d.OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "images", "meetings")

GREY = (146, 146, 147, 1.0)
GREEN = (64, 170, 90, 1.0)
RED = (240, 72, 72, 1.0)
BLUE = (40, 120, 220, 1.0)
WHITE = (255, 255, 255, 1.0)


def arrow(tail, head, width):
    """A line from tail to head with a two-stroke point at the head."""
    (tx, ty), (hx, hy) = tail, head
    vx, vy = tx - hx, ty - hy
    # The point's strokes: the shaft turned 45 degrees each way, 40% of its length.
    px, py = vx * 0.4, vy * 0.4
    left = (hx + (px - py) * 0.7071, hy + (px + py) * 0.7071)
    right = (hx + (px + py) * 0.7071, hy + (py - px) * 0.7071)
    return d.union(d.segment(tx, ty, hx, hy, width), d.segment(hx, hy, *left, width), d.segment(hx, hy, *right, width))


def handset(cx, cy, s):
    """A telephone handset: two ear pieces joined by a bent grip."""
    return d.union(
        d.segment(cx - 4 * s, cy - 4 * s, cx + 4 * s, cy + 4 * s, 2.4 * s),
        d.circle(cx - 4.2 * s, cy - 3.2 * s, 2.0 * s),
        d.circle(cx + 3.2 * s, cy + 4.2 * s, 2.0 * s),
    )


def camera(cx, cy, s):
    body = d.polygon([(cx - 7 * s, cy - 4 * s), (cx + 2 * s, cy - 4 * s), (cx + 2 * s, cy + 4 * s), (cx - 7 * s, cy + 4 * s)])
    lens = d.polygon([(cx + 2.5 * s, cy - 0.8 * s), (cx + 7 * s, cy - 3.5 * s), (cx + 7 * s, cy + 3.5 * s), (cx + 2.5 * s, cy + 0.8 * s)])
    return d.union(body, lens)


def bin_(cx, cy, s):
    can = d.polygon([(cx - 4.5 * s, cy - 3 * s), (cx + 4.5 * s, cy - 3 * s), (cx + 3.5 * s, cy + 7 * s), (cx - 3.5 * s, cy + 7 * s)])
    lid = d.segment(cx - 6 * s, cy - 5 * s, cx + 6 * s, cy - 5 * s, 1.4 * s)
    knob = d.segment(cx - 1.5 * s, cy - 6.5 * s, cx + 1.5 * s, cy - 6.5 * s, 1.4 * s)
    return d.union(can, lid, knob)


def info(cx, cy, s):
    return d.union(d.outline(d.circle(cx, cy, 8 * s), 1.6 * s), d.circle(cx, cy - 3.6 * s, 1.1 * s),
                   d.segment(cx, cy - 1 * s, cx, cy + 4.5 * s, 1.8 * s))


def main():
    os.makedirs(d.OUT, exist_ok=True)
    small = (16, 16)
    d.save("call_incoming_new", small, [(arrow((13, 3), (4, 12), 1.8), GREEN)])
    d.save("call_incoming_miss", small, [(arrow((13, 3), (4, 12), 1.8), RED)])
    d.save("call_outgoing_new", small, [(arrow((3, 13), (12, 4), 1.8), BLUE)])

    icon = (24, 24)
    d.save("icon_call_audio_gray", icon, [(handset(12, 12, 1.2), GREY)])
    d.save("icon_call_video_gray", icon, [(camera(12, 12, 1.3), GREY)])
    d.save("icon_call_detail_gray", icon, [(info(12, 12, 1.2), GREY)])
    d.save("icon_call_delete_gray", icon, [(bin_(12, 12, 1.3), GREY)])

    big = (50, 50)
    disc = d.circle(25, 25, 25)
    d.save("icon_call_delete", big, [(disc, RED), (bin_(25, 25, 1.8), WHITE)])
    d.save("icon_add_contact", (30, 30), [(d.union(d.segment(15, 7, 15, 23, 2.4), d.segment(7, 15, 23, 15, 2.4)), RED)])


if __name__ == "__main__":
    main()
