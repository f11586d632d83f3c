"""`cmake --install` into a temporary prefix puts every file where it belongs,
and the desktop's files pass their validators."""
import os
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

from packaging_support import BUILD_DIR, BUNDLE_ID, PRODUCT_NAME, SOURCE_DIR, VERSION, exec_program, main, png_size, read_desktop_entry

EXPECTED_FILES = {
    "bin/corvane-pos",
    f"share/applications/{BUNDLE_ID}.desktop",
    f"share/metainfo/{BUNDLE_ID}.metainfo.xml",
    f"share/icons/hicolor/32x32/apps/{BUNDLE_ID}.png",
    f"share/icons/hicolor/128x128/apps/{BUNDLE_ID}.png",
    f"share/icons/hicolor/256x256/apps/{BUNDLE_ID}.png",
}
# Each installed icon and the bundle icon it comes from.
ICON_SOURCES = {32: "icons/32x32.png", 128: "icons/128x128.png", 256: "icons/128x128@2x.png"}


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory(prefix="corvane-install-")
        # A space in the prefix: the desktop entry has to quote the program.
        cls.prefix = os.path.join(cls.temporary.name, "Corvane POS")
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix], check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_every_file_and_nothing_else(self):
        found = set()
        for folder, _, files in os.walk(self.prefix):
            found |= {os.path.relpath(os.path.join(folder, f), self.prefix) for f in files}
        self.assertEqual(found, EXPECTED_FILES)
        self.assertTrue(os.access(self.path("bin/corvane-pos"), os.X_OK))

    def test_icons_sit_in_the_folders_of_their_size(self):
        for side, source in ICON_SOURCES.items():
            with self.subTest(side=side):
                with open(self.path(f"share/icons/hicolor/{side}x{side}/apps/{BUNDLE_ID}.png"), "rb") as f:
                    installed = f.read()
                with open(os.path.join(SOURCE_DIR, source), "rb") as f:
                    self.assertEqual(installed, f.read())
                self.assertEqual(png_size(installed), (side, side))

    def test_desktop_entry_is_valid_and_launches_the_installed_program(self):
        entry_path = self.path(f"share/applications/{BUNDLE_ID}.desktop")
        result = subprocess.run(["desktop-file-validate", entry_path], capture_output=True, text=True)
        self.assertEqual((result.returncode, result.stdout + result.stderr), (0, ""))
        entry = read_desktop_entry(entry_path)
        self.assertEqual(entry["Type"], "Application")
        self.assertEqual(entry["Name"], PRODUCT_NAME)
        self.assertEqual(entry["Icon"], BUNDLE_ID)
        # The shell gives its windows the bundle identifier as their class.
        self.assertEqual(entry["StartupWMClass"], BUNDLE_ID)
        self.assertTrue(entry["Exec"].startswith('"'), entry["Exec"])
        self.assertEqual(exec_program(entry["Exec"]), self.path("bin/corvane-pos"))

    def test_metainfo_is_valid_and_names_the_application(self):
        metainfo_path = self.path(f"share/metainfo/{BUNDLE_ID}.metainfo.xml")
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo_path],
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        root = ET.parse(metainfo_path).getroot()
        self.assertEqual(root.get("type"), "desktop-application")
        self.assertEqual(root.findtext("id"), BUNDLE_ID)
        self.assertEqual(root.findtext("name"), PRODUCT_NAME)
        self.assertEqual(root.findtext("summary"), "Corvane POS - Multi-tenant Point of Sale System")
        self.assertEqual(root.findtext("developer_name"), "Corvane Limited")
        self.assertEqual(root.findtext("launchable[@type='desktop-id']"), f"{BUNDLE_ID}.desktop")
        self.assertEqual([r.get("version") for r in root.iter("release")], [VERSION])


if __name__ == "__main__":
    main()
