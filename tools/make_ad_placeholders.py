#!/usr/bin/env python3
"""Draws the desktop placeholder ads (our own art): the game's logo for the full-screen ad
and a banner strip, as small PNG files under data/resources/ads/. Standard library only.

    python3 tools/make_ad_placeholders.py
"""
import os
import sys

# The PNG writer is the one the asset scripts use.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "assets"))
from textures import png_bytes  # noqa: E402

# A 5x7 pixel font for the few letters the art needs.
FONT = {
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    " ": ["00000"] * 7,
}


def png(path, width, height, pixels):
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, lambda x, y: pixels[y][x]))

def canvas(width, height, colour):
    return [[list(colour) for _ in range(width)] for _ in range(height)]


def text(img, s, x, y, scale, colour):
    for ch in s:
        for r, line in enumerate(FONT[ch]):
            for c, bit in enumerate(line):
                if bit == "1":
                    for dy in range(scale):
                        for dx in range(scale):
                            img[y + r * scale + dy][x + c * scale + dx] = list(colour)
        x += 6 * scale


def ghost(img, cx, cy, radius, colour):
    """A round-headed ghost with a wavy hem and two dark eyes."""
    for y in range(cy - radius, cy + radius + radius // 2):
        for x in range(cx - radius, cx + radius):
            dx, dy = x - cx, y - cy
            body = dx * dx + dy * dy <= radius * radius if dy < 0 else abs(dx) < radius
            hem = dy < radius + (radius // 4) * (1 if (dx // max(1, radius // 3)) % 2 else -1)
            if body and hem:
                img[y][x] = list(colour)
    for ex in (cx - radius // 3, cx + radius // 3):
        for y in range(cy - radius // 3, cy):
            for x in range(ex - radius // 8, ex + radius // 8):
                img[y][x] = [20, 0, 0, 255]


def main():
    out = os.path.join(os.path.dirname(__file__), "..", "data", "resources", "ads")
    os.makedirs(out, exist_ok=True)

    logo = canvas(256, 160, (40, 6, 8, 255))
    ghost(logo, 128, 58, 34, (236, 230, 214, 255))
    text(logo, "KUMBARING", 128 - 27 * 3 + 3, 118, 3, (236, 200, 120, 255))
    png(os.path.join(out, "placeholder-logo.png"), 256, 160, logo)

    banner = canvas(320, 50, (40, 6, 8, 255))
    ghost(banner, 26, 20, 12, (236, 230, 214, 255))
    text(banner, "KUMBARING AD", 52, 14, 3, (236, 200, 120, 255))
    png(os.path.join(out, "placeholder-banner.png"), 320, 50, banner)


if __name__ == "__main__":
    main()
