#!/usr/bin/python3
"""check_page.py must fail a page that carries each fault it looks for.

Usage: check_page_test.py SCREENSHOT_PNG

A checker that passes everything would hide every fault of the page, so the
faulty page below holds one of each, and each must be reported.
"""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import page_fixture  # noqa: E402

FAULTY_PAGE = """<html><head><title>Comics</title></head><body>
<p>Read the <a href="ReadMe.txt">ReadMe</a> file.</p>
<img src="strip.png" alt="present">
<img src="missing.png" alt="missing">
<img src="strip.png" alt="handler" onload="document.title = 'ran'">
<a href="javascript:void(0)">link</a>
<script>document.title = 'ran';</script>
<iframe src="strip.png"></iframe>
</body></html>
"""
EXPECTED = [
    "FAIL: image did not load: missing.png",
    "FAIL: the page carries script: <script> element",
    "FAIL: the page carries script: <iframe> element",
    "FAIL: the page carries script: onload handler on <img>",
    "FAIL: the page carries script: javascript: address on <a>",
    "FAIL: ReadMe.txt link leads to no file: ",
]


def main(screenshot):
    with tempfile.TemporaryDirectory(prefix="check-page-") as directory:
        with open(os.path.join(directory, "strip.png"), "wb") as f:
            f.write(page_fixture.strip_image((120, 200, 255)))
        page = os.path.join(directory, "faulty.htm")
        with open(page, "w") as f:
            f.write(FAULTY_PAGE)
        result = subprocess.run([os.path.join(HERE, "check_page.py"), page, screenshot],
                                capture_output=True, text=True, timeout=120)
    print(result.stdout + result.stderr)
    missing = [line for line in EXPECTED if line not in result.stdout]
    for line in missing:
        print("not reported: " + line)
    if result.returncode != 1:
        print("check_page exited with %d, not 1" % result.returncode)
    return 0 if result.returncode == 1 and not missing else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[2])
    sys.exit(main(sys.argv[1]))
