#!/usr/bin/python3
"""`cmake --install` into a temporary prefix, then a start from the menu.

Usage: install_test.py BUILD_DIR

Checks that the installation holds the programs, the launcher, the shipped
data, the user's guide, the menu entries and their icons, that
desktop-file-validate accepts both entries, and that the installed launcher
makes a comics directory in which the installed Funnex writes the day's page.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

BUILD_DIR = sys.argv[1]
EXPECTED = [
    "bin/funnex", "bin/pikora", "bin/comics-launch",
    "share/comics/data/Pikora.ini", "share/comics/data/ReadMe.txt",
    "share/comics/data/comic_in.htm", "share/comics/data/comics.ini",
    "share/comics/data/version.txt",
    "share/doc/comics/ReadMe.txt", "share/doc/comics/copyright",
    "share/applications/funnex.desktop", "share/applications/pikora.desktop",
] + ["share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, program)
     for n in (16, 32, 48) for program in ("funnex", "pikora")]
PROGRAMS = ["bin/funnex", "bin/pikora", "bin/comics-launch"]


def closed_loopback_port():
    """A loopback port that nothing listens on, so a fetch fails at once."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def desktop_entry(path):
    with open(path) as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="comics-prefix-")
        subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", cls.prefix],
                       check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix)

    def path(self, relative):
        return os.path.join(self.prefix, relative)

    def test_expected_files_are_installed(self):
        for relative in EXPECTED:
            with self.subTest(file=relative):
                self.assertTrue(os.path.isfile(self.path(relative)))
        for relative in PROGRAMS:
            with self.subTest(program=relative):
                self.assertTrue(os.access(self.path(relative), os.X_OK))

    def test_menu_entries_are_valid_and_start_the_launcher(self):
        for program in ("funnex", "pikora"):
            with self.subTest(program=program):
                entry = self.path("share/applications/%s.desktop" % program)
                result = subprocess.run(["desktop-file-validate", entry],
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(result.stdout + result.stderr, "")
                fields = desktop_entry(entry)
                self.assertEqual(fields["Exec"], "comics-launch " + program)
                self.assertEqual(fields["Icon"], program)

    def test_a_menu_start_writes_the_page_in_the_comics_directory(self):
        home = tempfile.mkdtemp(prefix="comics-home-")
        self.addCleanup(shutil.rmtree, home)
        env = {"PATH": os.environ["PATH"], "HOME": home, "TZ": "UTC",
               "http_proxy": "http://127.0.0.1:%d" % closed_loopback_port(),
               "no_proxy": ""}
        # A Tuesday, so no update check asks the network.
        result = subprocess.run(
            ["faketime", "2026-12-15 12:00:00", self.path("bin/comics-launch"), "funnex"],
            cwd=home, env=env, capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        page = os.path.join(home, ".local/share/comics/comic_out.htm")
        self.assertEqual(result.stdout.splitlines()[-1], page)
        with open(page, newline="") as f:
            self.assertIn("Tuesday, December 15, 2026", f.read())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
