#!/usr/bin/env python3
"""Draws the pictures of the alerts, toasts, loading placeholder and dial keypad.

Python standard library only: shapes are rasterised with 4 x 4 supersampling and written
as PNG (zlib + struct) or, for the loading animation, as GIF (LZW written here).

    python3 tools/images/controls1.py [output folder]   (default: resources/images/controls)

Every picture is made at scale 2 ("<name>@2x.png"), which the bundle's image lookup finds
for "<name>" and "<name>.png".
"""

import math
import os
import struct
import sys
import zlib

SS = 4  # samples per pixel side


class Canvas:
    """Straight RGBA floats, 0..1, composited with "source over"."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.w = width
        self.h = height
        self.px = [list(background) for _ in range(width * height)]

    def paint(self, inside, bbox, color):
        """Fills where inside(x, y) holds (pixel coordinates), antialiased."""
        r, g, b, a = color
        x0, y0, x1, y1 = bbox
        x0 = max(0, int(math.floor(x0)) - 1)
        y0 = max(0, int(math.floor(y0)) - 1)
        x1 = min(self.w, int(math.ceil(x1)) + 1)
        y1 = min(self.h, int(math.ceil(y1)) + 1)
        step = 1.0 / SS
        offsets = [(i + 0.5) * step for i in range(SS)]
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if inside(x + ox, y + oy):
                            hits += 1
                if not hits:
                    continue
                cov = a * hits / (SS * SS)
                p = self.px[y * self.w + x]
                out_a = cov + p[3] * (1 - cov)
                if out_a <= 0:
                    continue
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * cov + p[i] * p[3] * (1 - cov)) / out_a
                p[3] = out_a

    # Shapes, all in pixel coordinates.
    def circle(self, cx, cy, radius, color):
        rr = radius * radius
        self.paint(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= rr,
                   (cx - radius, cy - radius, cx + radius, cy + radius), color)

    def ring(self, cx, cy, radius, width, color):
        outer = (radius + width / 2) ** 2
        inner = (radius - width / 2) ** 2
        self.paint(lambda x, y: inner <= (x - cx) ** 2 + (y - cy) ** 2 <= outer,
                   (cx - radius - width, cy - radius - width, cx + radius + width, cy + radius + width), color)

    def arc(self, cx, cy, radius, width, start, end, color):
        """A ring from angle start to end (radians, clockwise on screen), round caps."""
        outer = (radius + width / 2) ** 2
        inner = (radius - width / 2) ** 2

        def inside(x, y):
            d = (x - cx) ** 2 + (y - cy) ** 2
            if inner <= d <= outer:
                ang = math.atan2(y - cy, x - cx)
                while ang < start:
                    ang += 2 * math.pi
                if ang <= end:
                    return True
            for ang in (start, end):
                ex, ey = cx + radius * math.cos(ang), cy + radius * math.sin(ang)
                if (x - ex) ** 2 + (y - ey) ** 2 <= (width / 2) ** 2:
                    return True
            return False

        self.paint(inside, (cx - radius - width, cy - radius - width, cx + radius + width, cy + radius + width), color)

    def segment(self, x1, y1, x2, y2, width, color):
        """A line with round caps."""
        dx, dy = x2 - x1, y2 - y1
        ll = dx * dx + dy * dy or 1e-9
        hw2 = (width / 2) ** 2

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / ll))
            px, py = x1 + t * dx, y1 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= hw2

        m = width
        self.paint(inside, (min(x1, x2) - m, min(y1, y2) - m, max(x1, x2) + m, max(y1, y2) + m), color)

    def polyline(self, points, width, color):
        for a, b in zip(points, points[1:]):
            self.segment(a[0], a[1], b[0], b[1], width, color)

    def round_rect(self, x, y, w, h, radius, color):
        radius = min(radius, w / 2, h / 2)

        def inside(px, py):
            if not (x <= px <= x + w and y <= py <= y + h):
                return False
            qx = min(max(px, x + radius), x + w - radius)
            qy = min(max(py, y + radius), y + h - radius)
            return (px - qx) ** 2 + (py - qy) ** 2 <= radius * radius

        self.paint(inside, (x, y, x + w, y + h), color)

    def round_rect_outline(self, x, y, w, h, radius, width, color):
        radius = min(radius, w / 2, h / 2)
        cx, cy = x + w / 2, y + h / 2

        def inside(px, py):
            qx = abs(px - cx) - (w / 2 - radius)
            qy = abs(py - cy) - (h / 2 - radius)
            d = math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius
            return abs(d) <= width / 2

        self.paint(inside, (x - width, y - width, x + w + width, y + h + width), color)

    def polygon(self, points, color):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        n = len(points)

        def inside(x, y):
            c = False
            j = n - 1
            for i in range(n):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c

        self.paint(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def rgba_bytes(self):
        out = bytearray()
        for p in self.px:
            out += bytes(max(0, min(255, int(round(c * 255)))) for c in p)
        return out


def rgb(r, g, b, a=1.0):
    return (r / 255.0, g / 255.0, b / 255.0, a)


WHITE = (1, 1, 1, 1)
INK = rgb(35, 35, 35, 0.8)


def write_png(path, canvas):
    raw = canvas.rgba_bytes()
    stride = canvas.w * 4
    rows = b"".join(b"\x00" + bytes(raw[y * stride:(y + 1) * stride]) for y in range(canvas.h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def lzw_encode(indices, min_code_size):
    """GIF LZW: variable code width from min_code_size + 1 up to 12 bits."""
    clear = 1 << min_code_size
    eoi = clear + 1
    out = bytearray()
    bitbuf = 0
    bitcount = 0

    def emit(code, width):
        nonlocal bitbuf, bitcount
        bitbuf |= code << bitcount
        bitcount += width
        while bitcount >= 8:
            out.append(bitbuf & 0xFF)
            bitbuf >>= 8
            bitcount -= 8

    def reset():
        return {(i,): i for i in range(clear)}, eoi + 1, min_code_size + 1

    table, next_code, width = reset()
    emit(clear, width)
    current = ()
    for index in indices:
        candidate = current + (index,)
        if candidate in table:
            current = candidate
            continue
        emit(table[current], width)
        if next_code < 4096:
            table[candidate] = next_code
            next_code += 1
            if next_code > (1 << width) and width < 12:
                width += 1
        else:
            emit(clear, width)
            table, next_code, width = reset()
        current = (index,)
    if current:
        emit(table[current], width)
    emit(eoi, width)
    if bitcount:
        out.append(bitbuf & 0xFF)
    return bytes(out)


def write_gif(path, frames, palette, delay_cs):
    """frames: lists of palette indices, all of one size; loops for ever."""
    w, h = frames[0][0], frames[0][1]
    bits = max(1, (len(palette) - 1).bit_length())
    size = 1 << bits
    pal = list(palette) + [(0, 0, 0)] * (size - len(palette))
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", w, h, 0x80 | 0x70 | (bits - 1), 0, 0)
    for c in pal:
        data += bytes(c)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop count 0: for ever
    for _, _, indices in frames:
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x04, delay_cs, 0, 0)
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        min_code = max(2, bits)
        data += bytes([min_code])
        encoded = lzw_encode(indices, min_code)
        for i in range(0, len(encoded), 255):
            block = encoded[i:i + 255]
            data += bytes([len(block)]) + block
        data += b"\x00"
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(data)


# --- The pictures (sizes in points; drawn at scale 2) ---

S = 2


def update_header():
    """Behind the update alert's title: a red field with lighter circles and a paper edge."""
    c = Canvas(300 * S, 70 * S, rgb(240, 72, 72))
    c.circle(30 * S, 10 * S, 34 * S, (1, 1, 1, 0.10))
    c.circle(268 * S, 58 * S, 40 * S, (1, 1, 1, 0.10))
    c.circle(250 * S, 8 * S, 12 * S, (1, 1, 1, 0.14))
    for x, y, r in ((52, 52, 2.5), (96, 14, 2), (204, 12, 2.5), (238, 36, 1.6), (20, 46, 1.6), (150, 8, 1.6)):
        c.circle(x * S, y * S, r * S, (1, 1, 1, 0.55))
    # the box's grey shows through a gentle wave at the bottom
    wave = [(0, 70 * S)]
    for i in range(0, 301, 5):
        wave.append((i * S, (64 + 3 * math.sin(i / 300 * 2 * math.pi)) * S))
    wave.append((300 * S, 70 * S))
    c.polygon(wave, rgb(244, 244, 244))
    return c


