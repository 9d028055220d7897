#!/usr/bin/env python3
"""Draws the objective marker sprite: a white ring around a downward arrow, on transparency.

The marker's Image tints it, so the sprite is white with soft alpha edges. Writes
data/resources/ui/objective-marker.png with the standard library only.
"""
import math
import os
import sys

# The PNG writer is the one the asset scripts use.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
from textures import png_bytes  # noqa: E402

SIZE = 64


def coverage(x, y):
    cx = cy = (SIZE - 1) / 2
    dx, dy = x - cx, y - cy
    r = math.hypot(dx, dy)
    ring = max(0.0, 1.0 - abs(r - 26.0) / 3.0)
    # a downward arrow: shaft above, head below the centre
    shaft = 1.0 if abs(dx) <= 3.5 and -16 <= dy <= 2 else 0.0
    head = 1.0 if 0 <= dy <= 14 and abs(dx) <= (14 - dy) * 0.9 else 0.0
    return min(1.0, ring + shaft + head)


def main():
    def pixel(x, y):
        # four samples a pixel for smooth edges
        a = sum(coverage(x + ox, y + oy) for ox in (-0.25, 0.25) for oy in (-0.25, 0.25)) / 4
        return (255, 255, 255, round(255 * a))

    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = os.path.join(root, "data", "resources", "ui", "objective-marker.png")
    with open(out, "wb") as f:
        f.write(png_bytes(SIZE, SIZE, pixel))
    print(out)


if __name__ == "__main__":
    main()
