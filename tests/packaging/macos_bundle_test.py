"""The macOS bundle's parts that this machine can check: the property list
generated at configure time, and the disk-image script's layout."""
import os
import plistlib
import re
import subprocess
import unittest

from packaging_support import BUILD_DIR, BUNDLE_ID, PRODUCT_NAME, SOURCE_DIR, VERSION, main

PACKAGING = os.path.join(BUILD_DIR, "packaging")


class InfoPlist(unittest.TestCase):
    def setUp(self):
        with open(os.path.join(PACKAGING, "Info.plist"), "rb") as f:
            self.plist = plistlib.load(f)

    def test_identity_version_and_system(self):
        self.assertEqual(self.plist["CFBundleIdentifier"], BUNDLE_ID)
        self.assertEqual(self.plist["CFBundleName"], PRODUCT_NAME)
        self.assertEqual(self.plist["CFBundleDisplayName"], PRODUCT_NAME)
        self.assertEqual(self.plist["CFBundleShortVersionString"], VERSION)
        self.assertEqual(self.plist["CFBundleVersion"], VERSION)
        self.assertEqual(self.plist["LSMinimumSystemVersion"], "10.13")
        self.assertIs(self.plist["NSHighResolutionCapable"], True)
        self.assertEqual(self.plist["CFBundlePackageType"], "APPL")
        self.assertEqual(self.plist["CFBundleExecutable"], PRODUCT_NAME)

    def test_icon_file_is_the_bundle_icns(self):
        self.assertEqual(self.plist["CFBundleIconFile"], "icon.icns")
        self.assertTrue(os.path.isfile(os.path.join(SOURCE_DIR, "icons", self.plist["CFBundleIconFile"])))


class DiskImageScript(unittest.TestCase):
    script = os.path.join(PACKAGING, "make_dmg.sh")

    def test_refuses_to_run_outside_macos(self):
        result = subprocess.run([self.script, "Corvane POS.app", "out.dmg"], capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn("runs on macOS only", result.stderr)

    def test_finder_layout_holds_the_window_and_icon_places(self):
        layout = subprocess.run([self.script, "--print-layout"], check=True, capture_output=True, text=True).stdout
        bounds = re.search(r"set the bounds of container window to \{(\d+), (\d+), (\d+), (\d+)\}", layout)
        self.assertIsNotNone(bounds, layout)
        left, top, right, bottom = map(int, bounds.groups())
        self.assertEqual((right - left, bottom - top), (660, 400))
        self.assertIn('set position of item "Corvane POS.app" of container window to {180, 170}', layout)
        self.assertIn('set position of item "Applications" of container window to {480, 170}', layout)
        self.assertIn('tell disk "Corvane POS"', layout)


if __name__ == "__main__":
    main()
