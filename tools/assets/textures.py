"""Images drawn pixel by pixel and written as PNG with the standard library only."""
import math
import os
import random
import struct
import zlib


def png_bytes(width, height, pixel, alpha=True):
    """pixel(x, y) -> (r, g, b, a) in 0..255, or (r, g, b) without alpha; y = 0 is the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(max(0, min(255, int(c))) for c in pixel(x, y))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def write_png(path, width, height, pixel):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png_bytes(width, height, pixel))


def ghost_face(path, size=256):
    """The jumpscare: a pale face behind strands of black hair, hollow eyes, an open mouth."""
    rng = random.Random(7)
    strands = [(rng.uniform(0, 1), rng.uniform(0.004, 0.02), rng.uniform(0.5, 1.0)) for _ in range(70)]

    def pixel(x, y):
        u, v = x / size - 0.5, y / size - 0.5
        face = (u / 0.33) ** 2 + ((v - 0.05) / 0.44) ** 2 < 1
        r, g, b = (14, 10, 12)
        if face:
            shade = 1 - 0.5 * (u * u + v * v)
            r, g, b = 205 * shade, 200 * shade, 190 * shade
            for ex in (-0.12, 0.12):  # eye sockets with a red glint
                d = ((u - ex) / 0.075) ** 2 + ((v + 0.03) / 0.05) ** 2
                if d < 1:
                    r, g, b = (25, 5, 5) if d > 0.08 else (230, 20, 15)
            m = (u / 0.07) ** 2 + ((v - 0.24) / 0.11) ** 2  # the mouth, screaming
            if m < 1:
                r, g, b = (35, 0, 0)
        # hair: a crown over the top and strands hanging across the face
        if v < -0.3 + 0.08 * math.cos(u * 9):
            r, g, b = (8, 6, 6)
        for sx, width, length in strands:
            wave = sx - 0.5 + 0.02 * math.sin(v * 14 + sx * 30)
            if abs(u - wave) < width and v < length - 0.5 and abs(u) > 0.05:
                r, g, b = (6, 5, 5)
        return (r, g, b, 255)

    write_png(path, size, size, pixel)


def make_textures(res):
    ghost_face(os.path.join(res, "jumpscare", "face.png"))
