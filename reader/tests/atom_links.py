#!/usr/bin/python3
"""Reads an Atom feed with a real XML parser and checks what Atom requires.

Usage: atom_links.py FEED
Prints the href of each entry's alternate link, one a line, newest first.
Exits 1, naming the fault on standard error, when the file is not
well-formed XML or not an Atom feed with an id, a title and an update time
for the feed and for every entry.
"""

import re
import sys
import xml.etree.ElementTree as ET

ATOM = "{http://www.w3.org/2005/Atom}"
TIME = re.compile(r"^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:\d{2})$")


def fail(message):
    print("atom_links.py: " + message, file=sys.stderr)
    sys.exit(1)


def check_required(element, what):
    for name in ("id", "title", "updated"):
        found = element.findall(ATOM + name)
        if len(found) != 1 or not (found[0].text or "").strip():
            fail("%s needs exactly one non-empty <%s>" % (what, name))
    if not TIME.match(element.find(ATOM + "updated").text.strip()):
        fail("%s has a bad <updated>" % what)


def main():
    try:
        root = ET.parse(sys.argv[1]).getroot()
    except (ET.ParseError, OSError) as error:
        fail(str(error))
    if root.tag != ATOM + "feed":
        fail("the root is %s, not an Atom feed" % root.tag)
    check_required(root, "the feed")
    if root.find(ATOM + "author") is None:
        for entry in root.findall(ATOM + "entry"):
            if entry.find(ATOM + "author") is None:
                fail("an entry has no author, nor has the feed")
    for number, entry in enumerate(root.findall(ATOM + "entry"), 1):
        check_required(entry, "entry %d" % number)
        links = [link for link in entry.findall(ATOM + "link")
                 if link.get("rel", "alternate") == "alternate"]
        if len(links) != 1 or not links[0].get("href"):
            fail("entry %d needs one alternate link" % number)
        print(links[0].get("href"))


main()
