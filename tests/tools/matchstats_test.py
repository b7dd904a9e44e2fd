#!/usr/bin/env python3
"""The match statistics on game logs whose figures were counted by hand.

tests/data/stats/hand.rcg is a short match written by hand, six players:
  A  alpha kicks off; l9 passes 10 m to l10 (completed), who dribbles into
     the attacking third (entry 1) and shoots from (31, 5.5), aimed between
     the posts: goal.
  B  beta kicks off; r5's pass is played by l9 7 m away (lost). l9
     dribbles into the third again (entry 2) and shoots from (24, -3.2),
     aimed 4.6 m outside the post: wide, goal kick.
  C  r1's goal kick reaches r5 13 m away (completed); l9 tackles the ball
     away from r5 within a metre (a duel, no lost pass), r6 tries a tackle
     and misses, l9 shoots from (34.5, 7.3) on goal and r1 catches it.
Play-on steps: 93; alpha touched last in 76 of them, the ball was in beta's
half in 83 and in alpha's in 10.

Usage: matchstats_test.py REPO_DIR
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
sys.path.insert(0, os.path.join(REPO, "tools"))
import matchstats  # noqa: E402

HAND = os.path.join(REPO, "tests/data/stats/hand.rcg")
TOOL = os.path.join(REPO, "tools/matchstats.py")

HAND_FIGURES = {
    "alpha": dict(goals=1, possession=81.7, territory=89.2, third_entries=2, shots=3, shots_on_goal=2,
                  passes_completed=1, passes_lost=0, tackles=1, tackles_tried=1),
    "beta": dict(goals=0, possession=18.3, territory=10.8, third_entries=0, shots=0, shots_on_goal=0,
                 passes_completed=1, passes_lost=1, tackles=0, tackles_tried=1),
}


def run_tool(*args):
    return subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True, timeout=60)


def mirrored(text):
    """The same match with the teams' sides swapped: positions turned by 180
    degrees, l and r exchanged in players, play modes, names and score."""
    num = r"(-?[\d.]+)"

    def neg(v):
        return matchstats_fmt(-float(v))

    def show(line):
        line = re.sub(r"\(\(b\) %s %s %s %s\)" % (num, num, num, num),
                      lambda m: "((b) %s)" % " ".join(neg(v) for v in m.groups()), line)
        line = re.sub(r"\(\(([lr]) (\d+)\) (\S+) (\S+) %s %s " % (num, num),
                      lambda m: "((%s %s) %s %s %s %s " % ("r" if m.group(1) == "l" else "l", m.group(2),
                                                           m.group(3), m.group(4), neg(m.group(5)),
                                                           neg(m.group(6))), line)
        return line

    out = []
    for line in text.splitlines():
        if line.startswith("(show "):
            line = show(line)
        elif line.startswith("(playmode "):
            line = re.sub(r"_([lr])\)$", lambda m: "_%s)" % ("r" if m.group(1) == "l" else "l"), line)
        elif line.startswith("(team "):
            w = line.rstrip(")").split()
            line = "(team %s %s %s %s %s)" % (w[1], w[3], w[2], w[5], w[4])
        out.append(line)
    return "\n".join(out) + "\n"


def matchstats_fmt(v):
    s = ("%.4f" % v).rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


class Builder:
    """A small game log, step by step: the ball and the players that matter."""

    def __init__(self, left="alpha", right="beta"):
        self.lines = ["ULG6", "(playmode 1 play_on)", "(team 1 %s %s 0 0)" % (left, right)]
        self.counts = {}   # player -> [kick, catch, tackle]
        self.time = 0

    def mode(self, mode):
        self.lines.append("(playmode %d %s)" % (self.time + 1, mode))

    def step(self, ball, players, kicks=()):
        """ball (x, y, vx, vy); players {"l9": (x, y)}; kicks: players whose
        kick reached the ball in this step."""
        self.time += 1
        parts = ["(show %d ((b) %s)" % (self.time, " ".join(matchstats_fmt(v) for v in ball))]
        for who, (x, y) in sorted(players.items()):
            c = self.counts.setdefault(who, [0, 0, 0])
            if who in kicks:
                c[0] += 1
            side, unum = who[0], int(who[1:])
            state = "0x9" if unum == 1 else "0x1"
            parts.append(" ((%s %d) 0 %s %s %s 0 0 0 0 (v h 90) (fp 0 0) (s 8000 1 1 130600) "
                         "(c %d 0 0 %d 0 0 0 0 %d 0 0 0))" % (side, unum, state, matchstats_fmt(x),
                                                              matchstats_fmt(y), c[0], c[1], c[2]))
        self.lines.append("".join(parts) + ")")

    def match(self, folder):
        path = os.path.join(folder, "built-%d.rcg" % len(os.listdir(folder)))
        with open(path, "w") as f:
            f.write("\n".join(self.lines) + "\n")
        return matchstats.Match(path)


class HandCountedLog(unittest.TestCase):
    def test_figures_are_the_hand_counted_ones(self):
        m = matchstats.Match(HAND)
        order, figures, team = matchstats.summarize([m])
        self.assertEqual(order, ["alpha", "beta"])
        self.assertEqual(team, "alpha")
        for name, want in HAND_FIGURES.items():
            for figure, value in want.items():
                self.assertEqual(figures[name][figure], value, "%s %s" % (name, figure))

    def test_shots_and_passes_are_where_they_were_kicked_and_end_as_they_did(self):
        m = matchstats.Match(HAND)
        shots = [(s["time"], s["unum"], s["x"], s["y"], s["on_goal"], s["outcome"]) for s in m.shots]
        self.assertEqual(shots, [(25, 10, 31.0, 5.5, True, "goal"),
                                 (60, 9, 24.0, -3.2, False, "wide"),
                                 (92, 9, 34.5, 7.3, True, "saved")])
        # The wide shot ends where it crossed the goal line, not where the
        # referee put the ball for the goal kick.
        self.assertAlmostEqual(m.shots[1]["end_x"], 52.5)
        self.assertAlmostEqual(m.shots[1]["end_y"], 11.545)
        passes = [(p["time"], p["side"], p["end_x"], p["end_y"], p["completed"]) for p in m.passes]
        self.assertEqual(passes, [(2, "l", 10.5, 6.5, True), (39, "r", -8.4, -4.0, False),
                                  (76, "r", 32.3, 6.5, True)])

    def test_table_of_the_command(self):
        r = run_tool(HAND)
        self.assertEqual(r.returncode, 0, r.stderr)
        rows = {re.split(r"\s{2,}", line.strip())[0]: line.split()[-2:] for line in r.stdout.splitlines()[1:]}
        self.assertEqual(r.stdout.splitlines()[0].split(), ["alpha", "beta"])
        self.assertEqual(rows, {
            "goals": ["1", "0"], "possession": ["82%", "18%"], "territory": ["89%", "11%"],
            "attacking-third entries": ["2", "0"], "shots": ["3", "0"], "shots on goal": ["2", "0"],
            "passes completed": ["1", "1"], "passes lost": ["0", "1"], "tackles": ["1", "0"]})


class Series(unittest.TestCase):
    """A folder of logs is summed by team name, whichever side each played."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.dir, "match-1"))
        os.makedirs(os.path.join(self.dir, "match-2"))
        shutil.copy(HAND, os.path.join(self.dir, "match-1", "a.rcg"))
        with open(HAND) as f, open(os.path.join(self.dir, "match-2", "b.rcg"), "w") as out:
            out.write(mirrored(f.read()))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_mirrored_match_gives_the_same_figures_to_the_same_team(self):
        m = matchstats.Match(os.path.join(self.dir, "match-2", "b.rcg"))
        self.assertEqual(m.names, {"l": "beta", "r": "alpha"})
        _, figures, _ = matchstats.summarize([m], "alpha")
        for name, want in HAND_FIGURES.items():
            for figure, value in want.items():
                self.assertEqual(figures[name][figure], value, "%s %s" % (name, figure))

    def test_folder_is_summed_with_results_from_the_named_team(self):
        r = run_tool("--json", self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        out = json.loads(r.stdout)
        self.assertEqual([(x["left"], x["right"], x["score"]) for x in out["matches"]],
                         [("alpha", "beta", [1, 0]), ("beta", "alpha", [0, 1])])
        alpha, beta = out["teams"]["alpha"], out["teams"]["beta"]
        for figure in ("goals", "shots", "shots_on_goal", "third_entries", "passes_completed", "passes_lost",
                       "tackles", "tackles_tried"):
            self.assertEqual(alpha[figure], 2 * HAND_FIGURES["alpha"][figure], figure)
            self.assertEqual(beta[figure], 2 * HAND_FIGURES["beta"][figure], figure)
        self.assertEqual((alpha["possession"], beta["possession"]), (81.7, 18.3))
        self.assertEqual((alpha["wins"], alpha["losses"], alpha["goal_difference"]), (2, 0, 2))

        r = run_tool("--team", "beta", self.dir)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual(lines[:2], ["alpha 1 - 0 beta", "beta 0 - 1 alpha"])
        self.assertEqual(lines[3].split(), ["beta", "alpha"])
        self.assertEqual(lines[-1], "beta over 2 matches: 0 won, 0 drawn, 2 lost; goals 0 - 2, difference -2")

    def test_unknown_team_and_folder_without_logs_are_refused(self):
        r = run_tool("--team", "gamma", self.dir)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("no team gamma in the game logs (teams: alpha, beta)", r.stderr)
        empty = os.path.join(self.dir, "empty")
        os.makedirs(empty)
        r = run_tool(empty)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("no game log (.rcg) in", r.stderr)
        with open(os.path.join(empty, "x.rcg"), "w") as f:
            f.write("ULG6\n(playmode 1 play_on)\n")
        r = run_tool(os.path.join(empty, "x.rcg"))
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("holds no show line", r.stderr)


class Rules(unittest.TestCase):
    """Single situations, each built step by step."""

    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir)

    def test_how_a_kick_counts(self):
        # Each case: l9 kicks at (x, y) with velocity (vx, vy) on the second
        # step, and the ball rolls to (ex, ey); then `then` happens there:
        # ("mate", ex, ey) l10 plays it, ("opponent", ex, ey) r5 does,
        # ("offside", ex, ey) l10 does and is called offside, ("mode", MODE,
        # ex, ey) the play stops as the ball rolls on by the velocity.
        cases = [
            ("pass out over the side line: lost", (0, 20, 1.5, 2.0), ("mode", "kick_in_r", 6, 33.9),
             dict(passes_lost=1)),
            ("pass out for our own kick-in: not counted", (0, 20, 1.5, 2.0), ("mode", "kick_in_l", 6, 33.9),
             dict()),
            ("pass to a team-mate called offside: lost", (0, 0, 2.0, 0), ("offside", 12, 0),
             dict(passes_lost=1)),
            ("pass to a team-mate 4 m away: too short", (0, 0, 1.0, 0), ("mate", 4, 0), dict()),
            ("pass to a team-mate 6 m away", (0, 0, 1.0, 0), ("mate", 6, 0), dict(passes_completed=1)),
            ("pass to an opponent 6 m away", (0, 0, 1.0, 0), ("opponent", 6, 0), dict(passes_lost=1)),
            ("shot from 34 m on goal, blocked", (18.5, 0, 2.5, 0), ("opponent", 30, 0),
             dict(shots=1, shots_on_goal=1)),
            ("kick on goal from 36 m: a pass, not a shot", (16.5, 0, 2.5, 0), ("opponent", 30, 0),
             dict(passes_lost=1)),
            ("kick aimed 4.9 m wide: a shot", (32.5, 0, 2.0, 1.19), ("mode", "goal_kick_r", 52.4, 11.9),
             dict(shots=1)),
            ("kick aimed 5.1 m wide: a lost pass", (32.5, 0, 2.0, 1.21), ("mode", "goal_kick_r", 52.4, 12.1),
             dict(passes_lost=1)),
            ("shot too slow to reach the goal line: a pass", (32.5, 0, 1.1, 0), ("opponent", 45, 0),
             dict(passes_lost=1)),
            ("shot a team-mate plays on: a completed pass", (32.5, 0, 2.5, 0), ("mate", 45, 0),
             dict(passes_completed=1)),
        ]
        zero = dict(shots=0, shots_on_goal=0, passes_completed=0, passes_lost=0)
        for what, kick, then, want in cases:
            b = Builder()
            x, y, vx, vy = kick
            players = {"l9": (x - 0.5, y), "l10": (40, -20), "r5": (-40, 20)}
            b.step((x - 0.5, y, 0, 0), players)
            b.step((x, y, vx, vy), players, kicks=("l9",))
            kind, ex, ey = then[0], then[-2], then[-1]
            b.step((ex, ey, vx, vy), players)
            if kind == "mode":
                b.mode(then[1])
                b.step((ex, ey, 0, 0), players)
            elif kind == "offside":
                b.mode("offside_l")
                b.step((ex, ey, 0, 0), dict(players, l10=(ex, ey)), kicks=("l10",))
            else:
                who = "l10" if kind == "mate" else "r5"
                b.step((ex, ey, 0, 0), dict(players, **{who: (ex, ey)}), kicks=(who,))
            m = b.match(self.dir)
            got = {k: m.counts["l"][k] for k in zero}
            self.assertEqual(got, dict(zero, **want), what)

    def test_both_teams_touching_in_one_step_give_the_ball_to_the_nearer(self):
        b = Builder()
        b.step((0, 0, 0, 0), {"l9": (-1, 0), "r5": (0.6, 0)})
        b.step((0, 0, 0, 0), {"l9": (-1, 0), "r5": (0.6, 0)}, kicks=("l9", "r5"))
        b.step((0.1, 0, 0, 0), {"l9": (-1, 0), "r5": (0.6, 0)})
        m = b.match(self.dir)
        self.assertEqual(m.possession_steps, {"l": 0, "r": 2})

    def test_a_tackle_holding_its_mark_counts_once(self):
        # The server keeps the tackle's state bit for the tackle's cycles:
        # only the step in which the counter rises is a tackle.
        path = os.path.join(self.dir, "tackle.rcg")
        lines = ["ULG6", "(playmode 1 play_on)", "(team 1 alpha beta 0 0)"]
        for t, (count, state) in enumerate([(0, "0x1"), (1, "0x1001"), (1, "0x1001"), (1, "0x1001"), (1, "0x1")]):
            lines.append("(show %d ((b) 0 0 0 0) ((l 9) 0 %s -0.5 0 0 0 0 0 (v h 90) (fp 0 0) "
                         "(s 8000 1 1 130600) (c 0 0 0 0 0 0 0 0 %d 0 0 0)))" % (t + 1, state, count))
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        m = matchstats.Match(path)
        self.assertEqual((m.counts["l"]["tackles"], m.counts["l"]["tackles_tried"]), (1, 1))
        self.assertEqual(m.possession_steps["l"], 4)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
