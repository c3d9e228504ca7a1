#!/usr/bin/env python3
"""Draws the canvas's two diagonal resize cursors (16 x 16 PNG, black arrow with a white edge).

Run from the repository root: python3 scripts/make-cursor-pictures.py
"""
import struct
import zlib

SIZE = 16


def inside_arrow(x, y):
    # A double-headed arrow from the top-left corner to the bottom-right one, in pixel centres.
    px, py = x + 0.5, y + 0.5
    along = (px + py) / 2.0          # position along the diagonal
    across = abs(px - py) / 2 ** 0.5  # distance from it
    if across <= 0.9 and 2.5 <= along <= 13.5:
        return True                   # the shaft
    for tip, inward in ((1.5, 1), (14.5, -1)):
        depth = (along - tip) * inward * 2 ** 0.5
        if 0 <= depth <= 5.5 and across <= depth * 0.75:
            return True               # a head: a triangle opening away from its tip
    return False


def picture(mirror):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # no filter
        for x in range(SIZE):
            sx = SIZE - 1 - x if mirror else x
            if inside_arrow(sx, y):
                row += bytes((0, 0, 0, 255))
            elif any(inside_arrow(sx + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                row += bytes((255, 255, 255, 255))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return b"".join(rows)


def png(raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


for name, mirror in (("tl_brResizeCursor", False), ("tr_blResizeCursor", True)):
    with open(f"framework/Resources/cursors/{name}.png", "wb") as out:
        out.write(png(picture(mirror)))
