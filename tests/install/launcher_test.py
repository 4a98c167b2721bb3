#!/usr/bin/python3
"""comics-launch, the menu's way into the comics directory.

Usage: launcher_test.py LAUNCHER DATA_FROM_BIN

LAUNCHER is the configured script; DATA_FROM_BIN the shipped data directory
relative to the directory of the programs, as the installation lays it out.
Each test builds such a layout in a temporary directory whose name holds a
blank, with stand-in programs that record where and how they were started.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LAUNCHER, DATA_FROM_BIN = sys.argv[1], sys.argv[2]

SHIPPED = {
    "Pikora.ini": "Garfield|<h3>Garfield</h3>|Y\r\n",
    "comic_in.htm": "<html><body>\r\n</body></html>\r\n",
    "comics.ini": "DATELONG|0|%A\r\nURL|\r\n",
    "version.txt": "program1.\r\ndata1.\r\nupdater1.\r\n",
    "ReadMe.txt": "How to use the programs.\r\n",
}

# Records the current directory and the arguments, one per line.
STAND_IN = """#!/bin/sh
{ pwd; for a in "$@"; do echo "$a"; done; } > "$STARTED_LOG"
"""


class LauncherTest(unittest.TestCase):
    def setUp(self):
        self.root = os.path.realpath(tempfile.mkdtemp(prefix="comics launch "))
        self.addCleanup(shutil.rmtree, self.root)
        bin_dir = os.path.join(self.root, "prefix", "bin")
        os.makedirs(bin_dir)
        self.launcher = os.path.join(bin_dir, "comics-launch")
        shutil.copy(LAUNCHER, self.launcher)
        for program in ("funnex", "pikora"):
            path = os.path.join(bin_dir, program)
            with open(path, "w") as f:
                f.write(STAND_IN)
            os.chmod(path, 0o755)
        self.shipped = os.path.realpath(os.path.join(bin_dir, DATA_FROM_BIN))
        os.makedirs(self.shipped)
        for name, text in SHIPPED.items():
            self.write(os.path.join(self.shipped, name), text)
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.log = os.path.join(self.root, "started.log")
        self.comics = os.path.join(self.home, ".local", "share", "comics")

    @staticmethod
    def write(path, text):
        with open(path, "w", newline="") as f:
            f.write(text)

    @staticmethod
    def read(path):
        with open(path, newline="") as f:
            return f.read()

    def launch(self, *args, xdg_data_home=None):
        env = {"PATH": os.environ["PATH"], "HOME": self.home,
               "STARTED_LOG": self.log}
        if xdg_data_home is not None:
            env["XDG_DATA_HOME"] = xdg_data_home
        if os.path.exists(self.log):
            os.remove(self.log)
        return subprocess.run([self.launcher, *args], cwd=self.root, env=env,
                              capture_output=True, text=True, timeout=30)

    def started(self):
        """The stand-in's directory and arguments, or None if none ran."""
        if not os.path.exists(self.log):
            return None
        lines = self.read(self.log).splitlines()
        return lines[0], lines[1:]

    def test_first_start_makes_the_directory_and_starts_there(self):
        xdg = os.path.join(self.root, "xdg data")
        cases = [  # (XDG_DATA_HOME, program, comics directory)
            (None, "funnex", self.comics),
            ("", "pikora", self.comics),
            ("relative/data", "funnex", self.comics),
            (xdg, "pikora", os.path.join(xdg, "comics")),
        ]
        for xdg_data_home, program, comics in cases:
            with self.subTest(xdg_data_home=xdg_data_home):
                shutil.rmtree(comics, ignore_errors=True)
                result = self.launch(program, "-x", "a b",
                                     xdg_data_home=xdg_data_home)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertEqual(self.started(), (comics, ["-x", "a b"]))
                for name, text in SHIPPED.items():
                    self.assertEqual(self.read(os.path.join(comics, name)), text)

    def test_later_starts_keep_the_users_files(self):
        self.assertEqual(self.launch("pikora").returncode, 0)
        users = {
            "Pikora.ini": "Garfield|<h3>Garfield</h3>|N\r\n",
            "comic_in.htm": "<html><body>\r\nmine\r\n</body></html>\r\n",
            "version.txt": "program1.\r\ndata1.\r\nupdater2.\r\n",
        }
        for name, text in users.items():
            self.write(os.path.join(self.comics, name), text)
        os.remove(os.path.join(self.comics, "comics.ini"))

        result = self.launch("funnex")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertEqual(self.started(), (self.comics, []))
        for name, text in users.items():
            self.assertEqual(self.read(os.path.join(self.comics, name)), text)
        # A file the user lost comes back from the shipped data.
        self.assertEqual(self.read(os.path.join(self.comics, "comics.ini")),
                         SHIPPED["comics.ini"])

    def test_a_differing_shipped_rules_file_is_named_not_copied(self):
        self.assertEqual(self.launch("funnex").returncode, 0)
        users = "DATELONG|0|%d.%m.%Y\r\nURL|\r\n"
        self.write(os.path.join(self.comics, "comics.ini"), users)

        result = self.launch("funnex")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn(os.path.join(self.shipped, "comics.ini"), result.stderr)
        self.assertEqual(self.read(os.path.join(self.comics, "comics.ini")), users)
        self.assertEqual(self.started(), (self.comics, []))

    def test_the_users_guide_follows_the_shipped_one(self):
        self.assertEqual(self.launch("funnex").returncode, 0)
        newer = "How to use the programs, second edition.\r\n"
        self.write(os.path.join(self.shipped, "ReadMe.txt"), newer)
        self.assertEqual(self.launch("funnex").returncode, 0)
        self.assertEqual(self.read(os.path.join(self.comics, "ReadMe.txt")), newer)

    def test_only_the_two_programs_are_started(self):
        for args in ([], ["renovo"], ["../bin/funnex"], ["funnex/../pikora"]):
            with self.subTest(args=args):
                result = self.launch(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn("usage", result.stderr)
                self.assertIsNone(self.started())
                self.assertFalse(os.path.exists(self.comics))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