def update_badge():
    """A soft light behind the update alert's title. The title, of any length, lies over it,
    so it carries no marks of its own that would cross the letters."""
    c = Canvas(170 * S, 40 * S)
    for i in range(6):
        inset = i * 2.5
        c.round_rect(inset * S, (4 + 0.6 * inset) * S, (170 - 2 * inset) * S, (32 - 1.2 * inset) * S,
                     (16 - 0.6 * inset) * S, (1, 1, 1, 0.05))
    return c


def tip_ring(draw_mark):
    c = Canvas(37 * S, 37 * S)
    c.ring(18.5 * S, 18.5 * S, 16 * S, 2.2 * S, WHITE)
    draw_mark(c)
    return c


def wrong_tip():
    """An exclamation mark in a ring: the network notice."""
    def mark(c):
        c.segment(18.5 * S, 10 * S, 18.5 * S, 21 * S, 3 * S, WHITE)
        c.circle(18.5 * S, 26.5 * S, 1.9 * S, WHITE)
    return tip_ring(mark)


def error_mark():
    """A cross in a ring."""
    def mark(c):
        c.segment(12.5 * S, 12.5 * S, 24.5 * S, 24.5 * S, 2.6 * S, WHITE)
        c.segment(24.5 * S, 12.5 * S, 12.5 * S, 24.5 * S, 2.6 * S, WHITE)
    return tip_ring(mark)


