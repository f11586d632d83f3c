#!/usr/bin/env python3
"""Draws the Corvane mark and writes the bundle icons into icons/.

Run once by hand when the artwork changes; the outputs are committed. Uses only
the standard library: PNGs are written directly, and the .icns and .ico files
wrap PNG images, which both formats allow.

The mark: a blue rounded square on white, holding a white open ring (a "C")
with a small white square at its mouth, like a receipt's tear-off.
"""
import math
import os
import struct
import sys
import zlib

BLUE = (2, 90, 221)
WHITE = (255, 255, 255)


def coverage(distance):
    """Antialiased coverage from a signed distance in pixels (inside < 0)."""
    return max(0.0, min(1.0, 0.5 - distance))


def rounded_square_distance(x, y, centre, half, radius):
    qx = abs(x - centre) - (half - radius)
    qy = abs(y - centre) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    inside = min(max(qx, qy), 0.0)
    return outside + inside - radius


def draw(side):
    s = float(side)
    c = s / 2.0
    rows = []
    for j in range(side):
        row = bytearray()
        y = j + 0.5
        for i in range(side):
            x = i + 0.5
            r, g, b = WHITE
            tile = coverage(rounded_square_distance(x, y, c, s * 0.46, s * 0.2))
            if tile > 0:
                r, g, b = (round(WHITE[k] * (1 - tile) + BLUE[k] * tile) for k in range(3))
                # The ring: annulus minus a wedge opening to the right.
                d = math.hypot(x - c, y - c)
                ring = coverage(abs(d - s * 0.24) - s * 0.065)
                angle = abs(math.atan2(y - c, x - c))
                if angle < math.radians(40):
                    ring = 0.0
                dot = coverage(max(abs(x - c * 1.38), abs(y - c)) - s * 0.055)
                ink = max(ring, dot) * tile
                r, g, b = (round(v * (1 - ink) + 255 * ink) for v in (r, g, b))
            row += bytes((r, g, b, 255))
        rows.append(bytes(row))
    return rows


def png(rows):
    side = len(rows)
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


# Every icon type of a complete .icns, with its side in pixels: the plain
# sizes 16 to 1024 and the double-density ones ("@2x") that the Finder picks
# on high-resolution screens. All hold PNG images.
ICNS_TYPES = [
    (b"icp4", 16), (b"ic11", 32),    # 16, 16@2x
    (b"icp5", 32), (b"ic12", 64),    # 32, 32@2x
    (b"icp6", 64),                   # 64
    (b"ic07", 128), (b"ic13", 256),  # 128, 128@2x
    (b"ic08", 256), (b"ic14", 512),  # 256, 256@2x
    (b"ic09", 512), (b"ic10", 1024), # 512, 512@2x
]


def icns(pngs):
    body = b"".join(kind + struct.pack(">I", len(pngs[side]) + 8) + pngs[side] for kind, side in ICNS_TYPES)
    return b"icns" + struct.pack(">I", len(body) + 8) + body


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, payload = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset + len(payload))
        payload += data
    return header + entries + payload


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "icons")
    sizes = [16, 32, 48, 64, 128, 256, 512, 1024]
    pngs = {size: png(draw(size)) for size in sizes}
    files = {
        "32x32.png": pngs[32],
        "128x128.png": pngs[128],
        "128x128@2x.png": pngs[256],
        "icon.png": pngs[1024],
        "icon.icns": icns(pngs),
        "icon.ico": ico([(s, pngs[s]) for s in (16, 32, 48, 256)]),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
