#!/usr/bin/python3
"""NEWS.md as the one changelog: a release heading that cannot be read, or a newest release
that is not the project version, stops the configure step with a message naming the file; a
good one gives a Debian changelog that dpkg reads and the metainfo's releases."""
import gzip
import pathlib
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "data"))
import package_files  # noqa: E402

GOOD = "# News\n\n## 1.1 (2027-02-01)\n\n- Two & three\n  wrapped here.\n\n## 1.0 (2026-12-24)\n\n- First.\n"


class PackageFiles(unittest.TestCase):
    def write(self, folder, news):
        (folder / "NEWS.md").write_text(news)
        (folder / "LICENSE").write_text("X\n\nCopyright (c) 2026 Someone\n\nPermission is hereby granted, free.\n"
                                        "\nTools and data whose output is shipped\n---\n\nNone.\n")

    def run_on(self, folder, version):
        return package_files.main(["--news", str(folder / "NEWS.md"), "--license", str(folder / "LICENSE"),
                                   "--version", version, "--package", "little-hooves",
                                   "--maintainer", "A B <a@b.org>", "--homepage", "https://x.org",
                                   "--out", str(folder / "out")])

    def test_refusals_name_the_file(self):
        cases = [("## 1.0\n- no date\n", "1.0", "a release heading is"),
                 ("## 1.0 (24.12.2026)\n", "1.0", "a release heading is"),
                 (GOOD, "1.0", "must be the project version 1.0 (found 1.1)"),
                 ("# News without releases\n", "1.0", "(found none)")]
        for news, version, said in cases:
            with self.subTest(news=news), tempfile.TemporaryDirectory() as tmp:
                folder = pathlib.Path(tmp)
                self.write(folder, news)
                with self.assertRaises(SystemExit) as stop:
                    self.run_on(folder, version)
                self.assertIn("NEWS.md", str(stop.exception))
                self.assertIn(said, str(stop.exception))

    def test_good_news_gives_a_changelog_dpkg_reads(self):
        with tempfile.TemporaryDirectory() as tmp:
            folder = pathlib.Path(tmp)
            self.write(folder, GOOD)
            self.assertEqual(self.run_on(folder, "1.1"), 0)
            changelog = folder / "changelog"
            changelog.write_bytes(gzip.decompress((folder / "out" / "changelog.gz").read_bytes()))
            parsed = subprocess.run(["dpkg-parsechangelog", "-l", str(changelog), "--all"],
                                    capture_output=True, text=True)
            self.assertEqual(parsed.returncode, 0, parsed.stderr)
            self.assertIn("Version: 1.1", parsed.stdout)
            self.assertIn("Two & three wrapped here.", parsed.stdout)
            releases = (folder / "out" / "releases.xml").read_text()
            self.assertLess(releases.index('version="1.1" date="2027-02-01"'), releases.index('version="1.0"'))
            self.assertIn("<li>Two &amp; three wrapped here.</li>", releases)


if __name__ == "__main__":
    unittest.main()