def checkmark():
    c = Canvas(37 * S, 37 * S)
    c.polyline([(7 * S, 19 * S), (15 * S, 27 * S), (30 * S, 10 * S)], 3.4 * S, WHITE)
    return c


def icon_delete():
    """Backspace: a solid key cap pointing left with a white cross. Solid, because the key's
    own label ("\u2190") lies under it."""
    c = Canvas(34 * S, 22 * S)
    body = rgb(77, 77, 77)
    c.polygon([(0.5 * S, 11 * S), (8 * S, 1 * S), (31 * S, 1 * S), (33.5 * S, 3.5 * S), (33.5 * S, 18.5 * S),
               (31 * S, 21 * S), (8 * S, 21 * S)], body)
    w = 2 * S
    c.segment(16 * S, 7 * S, 24 * S, 15 * S, w, WHITE)
    c.segment(24 * S, 7 * S, 16 * S, 15 * S, w, WHITE)
    return c


def icon_hidden():
    """Hide the keypad: a small keyboard over a downward chevron."""
    c = Canvas(30 * S, 26 * S)
    w = 1.6 * S
    c.round_rect_outline(2 * S, 2 * S, 26 * S, 15 * S, 2.5 * S, w, INK)
    for row, y in enumerate((6.5, 10.5)):
        for i in range(6):
            c.round_rect((5.2 + i * 3.6) * S, (y - 0.9) * S, 2 * S, 1.8 * S, 0.4 * S, INK)
    c.segment(9 * S, 14 * S, 21 * S, 14 * S, 1.6 * S, INK)
    c.polyline([(10 * S, 20 * S), (15 * S, 24 * S), (20 * S, 20 * S)], w, INK)
    return c


