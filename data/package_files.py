#!/usr/bin/python3
"""Write the files that NEWS.md and LICENSE feed: the metainfo's <release> elements, the Debian
changelog and the Debian copyright file, plus the release date for reproducible man pages.

usage: package_files.py --news NEWS.md --license LICENSE --version V --package NAME
                        --maintainer "Name <email>" --homepage URL --out DIR
Fails, naming the file, when NEWS.md has no section for V or a section heading is malformed.
"""
import argparse
import calendar
import datetime
import gzip
import html
import pathlib
import re
import sys

HEADING = re.compile(r"^## (\S+) \((\d{4}-\d{2}-\d{2})\)\s*$")


def read_news(path):
    """[(version, date, [point, ...])], newest first, as NEWS.md lists them."""
    releases = []
    for number, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("## "):
            m = HEADING.match(line)
            if not m:
                raise SystemExit(f"{path}:{number}: a release heading is '## VERSION (YYYY-MM-DD)', got {line!r}")
            releases.append((m.group(1), datetime.date.fromisoformat(m.group(2)), []))
        elif releases and line.startswith("- "):
            releases[-1][2].append(line[2:].strip())
        elif releases and line.startswith("  ") and releases[-1][2]:
            releases[-1][2][-1] += " " + line.strip()
    return releases


def metainfo_releases(releases):
    out = []
    for version, date, points in releases:
        out.append(f'    <release version="{version}" date="{date.isoformat()}">')
        out.append("      <description>")
        out.append("        <ul>")
        out += [f"          <li>{html.escape(p, quote=False)}</li>" for p in points]
        out.append("        </ul>")
        out.append("      </description>")
        out.append("    </release>")
    return "\n".join(out)


def debian_changelog(releases, package, maintainer):
    out = []
    for version, date, points in releases:
        stamp = datetime.datetime(date.year, date.month, date.day, 12, 0, tzinfo=datetime.timezone.utc)
        out.append(f"{package} ({version}) unstable; urgency=medium\n")
        for p in points:
            words, line = p.split(), "  *"
            for w in words:                     # wrapped at 80 columns
                if len(line) + 1 + len(w) > 79:
                    out.append(line)
                    line = "   "
                line += " " + w
            out.append(line)
        out.append(f"\n -- {maintainer}  {stamp.strftime('%a, %d %b %Y %H:%M:%S +0000')}\n")
    return "\n".join(out)


def debian_copyright(license_text, package, homepage):
    """The machine-readable format: the licence text of LICENSE as the Expat licence, the note
    of shipped tool output as a comment."""
    body, _, note = license_text.partition("\nTools and data whose output is shipped\n")
    notice = body.split("Permission is hereby granted", 1)
    holder = re.search(r"Copyright \(c\) (.+)", body).group(1)

    def indent(text):
        lines = text.strip("\n").splitlines()
        return "\n".join(" " + l.strip() if l.strip() else " ." for l in lines)

    note = note.split("\n", 2)[2] if note.count("\n") >= 2 else note
    return (f"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
            f"Upstream-Name: {package}\n"
            f"Source: {homepage}\n"
            f"Comment:\n{indent(note)}\n\n"
            f"Files: *\n"
            f"Copyright: {holder}\n"
            f"License: Expat\n{indent('Permission is hereby granted' + notice[1])}\n")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    for flag in ("--news", "--license", "--version", "--package", "--maintainer", "--homepage", "--out"):
        ap.add_argument(flag, required=True)
    args = ap.parse_args(argv)
    releases = read_news(args.news)
    if not releases or releases[0][0] != args.version:
        found = releases[0][0] if releases else "none"
        raise SystemExit(f"{args.news}: the newest release must be the project version {args.version} "
                         f"(found {found})")
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    (out / "releases.xml").write_text(metainfo_releases(releases) + "\n", encoding="utf-8")
    changelog = debian_changelog(releases, args.package, args.maintainer).encode("utf-8")
    # mtime 0 and no name: the same bytes every time
    with open(out / "changelog.gz", "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as gz:
            gz.write(changelog)
    (out / "copyright").write_text(
        debian_copyright(pathlib.Path(args.license).read_text(encoding="utf-8"), args.package, args.homepage),
        encoding="utf-8")
    newest = releases[0][1]
    (out / "release-epoch").write_text(str(calendar.timegm(newest.timetuple())) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
