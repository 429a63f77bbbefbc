#!/usr/bin/python3
"""The man page help2man made from --help, without the short form of the keys, the settings
file and the exit status that ends --help: the page has its own KEYS, FILES and EXIT STATUS.

usage: man_page.py IN OUT
"""
import re
import sys


def tidy(page):
    # From the paragraph that begins "Keys:" to the next section.
    return re.sub(r"^\.PP\nKeys:.*?(?=^\.SH )", "", page, count=1, flags=re.M | re.S)


if __name__ == "__main__":
    src, dst = sys.argv[1:3]
    with open(src, encoding="utf-8") as f:
        page = f.read()
    with open(dst, "w", encoding="utf-8") as f:
        f.write(tidy(page))
