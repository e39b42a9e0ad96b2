#!/usr/bin/env python3
"""Writes Circle.png: a white disc with a one-texel soft edge, for round UI images.

Run from anywhere: python3 content/textures/make_circle.py
"""
import pathlib
import struct
import zlib

SIZE = 128
SAMPLES = 4  # per axis, for the anti-aliased rim


def coverage(x, y):
    radius = SIZE / 2
    inside = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            px = x + (sx + 0.5) / SAMPLES - radius
            py = y + (sy + 0.5) / SAMPLES - radius
            if px * px + py * py <= (radius - 1) ** 2:
                inside += 1
    return round(255 * inside / (SAMPLES * SAMPLES))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def main():
    rows = bytearray()
    for y in range(SIZE):
        rows.append(0)  # no filter
        for x in range(SIZE):
            rows += bytes((255, 255, 255, coverage(x, y)))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
           chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))
    (pathlib.Path(__file__).parent / "Circle.png").write_bytes(png)


if __name__ == "__main__":
    main()
