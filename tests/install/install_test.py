#!/usr/bin/python3
"""`cmake --install` into a temporary prefix, then a start from the menu.

Usage: install_test.py BUILD_DIR

Checks that the installation holds the programs, the launcher, the shipped
data, the user's guide, the manual pages, the menu entries and their icons, that
desktop-file-validate accepts both entries, and that the menu entry's command
makes a comics directory in which the installed Funnex writes the day's page
and hands it to the browser (a stand-in xdg-open, on a virtual display).
"""

import os
import shlex
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

BUILD_DIR = sys.argv[1]
EXPECTED = [
    "bin/funnex", "bin/pikora", "bin/renovo", "bin/comics-launch",
    "share/comics/data/Pikora.ini", "share/comics/data/ReadMe.txt",
    "share/comics/data/comic_in.htm", "share/comics/data/comics.ini",
    "share/comics/data/funnex.ini",
    "share/comics/data/version.txt",
    "share/doc/comics/ReadMe.txt", "share/doc/comics/copyright",
    "share/doc/comics/changelog.gz",
    "share/applications/funnex.desktop", "share/applications/pikora.desktop",
] + ["share/icons/hicolor/%dx%d/apps/%s.png" % (n, n, program)
     for n in (16, 32, 48) for program in ("funnex", "pikora")
] + ["share/man/man1/%s.1.gz" % program
     for program in ("funnex", "pikora", "renovo", "comics-launch")]
PROGRAMS = ["bin/funnex", "bin/pikora", "bin/renovo", "bin/comics-launch"]


def closed_loopback_port():
    """A loopback port that nothing listens on, so a fetch fails at once."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def desktop_entry(path, group="Desktop Entry"):
    """The keys of one group of a desktop entry file."""
    fields, current = {}, None
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                current = line.strip("[]")
            elif current == group and "=" in line:
                key, value = line.split("=", 1)
                fields[key] = value
    return fields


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
        check = desktop_entry(self.path("share/applications/funnex.desktop"),
                              "Desktop Action check")
        self.assertEqual(check, {"Name": "Check strips",
                                 "Exec": "comics-launch funnex --check --html"})

    def start_from_menu(self, program, action=None):
        """Runs the menu entry's command (or that of its |action|) as a
        desktop would: on a display, in $HOME, with the installation's bin on
        PATH. Returns (result, home, log of the stand-in browser)."""
        home = os.path.realpath(tempfile.mkdtemp(prefix="comics-home-"))
        self.addCleanup(shutil.rmtree, home)
        stand_ins = os.path.join(home, "stand-ins")
        os.makedirs(stand_ins)
        opened = os.path.join(home, "opened.log")
        with open(os.path.join(stand_ins, "xdg-open"), "w") as f:
            f.write('#!/bin/sh\necho "$@" >> "%s"\n' % opened)
        os.chmod(os.path.join(stand_ins, "xdg-open"), 0o755)
        env = {"PATH": os.pathsep.join([stand_ins, self.path("bin"), os.environ["PATH"]]),
               "HOME": home, "TZ": "UTC",
               "http_proxy": "http://127.0.0.1:%d" % closed_loopback_port(),
               "no_proxy": ""}
        # The sanitizer builds' settings (see the asan and tsan presets) hold
        # for the installed programs too.
        env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
        group = "Desktop Action " + action if action else "Desktop Entry"
        command = shlex.split(desktop_entry(
            self.path("share/applications/%s.desktop" % program), group)["Exec"])
        # A Tuesday, so no update check asks the network. The faked clock
        # runs on from there, as the dialog's event loop needs.
        command = ["xvfb-run", "-a", "faketime", "2026-12-15 12:00:00"] + command
        result = subprocess.run(command, cwd=home, env=env, capture_output=True,
                                text=True, timeout=120)
        return result, home, opened

    def test_a_menu_start_opens_the_page_in_the_browser(self):
        result, home, opened = self.start_from_menu("funnex")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        # The page comes from the shipped template, whatever strips it holds.
        page = os.path.join(home, ".local/share/comics/comic_out.htm")
        with open(page, newline="") as f:
            first_line = f.readline()
        with open(self.path("share/comics/data/comic_in.htm"), newline="") as f:
            self.assertEqual(first_line, f.readline())
        # xdg-open runs detached and may finish after Funnex.
        for _ in range(50):
            if os.path.exists(opened):
                break
            time.sleep(0.1)
        with open(opened) as f:
            self.assertEqual(f.read(), "file://%s\n" % page)

    def test_the_check_action_opens_the_check_page(self):
        result, home, opened = self.start_from_menu("funnex", "check")
        # Every strip site is out of reach behind the closed proxy.
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        comics = os.path.join(home, ".local/share/comics")
        page = os.path.join(comics, "comic_check.htm")
        with open(page) as f:
            self.assertIn("<td>xkcd <small>XKCDIMG</small></td><td>broken:", f.read())
        self.assertFalse(os.path.exists(os.path.join(comics, "comic_out.htm")))
        for _ in range(50):
            if os.path.exists(opened):
                break
            time.sleep(0.1)
        with open(opened) as f:
            self.assertEqual(f.read(), "file://%s\n" % page)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
