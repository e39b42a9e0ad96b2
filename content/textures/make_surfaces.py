#!/usr/bin/env python3
"""Writes the surface textures of this folder, near-white detail that the materials tint
with their colour: FieldGrass.png, mown grass in stripes across u for the field inside the
bounds; GroundGrass.png, rougher grass for the ground around it; RopeTwist.png, three
strands twisting along a tube (u around it, v along it, one tile per circumference).
Seeded, so every run writes the same files.

Run from anywhere: python3 content/textures/make_surfaces.py
"""
import math
import pathlib
import random
import sys

sys.dont_write_bytecode = True  # no cache folder beside the content
from make_sprites import png  # noqa: E402

SIZE = 128
ROPE_SIZE = 64


def grey(value):
    level = max(0, min(255, round(255 * value)))
    return [level, level, level, 255]


def smooth_noise(rng, size, cells):
    """Value noise of `cells` x `cells` random cells, smoothly interpolated and tiling."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(x, y):
        fx, fy = x * cells / size, y * cells / size
        x0, y0 = int(fx) % cells, int(fy) % cells
        x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
        tx, ty = fx - int(fx), fy - int(fy)
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        top = grid[y0][x0] * (1 - tx) + grid[y0][x1] * tx
        bottom = grid[y1][x0] * (1 - tx) + grid[y1][x1] * tx
        return top * (1 - ty) + bottom * ty

    return at


def image(size, shade):
    rows = bytearray()
    for y in range(size):
        rows.append(0)  # no filter
        for x in range(size):
            rows += bytes(grey(shade(x, y)))
    return rows


def field_grass(rng):
    blotches = smooth_noise(rng, SIZE, 8)
    grain = [[rng.random() for _ in range(SIZE)] for _ in range(SIZE)]

    def shade(x, y):
        # Two mown stripes a tile, their edges softened over a few pixels.
        stripe = 0.5 + 0.5 * math.tanh(6 * math.sin(2 * math.pi * (x + 0.5) / SIZE))
        return 0.9 + 0.07 * stripe + 0.04 * (blotches(x, y) - 0.5) + 0.03 * (grain[y][x] - 0.5)

    return image(SIZE, shade)


def ground_grass(rng):
    coarse = smooth_noise(rng, SIZE, 4)
    fine = smooth_noise(rng, SIZE, 16)
    grain = [[rng.random() for _ in range(SIZE)] for _ in range(SIZE)]

    def shade(x, y):
        return 0.86 + 0.08 * coarse(x, y) + 0.05 * fine(x, y) + 0.04 * (grain[y][x] - 0.5)

    return image(SIZE, shade)


def rope_twist(rng):
    fibres = [rng.random() for _ in range(ROPE_SIZE)]

    def shade(x, y):
        u, v = (x + 0.5) / ROPE_SIZE, (y + 0.5) / ROPE_SIZE
        # Three strands wound at 45 degrees: across a strand the brightness rises from a
        # dark groove to a rounded crest.
        across = (3 * (u + v)) % 1.0
        crest = math.sin(math.pi * across) ** 0.7
        fibre = fibres[int(across * ROPE_SIZE) % ROPE_SIZE]
        return 0.45 + 0.5 * crest + 0.05 * (fibre - 0.5)

    return image(ROPE_SIZE, shade)


def main():
    folder = pathlib.Path(__file__).parent
    rng = random.Random(21)
    (folder / "FieldGrass.png").write_bytes(png(field_grass(rng)))
    (folder / "GroundGrass.png").write_bytes(png(ground_grass(rng)))
    (folder / "RopeTwist.png").write_bytes(png(rope_twist(rng), ROPE_SIZE, ROPE_SIZE))


if __name__ == "__main__":
    main()
