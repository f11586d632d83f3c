"""The committed icons: icon.icns holds every size from 16 to 1024 pixels,
all of them the same artwork as the PNG icons, and tools/make_icons.py draws
exactly what is committed."""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

from packaging_support import SOURCE_DIR, main, png_size

ICONS = os.path.join(SOURCE_DIR, "icons")
# Every type of a complete .icns and the side of its image.
ICNS_SIDES = {
    b"icp4": 16, b"ic11": 32, b"icp5": 32, b"ic12": 64, b"icp6": 64, b"ic07": 128,
    b"ic13": 256, b"ic08": 256, b"ic14": 512, b"ic09": 512, b"ic10": 1024,
}


def icns_entries(data):
    if data[:4] != b"icns" or struct.unpack(">I", data[4:8])[0] != len(data):
        raise ValueError("not an icns file, or its length is wrong")
    entries, offset = {}, 8
    while offset < len(data):
        kind = data[offset:offset + 4]
        length = struct.unpack(">I", data[offset + 4:offset + 8])[0]
        if length < 8 or offset + length > len(data):
            raise ValueError(f"entry {kind} overruns the file")
        entries[kind] = data[offset + 8:offset + length]
        offset += length
    return entries


def read(name, folder=ICONS):
    with open(os.path.join(folder, name), "rb") as f:
        return f.read()


class Icns(unittest.TestCase):
    def test_every_size_from_16_to_1024_is_present(self):
        entries = icns_entries(read("icon.icns"))
        self.assertEqual(set(entries), set(ICNS_SIDES))
        for kind, image in entries.items():
            with self.subTest(kind=kind):
                side = ICNS_SIDES[kind]
                self.assertEqual(png_size(image), (side, side))

    def test_sizes_shared_with_the_png_icons_are_the_same_images(self):
        entries = icns_entries(read("icon.icns"))
        self.assertEqual(entries[b"icp5"], read("32x32.png"))
        self.assertEqual(entries[b"ic07"], read("128x128.png"))
        self.assertEqual(entries[b"ic13"], read("128x128@2x.png"))
        self.assertEqual(entries[b"ic10"], read("icon.png"))


class IconScript(unittest.TestCase):
    def test_draws_exactly_the_committed_icons(self):
        with tempfile.TemporaryDirectory() as drawn:
            subprocess.run([sys.executable, os.path.join(SOURCE_DIR, "tools", "make_icons.py"), drawn], check=True)
            names = sorted(os.listdir(drawn))
            self.assertEqual(names, ["128x128.png", "128x128@2x.png", "32x32.png", "icon.icns", "icon.ico", "icon.png"])
            for name in names:
                with self.subTest(name=name):
                    self.assertEqual(read(name, drawn), read(name), f"{name} differs from what the script draws")


if __name__ == "__main__":
    main()
