#!/usr/bin/env python3
"""The match picture of the hand-counted game log: a PNG of the asked size
with the field drawn and the match's events on it (the goal's star, the
completed and lost passes, the heat map). Exits 77 (skipped) without
matplotlib.

Usage: match_picture_test.py REPO_DIR
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
TOOL = os.path.join(REPO, "tools/match_picture.py")
HAND = os.path.join(REPO, "tests/data/stats/hand.rcg")
SKIP = 77


def pixels_near(image, rgb, tolerance=0.08):
    """How many pixels of image (rows of RGB(A) floats) lie near rgb."""
    import numpy as np
    diff = np.abs(image[:, :, :3] - np.array(rgb) / 255.0).max(axis=2)
    return int((diff <= tolerance).sum())


class Picture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_draws_the_match_of_the_hand_counted_log(self):
        png = os.path.join(self.dir, "match.png")
        r = subprocess.run([sys.executable, TOOL, HAND, "--out", png, "--width", "1000", "--height", "740"],
                           capture_output=True, text=True, timeout=120)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stdout.strip(), png)
        with open(png, "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(head[12:16], b"IHDR")
        self.assertEqual(struct.unpack(">II", head[16:24]), (1000, 740))

        import matplotlib.image
        image = matplotlib.image.imread(png)
        self.assertGreater(pixels_near(image, (0x3a, 0x8c, 0x3a)), 100000, "the four fields")
        self.assertGreater(pixels_near(image, (255, 215, 0)), 20, "the goal's star")
        self.assertGreater(pixels_near(image, (0x4f, 0xc3, 0xf7), 0.15), 20, "completed passes")
        self.assertGreater(pixels_near(image, (0xe5, 0x39, 0x35), 0.15), 10, "the lost pass")
        # The colour map's hottest red at three quarters over the field's green.
        self.assertGreater(pixels_near(image, (110, 35, 43), 0.06), 50, "the heat map's hottest cells")

    def test_a_file_that_is_no_game_log_is_refused(self):
        bad = os.path.join(self.dir, "bad.rcg")
        with open(bad, "w") as f:
            f.write("ULG6\n")
        r = subprocess.run([sys.executable, TOOL, bad, "--out", os.path.join(self.dir, "bad.png")],
                           capture_output=True, text=True, timeout=120)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("holds no show line", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "bad.png")))


if __name__ == "__main__":
    probe = subprocess.run([sys.executable, TOOL, os.path.join(REPO, "no-such.rcg")], capture_output=True, text=True)
    if "matplotlib is missing" in probe.stderr:
        print(probe.stderr.strip())
        sys.exit(SKIP)
    # The tool may have found matplotlib under the system's python3 only.
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        if os.path.realpath(sys.executable) != os.path.realpath("/usr/bin/python3"):
            os.execv("/usr/bin/python3", ["/usr/bin/python3", os.path.abspath(__file__), REPO])
        sys.exit(SKIP)
    unittest.main(argv=[sys.argv[0]], verbosity=1)
