#!/usr/bin/env python3
"""demo.sh and tools/series.sh against another team on the stock server:
short matches, both teams connect, the score and the statistics table are
printed, sides alternate in a series, and an interrupt stops every process
the script started, even a team that ignores TERM. Exits 77 (skipped)
without rcssserver on PATH.

The other team is our own player behind start scripts in folders of their
own (so that its name is the folder's): "rivals" passes everything on;
"mules" ignores TERM and INT as a careless team script might, and so does a
helper it leaves running beside its players, which only KILL ends.

Usage: demo_test.py REPO_DIR PLAYER_BIN [TEST...]
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else None
PLAYER = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else None
SKIP = 77
ROW = re.compile(r"^(goals|possession|territory|attacking-third entries|shots|shots on goal|passes completed|"
                 r"passes lost|tackles)\s+(\S+)\s+(\S+)$")


def children_map():
    kids = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        kids.setdefault(int(fields[1]), []).append(int(entry))
    return kids


def descendants(pid):
    kids, found, todo = children_map(), set(), [pid]
    while todo:
        for k in kids.get(todo.pop(), []):
            if k not in found:
                found.add(k)
                todo.append(k)
    return found


def running(pid):
    """True while pid exists and is no zombie."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            stat = f.read()
    except OSError:
        return False
    return stat[stat.rindex(")") + 2] != "Z"


def connected(server_out, name):
    try:
        with open(server_out) as f:
            return len(re.findall(r"player \(%s \d+\) connected" % re.escape(name), f.read()))
    except OSError:
        return 0


def logs_of(folder):
    """The ends of the server's and the teams' error outputs in folder."""
    text = ""
    for name in ("server.out", "server.err", "l.err", "r.err"):
        try:
            with open(os.path.join(folder, name)) as f:
                text += "\n--- %s:\n%s" % (name, "".join(f.readlines()[-15:]))
        except OSError:
            pass
    return text


