#!/usr/bin/env python3
"""Writes the UI sprite textures of this folder: Circle.png, a white disc for round
images, Plate.png, a white rounded rectangle behind the money counter, one icon per
peg kind (its head colour on a grey stem) for the unlock popup, one white icon per
upgrade track for the upgrade cards (coins, a double chevron, a chain link, a
double-headed arrow), and Hand.png, the tutorial's pointing hand (white, outlined).

Run from anywhere: python3 content/textures/make_sprites.py
"""
import pathlib
import struct
import zlib

SIZE = 128
SAMPLES = 4  # per axis, for anti-aliased edges
STEM = (0x5E, 0x63, 0x70)
HAND_OUTLINE = (0x2B, 0x2B, 0x2B)
HAND_RING = (0xFF, 0xD2, 0x3F)
# The head colours of the peg kinds' materials (assets/materials/Head*.json).
PEG_KINDS = {
    "PegBasicIcon": (0xFF, 0x5A, 0x4E),
    "PegSturdyIcon": (0xFF, 0xA6, 0x2B),
    "PegHeavyIcon": (0x2B, 0xC4, 0xD9),
    "PegTitanIcon": (0xB1, 0x4B, 0xE8),
}


def disc(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, outer, inner):
    return lambda x, y: inner**2 <= (x - cx) ** 2 + (y - cy) ** 2 <= outer**2


def box(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(width, height, radius):
    def inside(x, y):
        dx = max(radius - x, x - (width - radius), 0)
        dy = max(radius - y, y - (height - radius), 0)
        return dx * dx + dy * dy <= radius * radius

    return inside


def ring(cx, cy, width, height, radius, thickness):
    outer = rounded(width, height, radius)
    inner = rounded(width - 2 * thickness, height - 2 * thickness, radius - thickness)
    x0, y0 = cx - width / 2, cy - height / 2

    def inside(x, y):
        lx, ly = x - x0, y - y0
        return outer(lx, ly) and not inner(lx - thickness, ly - thickness)

    return inside


def polygon(points):
    """Even-odd fill of a closed outline."""

    def inside(x, y):
        hit = False
        for (x0, y0), (x1, y1) in zip(points, points[1:] + points[:1]):
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit

    return inside


def chevron(x, width=34, depth=30, thickness=18):
    top, middle, bottom = 24, 64, 104
    return polygon([(x, top), (x + thickness, top), (x + thickness + depth, middle),
                    (x + thickness, bottom), (x, bottom), (x + depth, middle)])


WHITE = (255, 255, 255)
# Rows run top-down: y grows downwards.
TRACK_ICONS = {
    "IconIncome": [(disc(64, 92, 40, 14), WHITE), (box(24, 64, 104, 92), WHITE),
                   (disc(64, 64, 40, 14), WHITE), (disc(64, 60, 28, 8), (200, 200, 200)),
                   (disc(64, 40, 40, 14), WHITE), (disc(64, 36, 28, 8), (200, 200, 200))],
    "IconSpeed": [(chevron(22), WHITE), (chevron(62), WHITE)],
    "IconStrength": [(ring(48, 64, 60, 40, 20, 12), WHITE), (ring(80, 64, 60, 40, 20, 12), WHITE)],
    "IconLength": [(polygon([(8, 64), (36, 36), (36, 54), (92, 54), (92, 36), (120, 64),
                             (92, 92), (92, 74), (36, 74), (36, 92)]), WHITE)],
}


def render(layers, width=SIZE, height=SIZE):
    """layers: (shape, rgb) back to front; shape(x, y) tells whether a point is inside."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # no filter
        for x in range(width):
            rgb = [0.0, 0.0, 0.0]
            alpha = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    px, py = x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES
                    hit = next((c for shape, c in reversed(layers) if shape(px, py)), None)
                    if hit:
                        alpha += 1
                        rgb = [a + b for a, b in zip(rgb, hit)]
            colour = [round(c / alpha) for c in rgb] if alpha else [255, 255, 255]
            rows += bytes(colour + [round(255 * alpha / SAMPLES**2)])
    return rows


def png(rows, width=SIZE, height=SIZE):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    folder = pathlib.Path(__file__).parent
    half = SIZE / 2
    (folder / "Circle.png").write_bytes(png(render([(disc(half, half, half - 1), (255, 255, 255))])))
    plate = render([(rounded(440, 190, 60), (255, 255, 255))], 440, 190)
    (folder / "Plate.png").write_bytes(png(plate, 440, 190))
    for name, head in PEG_KINDS.items():
        # Rows run top-down here: the base at the bottom, the head on top.
        layers = [
            (disc(half, 112, 34, 10), STEM),
            (box(half - 8, 50, half + 8, 110), STEM),
            (disc(half, 40, 34), head),
        ]
        (folder / (name + ".png")).write_bytes(png(render(layers)))
    # The index finger on the left, three folded fingers to its right, the thumb out to
    # the left below, and a touch ring around the fingertip.
    hand = [(ring(42, 24, 20, 15), HAND_RING)]
    for grow, colour in ((5, HAND_OUTLINE), (0, (255, 255, 255))):
        hand += [
            (disc(70, 94, 30 + grow, 26 + grow), colour),  # palm
            (box(32 - grow, 24, 52 + grow, 88), colour),  # index finger
            (disc(42, 24, 10 + grow), colour),  # its tip
            (disc(64, 66, 9 + grow), colour),  # folded fingers
            (disc(81, 68, 9 + grow), colour),
            (disc(97, 74, 8 + grow), colour),
            (disc(34, 100, 16 + grow, 9 + grow), colour),  # thumb
        ]
    (folder / "Hand.png").write_bytes(png(render(hand)))
    for name, layers in TRACK_ICONS.items():
        (folder / (name + ".png")).write_bytes(png(render(layers)))


if __name__ == "__main__":
    main()
