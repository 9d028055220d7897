#!/usr/bin/env python3
"""Draws the placeholder art of the game's own house ads and banners (the maker's "other
games"), with nothing but the standard library: flat colours, a moon, and titles in a
5x7 pixel font. Writes small PNGs into data/houseads/.

    python3 tools/make_house_ads.py [OUTDIR]
"""
import os
import sys

# The PNG writer is the one the asset scripts use.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets"))
from textures import png_bytes  # noqa: E402

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "!": ["00100", "00100", "00100", "00100", "00100", "00000", "00100"],
    " ": ["00000"] * 7,
}


def text_mask(text, scale):
    width = len(text) * 6 * scale
    on = set()
    for i, ch in enumerate(text):
        for row, bits in enumerate(FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            on.add(((i * 6 + col) * scale + dx, row * scale + dy))
    return width, 7 * scale, on


def picture(width, height, top, bottom, accent, title, scale):
    tw, th, mask = text_mask(title, scale)
    ox, oy = (width - tw) // 2 + scale // 2, (height - th) // 2
    moon = (width * 0.82, height * 0.3, min(width, height) * 0.14)

    def pixel(x, y):
        if (x - ox, y - oy) in mask:
            return accent
        if (x - moon[0]) ** 2 + (y - moon[1]) ** 2 < moon[2] ** 2:
            return (230, 226, 200)
        if x < 3 or y < 3 or x >= width - 3 or y >= height - 3:
            return accent
        t = y / max(1, height - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))

    return png_bytes(width, height, pixel, alpha=False)


ADS = [
    # file, width, height, sky top, sky bottom, accent, title, letter scale
    ("housead-angkot.png", 480, 320, (10, 14, 40), (40, 20, 30), (240, 200, 60), "ANGKOT MALAM", 4),
    ("housead-pocong.png", 480, 320, (5, 25, 20), (30, 30, 30), (235, 235, 235), "POCONG RUN!", 4),
    ("housead-kos.png", 480, 320, (30, 10, 10), (10, 10, 25), (220, 80, 60), "KOS ANGKER", 4),
    ("banner-angkot.png", 468, 60, (10, 14, 40), (40, 20, 30), (240, 200, 60), "ANGKOT MALAM", 3),
    ("banner-pocong.png", 468, 60, (5, 25, 20), (30, 30, 30), (235, 235, 235), "POCONG RUN!", 3),
    ("banner-kos.png", 468, 60, (30, 10, 10), (10, 10, 25), (220, 80, 60), "KOS ANGKER", 3),
]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "houseads")
    os.makedirs(out, exist_ok=True)
    for name, w, h, top, bottom, accent, title, scale in ADS:
        with open(os.path.join(out, name), "wb") as f:
            f.write(picture(w, h, top, bottom, accent, title, scale))


if __name__ == "__main__":
    main()