class TeamScripts(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.env = dict(os.environ, PLAYER_BIN=PLAYER)
        self.procs = []
        self.rivals = self.script("rivals", "")
        self.mules = self.script("mules", "trap '' TERM INT\nsleep 600 &\n")

    def tearDown(self):
        # A failed test leaves its script running: interrupt it as a user
        # would, so that it stops what it started, then make sure.
        for proc in self.procs:
            if proc.poll() is None:
                proc.send_signal(signal.SIGINT)
                try:
                    proc.communicate(timeout=30)
                except subprocess.TimeoutExpired:
                    os.killpg(proc.pid, signal.SIGKILL)
                    proc.communicate()
        shutil.rmtree(self.dir, ignore_errors=True)

    def script(self, name, prelude):
        os.makedirs(os.path.join(self.dir, name))
        path = os.path.join(self.dir, name, "start.sh")
        with open(path, "w") as f:
            f.write("#!/usr/bin/env bash\n%sPLAYER_BIN=%s %s/start.sh \"$@\"\n" % (prelude, PLAYER, REPO))
        os.chmod(path, 0o755)
        return path

    def start(self, args):
        # A test run in the background inherits an ignored INT, which a
        # script could not trap: the scripts get it back.
        proc = subprocess.Popen(args, cwd=self.dir, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                text=True, start_new_session=True,
                                preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
        self.procs.append(proc)
        return proc

    def finish(self, proc, seconds):
        try:
            return proc.communicate(timeout=seconds)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.communicate()
            self.fail("did not end within %d s" % seconds)

    def game_log(self, folder):
        """The one game log a match left in folder."""
        rcg = [f for f in os.listdir(folder) if f.endswith(".rcg")]
        self.assertEqual(len(rcg), 1)
        return os.path.join(folder, rcg[0])

    def table(self, lines):
        """The statistics rows: {figure: (first column, second column)}."""
        return {m.group(1): (m.group(2), m.group(3)) for m in map(ROW.match, lines) if m}

    def interrupt_stops_everything(self, proc, server_out, teams):
        """Waits until both teams are on the server, interrupts proc and
        checks that every process below it has gone."""
        deadline = time.time() + 90
        while time.time() < deadline and min(connected(server_out(), t) for t in teams) < 11:
            if proc.poll() is not None:
                _, err = proc.communicate()
                self.fail("ended (%d) before both teams connected: %s%s" % (proc.returncode, err,
                                                                          logs_of(os.path.dirname(server_out()))))
            time.sleep(0.2)
        self.assertEqual([connected(server_out(), t) for t in teams], [11, 11])
        below = descendants(proc.pid)
        self.assertGreaterEqual(len(below), 25, "the server, two team scripts and 22 players")
        proc.send_signal(signal.SIGINT)
        self.finish(proc, 30)
        self.assertEqual(proc.returncode, 130)
        time.sleep(0.5)
        left = sorted(p for p in below if running(p))
        self.assertEqual(left, [], "still running after the interrupt")

    def test_demo_against_another_team_on_the_right(self):
        logs = os.path.join(self.dir, "logs")
        proc = self.start([os.path.join(REPO, "demo.sh"), "-a", self.rivals, "-s", "r", "-H", "3", "-o", logs])
        out, err = self.finish(proc, 180)
        self.assertEqual(proc.returncode, 0, err)
        lines = out.splitlines()
        m = re.match(r"^rivals (\d+) - (\d+) brisel \(logs in (.+)\)$", lines[0])
        self.assertIsNotNone(m, out)
        self.assertEqual(m.group(3), os.path.realpath(logs))
        self.assertEqual(connected(os.path.join(logs, "server.out"), "rivals"), 11)
        self.assertEqual(connected(os.path.join(logs, "server.out"), "brisel"), 11)
        # Our team's column first.
        self.assertEqual(lines[2].split(), ["brisel", "rivals"])
        rows = self.table(lines)
        self.assertEqual(len(rows), 9, out)
        self.assertEqual(rows["goals"], (m.group(2), m.group(1)))
        for figure in ("possession", "territory"):
            self.assertTrue(all(v.endswith("%") for v in rows[figure]), out)
        with open(self.game_log(logs)) as f:
            self.assertIn("(team 1 rivals brisel ", f.read())

    def test_demo_interrupted_stops_a_team_that_ignores_term(self):
        logs = os.path.join(self.dir, "logs")
        proc = self.start([os.path.join(REPO, "demo.sh"), "-a", self.mules, "-o", logs])
        self.interrupt_stops_everything(proc, lambda: os.path.join(logs, "server.out"), ["brisel", "mules"])

    def test_demo_refuses_a_start_command_that_is_no_script(self):
        proc = self.start([os.path.join(REPO, "demo.sh"), "-a", os.path.join(self.dir, "none.sh")])
        _, err = self.finish(proc, 30)
        self.assertEqual(proc.returncode, 2)
        self.assertIn("not an executable script", err)

    def test_series_alternates_sides_and_sums(self):
        out_dir = os.path.join(self.dir, "series")
        proc = self.start([os.path.join(REPO, "tools/series.sh"), "-n", "2", "-a", self.rivals, "-H", "3",
                           "-o", out_dir])
        out, err = self.finish(proc, 300)
        self.assertEqual(proc.returncode, 0, err)
        results = re.findall(r"^match (\d): (\S+) (\d+) - (\d+) (\S+) \(logs in", out, re.M)
        self.assertEqual([(r[0], r[1], r[4]) for r in results], [("1", "brisel", "rivals"), ("2", "rivals", "brisel")])
        ours = int(results[0][2]) + int(results[1][3])
        theirs = int(results[0][3]) + int(results[1][2])
        lines = out.splitlines()
        self.assertEqual(self.table(lines)["goals"], (str(ours), str(theirs)))
        m = re.search(r"^brisel over 2 matches: (\d) won, (\d) drawn, (\d) lost; goals (\d+) - (\d+), "
                      r"difference ([-+]\d+)$", out, re.M)
        self.assertIsNotNone(m, out)
        self.assertEqual((int(m.group(4)), int(m.group(5)), int(m.group(6))), (ours, theirs, ours - theirs))
        self.assertEqual(sum(int(m.group(i)) for i in (1, 2, 3)), 2)

    def test_series_with_a_seed_meets_the_same_player_types_match_for_match(self):
        def types(match_dir):
            with open(self.game_log(match_dir)) as f:
                return [line for line in f if line.startswith("(player_type ")]

        runs = []
        for seed, n in (("40", "2"), ("041", "1")):
            out_dir = os.path.join(self.dir, "series-" + seed)
            proc = self.start([os.path.join(REPO, "tools/series.sh"), "-n", n, "-a", self.rivals, "-H", "3",
                               "-S", seed, "-o", out_dir])
            _, err = self.finish(proc, 300)
            self.assertEqual(proc.returncode, 0, err)
            runs.append(out_dir)
        # Match 2 of seed 40 and match 1 of seed 041 (decimal, not octal) both
        # draw from 42; match 1 of seed 40 draws from 41.
        second = types(os.path.join(runs[0], "match-2"))
        self.assertEqual(len(second), 18)
        self.assertEqual(types(os.path.join(runs[1], "match-1")), second)
        self.assertNotEqual(types(os.path.join(runs[0], "match-1")), second)

    def test_series_refuses_a_bad_seed(self):
        proc = self.start([os.path.join(REPO, "tools/series.sh"), "-n", "1", "-a", self.rivals, "-S", "x"])
        _, err = self.finish(proc, 30)
        self.assertEqual(proc.returncode, 2)
        self.assertIn("-S takes a seed", err)

    def test_series_refuses_a_folder_holding_matches(self):
        # Their game logs would be summed with the new ones.
        out_dir = os.path.join(self.dir, "series")
        os.makedirs(os.path.join(out_dir, "match-2"))
        proc = self.start([os.path.join(REPO, "tools/series.sh"), "-n", "2", "-a", self.rivals, "-o", out_dir])
        _, err = self.finish(proc, 30)
        self.assertEqual(proc.returncode, 2)
        self.assertIn("match-2 exists already", err)
        self.assertFalse(os.path.exists(os.path.join(out_dir, "match-1")))

    def test_series_interrupted_stops_everything(self):
        out_dir = os.path.join(self.dir, "series")
        proc = self.start([os.path.join(REPO, "tools/series.sh"), "-n", "3", "-a", self.rivals, "-o", out_dir])
        self.interrupt_stops_everything(proc, lambda: os.path.join(out_dir, "match-1", "server.out"),
                                        ["brisel", "rivals"])


if __name__ == "__main__":
    if REPO is None or PLAYER is None:
        sys.exit("usage: demo_test.py REPO_DIR PLAYER_BIN")
    if shutil.which("rcssserver") is None:
        print("rcssserver is not on PATH")
        sys.exit(SKIP)
    unittest.main(argv=sys.argv[:1] + sys.argv[3:], verbosity=2)
