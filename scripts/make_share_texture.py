#!/usr/bin/env python3
"""Draws the share panel's picture, content/TKResources/socialShareTexture.png: a warm card with
three linked badges, the sign of sharing. Standard library only; run it again after a change."""
import math
import os
import struct
import zlib

W, H = 400, 250


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def main():
    top, bottom = (255, 196, 92), (236, 112, 64)
    line, badge, rim = (255, 250, 240), (80, 150, 220), (255, 255, 255)
    nodes = [(130, 125), (270, 70), (270, 180)]
    radius = 34
    rows = []
    for y in range(H):
        row = bytearray()
        for x in range(W):
            # Rounded card corners stay clear.
            cx = min(max(x, 24), W - 25)
            cy = min(max(y, 24), H - 25)
            if math.hypot(x - cx, y - cy) > 24:
                row += bytes((0, 0, 0, 0))
                continue
            c = mix(top, bottom, y / (H - 1))
            # The links between the first badge and the other two.
            for (x1, y1) in nodes[1:]:
                x0, y0 = nodes[0]
                dx, dy = x1 - x0, y1 - y0
                t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
                if math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) < 7:
                    c = line
            for (nx, ny) in nodes:
                d = math.hypot(x - nx, y - ny)
                if d < radius:
                    c = badge if d < radius - 6 else rim
            row += bytes(c) + b"\xff"
        rows.append(b"\x00" + bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "content", "TKResources", "socialShareTexture.png")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