def icon_call_video():
    green = rgb(43, 187, 106)
    c = Canvas(30 * S, 20 * S)
    c.round_rect(2 * S, 3 * S, 18 * S, 14 * S, 3 * S, green)
    c.polygon([(21 * S, 8.5 * S), (28 * S, 4 * S), (28 * S, 16 * S), (21 * S, 11.5 * S)], green)
    return c


def icon_call_audio():
    """A telephone handset tilted as usual."""
    blue = rgb(31, 158, 230)
    c = Canvas(26 * S, 26 * S)
    cx, cy = 17 * S, 9 * S
    c.arc(cx, cy, 11 * S, 3.6 * S, math.radians(100), math.radians(170), blue)
    # ear and mouth pieces
    for ang in (math.radians(92), math.radians(178)):
        ex, ey = cx + 11 * S * math.cos(ang), cy + 11 * S * math.sin(ang)
        tx, ty = -math.sin(ang), math.cos(ang)  # along the arc
        nx, ny = math.cos(ang), math.sin(ang)   # outward
        pts = []
        for (a, b) in ((-3.2, -2.4), (3.2, -2.4), (3.2, 2.6), (-3.2, 2.6)):
            pts.append((ex + (a * tx + b * nx) * S, ey + (a * ty + b * ny) * S))
        c.polygon(pts, blue)
    return c


def no_network():
    """A grey cloud with a stroke through it: the page could not be loaded."""
    grey = rgb(190, 190, 190)
    c = Canvas(100 * S, 80 * S)
    c.circle(36 * S, 44 * S, 16 * S, grey)
    c.circle(55 * S, 34 * S, 20 * S, grey)
    c.circle(72 * S, 46 * S, 14 * S, grey)
    c.round_rect(22 * S, 42 * S, 62 * S, 18 * S, 9 * S, grey)
    c.segment(24 * S, 70 * S, 80 * S, 14 * S, 8 * S, (1, 1, 1, 1))
    c.segment(24 * S, 70 * S, 80 * S, 14 * S, 3.5 * S, rgb(240, 72, 72))
    return c


def loading_frames(count=12):
    """Twelve dots around a circle, the brightest one stepping on each frame."""
    size = 30 * S
    levels = 16
    red = (240, 72, 72)
    palette = [tuple(int(round(255 + (c - 255) * i / (levels - 1))) for c in red) for i in range(levels)]
    frames = []
    for f in range(count):
        c = Canvas(size, size, (1, 1, 1, 1))
        for i in range(count):
            age = (f - i) % count
            alpha = max(0.12, 1.0 - age / count)
            ang = 2 * math.pi * i / count - math.pi / 2
            x = size / 2 + 11 * S * math.cos(ang)
            y = size / 2 + 11 * S * math.sin(ang)
            c.circle(x, y, 2.3 * S, (red[0] / 255, red[1] / 255, red[2] / 255, alpha))
        indices = []
        for p in c.px:
            # distance from white towards the red, as a palette level
            t = (1.0 - p[1]) / (1.0 - red[1] / 255)
            indices.append(max(0, min(levels - 1, int(round(t * (levels - 1))))))
        frames.append((size, size, indices))
    return frames, palette


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default = os.path.join(here, "..", "..", "resources", "images", "controls")
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    os.makedirs(out, exist_ok=True)
    pictures = {
        "updateipa_image2": update_header,
        "updateipa_image": update_badge,
        "wrong_tip": wrong_tip,
        "error": error_mark,
        "37x-Checkmark": checkmark,
        "icon_delete": icon_delete,
        "icon_hidden": icon_hidden,
        "icon_call_video": icon_call_video,
        "icon_call_audio": icon_call_audio,
        "hloging_no_network": no_network,
    }
    for name, draw in pictures.items():
        write_png(os.path.join(out, name + "@2x.png"), draw())
    frames, palette = loading_frames()
    write_gif(os.path.join(out, "loading@2x.gif"), frames, palette, 12)
    print("wrote", len(pictures) + 1, "pictures to", out)


if __name__ == "__main__":
    main()
