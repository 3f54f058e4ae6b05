#!/usr/bin/env python3
"""Reads pixels of a screenshot, so a check can hold a claim to what was drawn.

    png_probe.py FILE size                  -> "W H"
    png_probe.py FILE pixel X Y             -> "R G B"
    png_probe.py FILE mean X Y W H          -> "R G B" (the mean over the box)
    png_probe.py FILE colours X Y W H       -> the number of distinct colours in the box

X and Y are image pixels from the top left. Only what the game writes is read: 8-bit RGB or RGBA,
not interlaced.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    at, idat, header = 8, [], None
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit(f"{path}: only 8-bit RGB or RGBA, not interlaced")
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def main(argv):
    width, height, bpp, rows = read_png(argv[1])
    what, nums = argv[2], [int(v) for v in argv[3:]]

    def px(x, y):
        r = rows[min(max(y, 0), height - 1)]
        i = min(max(x, 0), width - 1) * bpp
        return tuple(r[i:i + 3])

    if what == "size":
        print(width, height)
    elif what == "pixel":
        print(*px(nums[0], nums[1]))
    elif what in ("mean", "colours"):
        x0, y0, w, h = nums
        box = [px(x, y) for y in range(y0, y0 + h) for x in range(x0, x0 + w)]
        if what == "colours":
            print(len(set(box)))
        else:
            print(*(round(sum(p[k] for p in box) / len(box)) for k in range(3)))
    else:
        raise SystemExit(f"unknown query {what}")


if __name__ == "__main__":
    main(sys.argv)
