#!/usr/bin/env python3
"""Draws the pictures of the search bar, the navigation bar and the pop-up presenter.

Standard library only: shapes are signed-distance functions sampled 4 x 4 per pixel,
written as straight RGBA PNG through zlib. Run from anywhere; the files land in
resources/images/controls/ at scale 2 (name@2x.png).

    python3 tools/images/controls2.py
"""

import math
import os
import struct
import zlib

SCALE = 2
SAMPLES = 4
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "images", "controls")


def png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0-255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


# Distance functions in points; negative inside.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, width):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2


def segment(ax, ay, bx, by, width):
    def d(x, y):
        px, py = x - ax, y - ay
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - width / 2

    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def render(size_pt, layers):
    """layers: (shape, (r, g, b, alpha 0-1)) painted in order, source over."""
    w, h = int(size_pt[0] * SCALE), int(size_pt[1] * SCALE)
    rows = []
    for py in range(h):
        row = []
        for px in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / SCALE
                    y = (py + (sy + 0.5) / SAMPLES) / SCALE
                    r = g = b = a = 0.0
                    for shape, (cr, cg, cb, ca) in layers:
                        if shape(x, y) <= 0:
                            r = cr * ca + r * (1 - ca)
                            g = cg * ca + g * (1 - ca)
                            b = cb * ca + b * (1 - ca)
                            a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = SAMPLES * SAMPLES
            a = acc[3] / n
            if a <= 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(int(round(c / n / a)) for c in acc[:3]) + (int(round(a * 255)),))
        rows.append(row)
    return w, h, rows


def save(name, size_pt, layers):
    w, h, rows = render(size_pt, layers)
    png(os.path.join(OUT, name + "@2x.png"), w, h, rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    grey = (142, 142, 147, 1.0)
    white = (255, 255, 255, 1.0)

    # Magnifying glass of 14 points (a ring and a handle towards the bottom right) in the
    # middle of a 24 x 44 picture: the bar shows it at its own size at the top of the
    # 44-point field, or as the field's left view.
    gx, gy = 5, 15
    save("JKSearchBar_ICON", (24, 44), [
        (union(ring(gx + 5.8, gy + 5.8, 4.4, 1.6), segment(gx + 9.0, gy + 9.0, gx + 12.8, gy + 12.8, 1.8)), grey),
    ])

    # Back arrow, 26 x 26: a white chevron pointing left.
    save("icon_back", (26, 26), [
        (union(segment(16, 5, 8, 13, 2.4), segment(8, 13, 16, 21, 2.4)), white),
    ])

    # Close button of the pop-up, 44 x 42: a dark disc with a white ring and a cross.
    cx, cy = 22, 21
    save("icon_menu_pressed", (44, 42), [
        (circle(cx, cy, 13), (40, 40, 44, 0.9)),
        (ring(cx, cy, 13, 1.6), white),
        (union(segment(cx - 5, cy - 5, cx + 5, cy + 5, 2.2), segment(cx - 5, cy + 5, cx + 5, cy - 5, 2.2)), white),
    ])


if __name__ == "__main__":
    main()
