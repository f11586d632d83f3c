"""`cpack -G DEB` builds the Debian package: version 1.0.0-1, dependencies
computed from the linked libraries, the installed files under /usr."""
import glob
import os
import subprocess
import tempfile
import unittest

from packaging_support import BUILD_DIR, BUNDLE_ID, exec_program, main, read_desktop_entry


def control_fields(info):
    fields = {}
    for line in info.splitlines():
        if line.startswith(" ") and ":" in line and not line.startswith("  "):
            key, _, value = line.strip().partition(":")
            fields[key] = value.strip()
    return fields


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temporary = tempfile.TemporaryDirectory(prefix="corvane-deb-")
        subprocess.run(["cpack", "-G", "DEB", "-B", cls.temporary.name, "--config",
                        os.path.join(BUILD_DIR, "CPackConfig.cmake")], check=True, stdout=subprocess.DEVNULL)
        packages = glob.glob(os.path.join(cls.temporary.name, "*.deb"))
        assert len(packages) == 1, packages
        cls.package = packages[0]

    @classmethod
    def tearDownClass(cls):
        cls.temporary.cleanup()

    def test_control_names_the_package_its_version_and_computed_dependencies(self):
        architecture = subprocess.run(["dpkg", "--print-architecture"], check=True, capture_output=True,
                                      text=True).stdout.strip()
        self.assertEqual(os.path.basename(self.package), f"corvane-pos_1.0.0-1_{architecture}.deb")
        info = subprocess.run(["dpkg-deb", "--info", self.package], check=True, capture_output=True, text=True).stdout
        fields = control_fields(info)
        self.assertEqual(fields["Package"], "corvane-pos")
        self.assertEqual(fields["Version"], "1.0.0-1")
        self.assertEqual(fields["Description"], "Corvane POS - Multi-tenant Point of Sale System")
        self.assertEqual(fields["Maintainer"], "Corvane Limited")
        depends = [d.split(" ")[0] for d in fields["Depends"].split(", ")]
        for library in ("libgtk-3-0", "libwebkit2gtk-4.1-0", "libglib2.0-0", "libbrotli1", "libc6"):
            self.assertIn(library, depends)

    def test_contents_are_the_installed_files_under_usr(self):
        listing = subprocess.run(["dpkg-deb", "--contents", self.package], check=True, capture_output=True,
                                 text=True).stdout
        files = {line.split()[-1] for line in listing.splitlines() if line.startswith("-")}
        self.assertEqual(files, {
            "./usr/bin/corvane-pos",
            f"./usr/share/applications/{BUNDLE_ID}.desktop",
            f"./usr/share/metainfo/{BUNDLE_ID}.metainfo.xml",
            f"./usr/share/icons/hicolor/32x32/apps/{BUNDLE_ID}.png",
            f"./usr/share/icons/hicolor/128x128/apps/{BUNDLE_ID}.png",
            f"./usr/share/icons/hicolor/256x256/apps/{BUNDLE_ID}.png",
        })

    def test_desktop_entry_launches_usr_bin(self):
        with tempfile.TemporaryDirectory() as unpacked:
            subprocess.run(["dpkg-deb", "-x", self.package, unpacked], check=True)
            entry = read_desktop_entry(os.path.join(unpacked, f"usr/share/applications/{BUNDLE_ID}.desktop"))
            self.assertEqual(entry["Exec"], "/usr/bin/corvane-pos")
            self.assertEqual(exec_program(entry["Exec"]), "/usr/bin/corvane-pos")


if __name__ == "__main__":
    main()
