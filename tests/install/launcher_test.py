#!/usr/bin/python3
"""comics-launch, the menu's way into the comics directory.

Usage: launcher_test.py LAUNCHER DATA_FROM_BIN

LAUNCHER is the configured script; DATA_FROM_BIN the shipped data directory
relative to the directory of the programs, as the installation lays it out.
Each test builds such a layout in a temporary directory whose name holds a
blank, with stand-in programs that record where and how they were started.
"""

import hashlib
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
# The record of the release that the shipped data is, as Renovo keeps it.
SHIPPED["renovo.txt"] = "data 1\r\ncomics.ini %s\r\n" % hashlib.sha256(
    SHIPPED["comics.ini"].encode()).hexdigest()

# Records the current directory, the name it was started by and the
# arguments, one per line.
STAND_IN = """#!/bin/sh
{ pwd; echo "$0"; for a in "$@"; do echo "$a"; done; } > "$STARTED_LOG"
"""


class LauncherTest(unittest.TestCase):
    def setUp(self):
        self.root = os.path.realpath(tempfile.mkdtemp(prefix="comics launch "))
        self.addCleanup(shutil.rmtree, self.root)
        self.bin_dir = bin_dir = os.path.join(self.root, "prefix", "bin")
        os.makedirs(bin_dir)
        self.launcher = os.path.join(bin_dir, "comics-launch")
        shutil.copy(LAUNCHER, self.launcher)
        for program in ("funnex", "pikora", "renovo"):
            self.write_program(os.path.join(bin_dir, program))
        self.shipped = os.path.realpath(os.path.join(bin_dir, DATA_FROM_BIN))
        os.makedirs(self.shipped)
        for name, text in SHIPPED.items():
            self.write(os.path.join(self.shipped, name), text)
        self.home = os.path.join(self.root, "home")
        os.makedirs(self.home)
        self.log = os.path.join(self.root, "started.log")
        self.comics = os.path.join(self.home, ".local", "share", "comics")

    @staticmethod
    def write_program(path):
        with open(path, "w") as f:
            f.write(STAND_IN)
        os.chmod(path, 0o755)

    @staticmethod
    def write(path, text):
        with open(path, "w", newline="") as f:
            f.write(text)

    @staticmethod
    def read(path):
        with open(path, newline="") as f:
            return f.read()

    def launch(self, *args, xdg_data_home=None, umask=0o022):
        env = {"PATH": os.environ["PATH"], "HOME": self.home,
               "STARTED_LOG": self.log}
        if xdg_data_home is not None:
            env["XDG_DATA_HOME"] = xdg_data_home
        if os.path.exists(self.log):
            os.remove(self.log)
        return subprocess.run([self.launcher, *args], cwd=self.root, env=env,
                              capture_output=True, text=True, timeout=30,
                              preexec_fn=lambda: os.umask(umask))

    def started(self):
        """The stand-in's directory and arguments, or None if none ran."""
        if not os.path.exists(self.log):
            return None
        lines = self.read(self.log).splitlines()
        return lines[0], lines[2:]

    def started_as(self):
        """The path the stand-in was started by."""
        return self.read(self.log).splitlines()[1]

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

    def test_rules_follow_the_shipped_copy_unless_the_user_changed_them(self):
        """comics.ini as Debian treats a changed configuration file: replaced
        while it is the copy shipped before, else kept with the new copy put
        beside it as comics.ini.new, once per new shipped copy."""
        v1 = SHIPPED["comics.ini"]
        v2 = "DATELONG|0|%A, %B %d\r\nURL|\r\n"
        v3 = "DATELONG|0|%A, %d %B\r\nURL|\r\n"
        mine = "DATELONG|0|%d.%m.%Y\r\nURL|\r\n"
        release = "DATELONG|0|%A, %-d %B\r\nURL|\r\n"
        # Steps: ("ship", text[, data number]) in a new package, ("release",
        # data number, text) installed by Renovo, ("edit", text), ("forget")
        # the record as an older launcher had none, ("drop new") as a user
        # does after merging it, and ("start", rules expected, .new
        # expected, told or not).
        cases = {
            "an unchanged file follows a new copy": [
                ("ship", v2), ("start", v2, None, False),
                ("ship", v3), ("start", v3, None, False)],
            "a changed file is kept and told of once": [
                ("edit", mine), ("start", mine, None, False),
                ("ship", v2), ("start", mine, v2, True), ("start", mine, v2, False),
                ("drop new",), ("start", mine, None, False),
                ("ship", v3), ("start", mine, v3, True)],
            "a newer copy replaces a waiting .new": [
                ("edit", mine), ("ship", v2), ("start", mine, v2, True),
                ("ship", v3), ("start", mine, v3, True)],
            "the user made the shipped change already": [
                ("edit", v2), ("ship", v2), ("start", v2, None, False),
                ("ship", v3), ("start", v3, None, False)],
            "a directory made before the record, changed": [
                ("forget",), ("edit", mine), ("start", mine, v1, True),
                ("start", mine, v1, False)],
            "a directory made before the record, unchanged": [
                ("forget",), ("start", v1, None, False),
                ("ship", v2), ("start", v2, None, False)],
            "a release newer than the package's data stands": [
                ("release", 3, release), ("ship", v2, 2), ("start", release, None, False)],
            "a release as new as the package's data is replaced": [
                ("release", 3, release), ("ship", v2, 3), ("start", v2, None, False)],
            "a newer package follows an unchanged release": [
                ("release", 3, release), ("ship", v2, 4), ("start", v2, None, False)],
            "a newer package beside a changed release": [
                ("release", 3, release), ("edit", mine), ("ship", v2, 4),
                ("start", mine, v2, True)],
        }
        rules = os.path.join(self.comics, "comics.ini")
        shipped = os.path.join(self.shipped, "comics.ini")
        shipped_version = os.path.join(self.shipped, "version.txt")
        for name, steps in cases.items():
            with self.subTest(case=name):
                shutil.rmtree(self.comics, ignore_errors=True)
                self.write(shipped, v1)
                self.write(shipped_version, SHIPPED["version.txt"])
                self.assertEqual(self.launch("funnex").stderr, "")
                for number, step in enumerate(steps):
                    where = "step %d %s" % (number, step[0])
                    if step[0] == "ship":
                        self.write(shipped, step[1])
                        if len(step) > 2:
                            self.write(shipped_version,
                                       "program1.\r\ndata%d.\r\nupdater1.\r\n" % step[2])
                    elif step[0] == "release":
                        self.write(rules, step[2])
                        self.write(os.path.join(self.comics, "renovo.txt"),
                                   "data %d\r\ncomics.ini %s\r\n" % (
                                       step[1], hashlib.sha256(step[2].encode()).hexdigest()))
                    elif step[0] == "edit":
                        self.write(rules, step[1])
                    elif step[0] == "forget":
                        for entry in os.listdir(self.comics):
                            if "sha256" in entry:
                                os.remove(os.path.join(self.comics, entry))
                    elif step[0] == "drop new":
                        os.remove(rules + ".new")
                    else:
                        _, expected, expected_new, told = step
                        result = self.launch("funnex")
                        self.assertEqual(result.returncode, 0, result.stderr)
                        self.assertEqual(self.started(), (self.comics, []))
                        self.assertEqual(self.read(rules), expected, where)
                        if expected_new is None:
                            self.assertFalse(os.path.exists(rules + ".new"), where)
                        else:
                            self.assertEqual(self.read(rules + ".new"), expected_new, where)
                        if told:
                            self.assertIn(rules + ".new", result.stderr, where)
                            self.assertEqual(len(result.stderr.splitlines()), 1, where)
                        else:
                            self.assertEqual(result.stderr, "", where)
                # Every file was put in place by a rename: no scratch file is left.
                leftovers = [e for e in os.listdir(self.comics)
                             if e.startswith(".comics-launch")]
                self.assertEqual(leftovers, [])

    def test_the_copies_are_ordinary_files_under_the_users_umask(self):
        """A copy gets the mode any new file of the user's gets, whether it
        is made by the first start or replaces an older one later."""
        rules = os.path.join(self.comics, "comics.ini")
        for umask, mode in [(0o022, 0o644), (0o002, 0o664), (0o077, 0o600)]:
            with self.subTest(umask=oct(umask)):
                shutil.rmtree(self.comics, ignore_errors=True)
                for name in SHIPPED:
                    os.chmod(os.path.join(self.shipped, name), 0o644)
                self.write(os.path.join(self.shipped, "comics.ini"), SHIPPED["comics.ini"])
                self.write(os.path.join(self.shipped, "ReadMe.txt"), SHIPPED["ReadMe.txt"])
                self.assertEqual(self.launch("funnex", umask=umask).stderr, "")
                made = {name: os.path.join(self.comics, name) for name in SHIPPED}
                made["record"] = os.path.join(self.comics, ".shipped-comics.ini.sha256")
                # Later: a newer guide replaces the copy, and a new shipped
                # comics.ini goes beside the user's changed one.
                self.write(os.path.join(self.shipped, "ReadMe.txt"), "Second edition.\r\n")
                self.write(rules, "DATELONG|0|%d.%m.%Y\r\nURL|\r\n")
                self.write(os.path.join(self.shipped, "comics.ini"), "DATELONG|0|%B\r\nURL|\r\n")
                self.assertEqual(self.launch("funnex", umask=umask).returncode, 0)
                made["comics.ini.new"] = rules + ".new"
                for name, path in made.items():
                    self.assertEqual(oct(os.stat(path).st_mode & 0o777), oct(mode), name)

    def test_the_users_guide_follows_the_shipped_one(self):
        self.assertEqual(self.launch("funnex").returncode, 0)
        newer = "How to use the programs, second edition.\r\n"
        self.write(os.path.join(self.shipped, "ReadMe.txt"), newer)
        self.assertEqual(self.launch("funnex").returncode, 0)
        self.assertEqual(self.read(os.path.join(self.comics, "ReadMe.txt")), newer)

    def test_the_updater_is_linked_unless_a_download_replaced_it(self):
        updater = os.path.join(self.comics, "Renovo")
        packaged = os.path.join(self.bin_dir, "renovo")
        old_place = os.path.join(self.root, "old prefix", "renovo")
        download = "#!/bin/sh\necho downloaded > \"$STARTED_LOG\"\n"

        def no_renovo():
            pass

        def old_link():
            os.symlink(old_place, updater)

        def downloaded():
            self.write(updater, download)
            os.chmod(updater, 0o755)

        # (before the start, link expected or None, the downloaded file kept)
        cases = {
            "none yet": (no_renovo, packaged, False),
            "a link from an old installation": (old_link, packaged, False),
            "a signed download": (downloaded, None, True),
        }
        for name, (arrange, link, kept) in cases.items():
            with self.subTest(case=name):
                shutil.rmtree(self.comics, ignore_errors=True)
                os.makedirs(self.comics)
                arrange()
                result = self.launch("pikora")
                self.assertEqual(result.returncode, 0, result.stderr)
                if link is None:
                    self.assertFalse(os.path.islink(updater))
                else:
                    self.assertEqual(os.readlink(updater), link)
                if kept:
                    self.assertEqual(self.read(updater), download)

    def test_renovo_runs_the_download_when_there_is_one(self):
        result = self.launch("renovo", "--help")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.started(), (self.comics, ["--help"]))
        self.assertEqual(os.path.realpath(os.path.join(self.comics, self.started_as())),
                         os.path.join(self.bin_dir, "renovo"))

        updater = os.path.join(self.comics, "Renovo")
        os.remove(updater)
        self.write_program(updater)
        result = self.launch("renovo")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(self.started(), (self.comics, []))
        self.assertEqual(self.started_as(), "./Renovo")
        self.assertFalse(os.path.islink(updater))

    def test_without_a_packaged_updater_no_link_is_made(self):
        os.remove(os.path.join(self.bin_dir, "renovo"))
        result = self.launch("funnex")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertFalse(os.path.lexists(os.path.join(self.comics, "Renovo")))

    def test_only_the_three_programs_are_started(self):
        for args in ([], ["Renovo"], ["../bin/funnex"], ["funnex/../pikora"],
                     ["comics-launch"]):
            with self.subTest(args=args):
                result = self.launch(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn("usage", result.stderr)
                self.assertIsNone(self.started())
                self.assertFalse(os.path.exists(self.comics))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
