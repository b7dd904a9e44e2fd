#!/usr/bin/env python3
"""How a match went, from the server's game log (.rcg, text format).

    tools/matchstats.py [--team NAME] [--json] LOG_OR_FOLDER ...

Reads one game log, or several (a folder stands for every .rcg below it),
and prints one table with a column per team. Several logs are summed, as for
a series of matches; then a line per match and a closing line give the
results from the side of --team (default: the left team of the first log).
--json prints the figures as one JSON object instead.

What each figure counts (docs/statistics.md says the same):
  goals              the team's goals in the final score
  possession         share of the play-on steps in which the team touched
                     the ball last
  territory          share of the play-on steps with the ball in the other
                     team's half
  third entries      times the ball, in the team's possession, went into
                     the attacking third (x beyond 17.5 m towards the other
                     goal); it must fall back 2 m before another entry counts
  shots              kicks from within 35 m of the other goal that, left
                     alone, would cross its goal line less than 5 m outside
                     a post, and that no player of the kicker's team
                     played next
  shots on goal      shots aimed between the posts, and shots that scored
  passes completed   kicks (not shots) next played by a team-mate at least
                     5 m from where they were kicked
  passes lost        kicks (not shots) next played by an opponent at least
                     5 m away, or that went 5 m or more and out of play (or
                     offside) with the restart to the other team
  tackles            tackles that reached the ball (tackles tried in JSON)

A touch is a kick that reached the ball, a tackle that did, or a catch (or
punch) of a goalkeeper; the server's counters and state bits in each show
line say which player made one. Everything comes from the log alone; no
team's own output is read.
"""

import argparse
import json
import math
import os
import re
import sys

NUM = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"
RE_SHOW = re.compile(r"^\(show (\d+) \(\(b\) (%s) (%s) (%s) (%s)\)" % (NUM, NUM, NUM, NUM))
RE_PLAYER = re.compile(r"\(\(([lr]) (\d+)\) (-?\d+) (0x[0-9a-fA-F]+|\d+) (%s) (%s)" % (NUM, NUM))
RE_COUNTS = re.compile(r"\(c ((?:\d+ ?)+)\)")
RE_PLAYMODE = re.compile(r"^\(playmode (\d+) (\S+?)\)")
RE_TEAM = re.compile(r"^\(team (\d+) (\S+) (\S+) (-?\d+) (-?\d+)")
RE_PARAM = re.compile(r"\((goal_width|ball_decay) (%s)\)" % NUM)

# Player state bits of the show line.
GOALIE = 0x8
TACKLE = 0x1000
# Positions of the kick, tackle and catch counters in "(c ...)".
KICK_COUNT, CATCH_COUNT, TACKLE_COUNT = 0, 3, 8

HALF_LENGTH = 52.5
HALF_WIDTH = 34.0
THIRD_X = HALF_LENGTH / 3          # the attacking third begins here
ENTRY_FALLBACK = 2.0               # a new entry needs the ball this far back out
SHOT_RANGE = 35.0                  # shots are kicked this near the goal's centre
SHOT_WIDE = 5.0                    # ... and aimed at most this far outside a post
PASS_MIN = 5.0                     # a pass goes at least this far

# Play modes that give the ball to the team of their suffix, and those that
# punish the team of their suffix (the ball goes to the other team).
AWARDS = ("kick_off", "kick_in", "free_kick", "corner_kick", "goal_kick", "indirect_free_kick",
          "penalty_kick", "penalty_setup", "penalty_ready", "penalty_taken")
FAULTS = ("offside", "foul_charge", "foul_push", "foul_multiple_attack", "foul_ballout", "back_pass",
          "free_kick_fault", "catch_fault", "illegal_defense")

FIGURES = ("goals", "possession", "territory", "third_entries", "shots", "shots_on_goal",
           "passes_completed", "passes_lost", "tackles")
LABELS = {
    "goals": "goals",
    "possession": "possession",
    "territory": "territory",
    "third_entries": "attacking-third entries",
    "shots": "shots",
    "shots_on_goal": "shots on goal",
    "passes_completed": "passes completed",
    "passes_lost": "passes lost",
    "tackles": "tackles",
}


def other(side):
    return "r" if side == "l" else "l"


def mode_team(mode):
    """(side that gets the ball, or None; side that scored, or None)."""
    base, _, suffix = mode.rpartition("_")
    if suffix not in ("l", "r"):
        return None, None
    if base == "goal":
        return other(suffix), suffix       # the other team kicks off
    if base in AWARDS:
        return suffix, None
    if base in FAULTS:
        return other(suffix), None
    return None, None


def field_exit(x, y, vx, vy):
    """Where the ball at (x, y) moving by (vx, vy) in a step is at its end,
    or where it crosses the field's boundary on the way."""
    t = 1.0
    for pos, vel, edge in ((x, vx, HALF_LENGTH), (y, vy, HALF_WIDTH)):
        if vel != 0 and abs(pos) <= edge < abs(pos + vel):
            t = min(t, (math.copysign(edge, vel) - pos) / vel)
    return x + vx * t, y + vy * t


def forward(side, x):
    """x as seen by the team of side, attacking towards +x."""
    return x if side == "l" else -x


class Kick:
    """A kick waiting for what came of it."""

    def __init__(self, time, side, unum, x, y):
        self.time, self.side, self.unum = time, side, unum
        self.x, self.y = x, y
        self.shot = None   # None or the y where it would cross the goal line


class Match:
    """The figures and events of one game log.

    Coordinates are the server's: the left team attacks towards +x.
    shots: dicts time, side, unum, x, y, end_x, end_y, on_goal, outcome (goal,
    saved, blocked, wide, unresolved); passes: dicts time, side, x, y,
    end_x, end_y, completed; ball: (x, y, side in possession or None) per
    play-on step.
    """

    def __init__(self, path):
        self.path = path
        self.names = {"l": "null", "r": "null"}
        self.score = {"l": 0, "r": 0}
        self.steps = 0
        self.shots, self.passes, self.ball = [], [], []
        self.counts = {s: dict.fromkeys(FIGURES + ("play_on_steps", "tackles_tried"), 0) for s in "lr"}
        self.possession_steps = {"l": 0, "r": 0}
        self.territory_steps = {"l": 0, "r": 0}
        self.goal_half = 7.01
        self.decay = 0.94
        self._read()

    # Reading ------------------------------------------------------------

    def _read(self):
        prev = {}            # (side, unum) -> (kick, catch, tackle) counters
        mode = ""
        mode_changed = False
        self.owner = None    # side that touched last
        self.pending = None  # the last kick, until something comes of it
        self.in_third = {"l": False, "r": False}
        self.last_ball = (0.0, 0.0, 0.0, 0.0)
        with open(self.path, "r", encoding="ascii", errors="replace") as f:
            for line in f:
                if line.startswith("(show "):
                    self._step(line, prev, mode, mode_changed)
                    mode_changed = False
                elif line.startswith("(playmode "):
                    m = RE_PLAYMODE.match(line)
                    if m and m.group(2) != mode:
                        mode, mode_changed = m.group(2), True
                elif line.startswith("(team "):
                    m = RE_TEAM.match(line)
                    if m:
                        self.names = {"l": m.group(2), "r": m.group(3)}
                        self.score = {"l": int(m.group(4)), "r": int(m.group(5))}
                elif line.startswith("(server_param "):
                    for name, value in RE_PARAM.findall(line):
                        if name == "goal_width":
                            self.goal_half = float(value) / 2
                        else:
                            self.decay = float(value)
        k = self.pending
        if k is not None and k.shot is not None:
            self._record_shot(k, "unresolved", self.last_ball[0], self.last_ball[1])
        for s in "lr":
            self.counts[s]["goals"] = self.score[s]
        del self.owner, self.pending, self.in_third, self.last_ball

    def _step(self, line, prev, mode, mode_changed):
        m = RE_SHOW.match(line)
        if not m:
            return
        self.steps += 1
        self.time = int(m.group(1))
        bx, by, bvx, bvy = (float(v) for v in m.group(2, 3, 4, 5))
        touches = []   # (side, unum, goalie, x, y, kind)
        for p in RE_PLAYER.finditer(line):
            c = RE_COUNTS.search(line, p.end())
            if not c:
                continue
            side, unum = p.group(1), int(p.group(2))
            state = int(p.group(4), 0)
            goalie = bool(state & GOALIE)
            counts = [int(v) for v in c.group(1).split()]
            now = (counts[KICK_COUNT], counts[CATCH_COUNT], counts[TACKLE_COUNT])
            before = prev.get((side, unum))
            prev[(side, unum)] = now
            if before is None:
                continue
            x, y = float(p.group(5)), float(p.group(6))
            if now[0] > before[0]:
                touches.append((side, unum, goalie, x, y, "kick"))
            if now[2] > before[2]:
                self.counts[side]["tackles_tried"] += 1
                if state & TACKLE:
                    self.counts[side]["tackles"] += 1
                    touches.append((side, unum, goalie, x, y, "tackle"))
            if now[1] > before[1] and goalie:
                touches.append((side, unum, goalie, x, y, "catch"))

        award, scored = mode_team(mode) if mode_changed else (None, None)
        # The player whose touch made the referee call offside was not
        # really passed to: the call is against his team.
        if mode_changed and mode.startswith("offside_"):
            touches = [t for t in touches if t[0] != mode[-1]]
        # When both teams touch in one step, the player nearer to the ball
        # is taken to have it: the touches go from the farthest to the nearest.
        touches.sort(key=lambda t: -math.hypot(t[3] - bx, t[4] - by))
        for side, unum, goalie, _, _, kind in touches:
            self._touch(side, unum, goalie, kind, bx, by, bvx, bvy)

        if mode_changed and mode != "play_on" and self.pending is not None:
            # Where the ball left the field, before the referee placed it
            # for the restart.
            self._stop(mode, award, scored, *field_exit(*self.last_ball))
        if award is not None:
            self.owner = award
        if mode == "play_on":
            self._play_on_step(bx, by)
        self.last_ball = (bx, by, bvx, bvy)

    # Events ---------------------------------------------------------------

    def _touch(self, side, unum, goalie, kind, bx, by, bvx, bvy):
        k, self.pending = self.pending, None
        if k is not None and (k.side, k.unum) != (side, unum):
            if k.shot is None:
                if math.hypot(bx - k.x, by - k.y) >= PASS_MIN:
                    self._record_pass(k, side == k.side, bx, by)
            elif side == k.side:
                # A team-mate took it: a pass, not a shot.
                if math.hypot(bx - k.x, by - k.y) >= PASS_MIN:
                    self._record_pass(k, True, bx, by)
            else:
                self._record_shot(k, "saved" if goalie else "blocked", bx, by)
        # The kicker playing the ball again made it a dribble: nothing counts.
        self.owner = side
        if kind == "kick":
            self.pending = Kick(self.time, side, unum, bx, by)
            self.pending.shot = self._shot_line(side, bx, by, bvx, bvy)

    def _shot_line(self, side, x, y, vx, vy):
        """Where a kick left alone would cross the other goal line, when it
        is a shot: kicked within range and aimed near the goal."""
        goal_x = HALF_LENGTH if side == "l" else -HALF_LENGTH
        if math.hypot(goal_x - x, y) > SHOT_RANGE:
            return None
        dx = goal_x - x
        if vx == 0 or (dx > 0) != (vx > 0):
            return None
        # The ball slows by the decay every step: it covers at most
        # v / (1 - decay) along each axis.
        if abs(vx) / (1 - self.decay) < abs(dx):
            return None
        cross_y = y + vy * dx / vx
        if abs(cross_y) > self.goal_half + SHOT_WIDE:
            return None
        return cross_y

    def _record_shot(self, k, outcome, bx, by):
        on_goal = abs(k.shot) <= self.goal_half or outcome == "goal"
        c = self.counts[k.side]
        c["shots"] += 1
        c["shots_on_goal"] += on_goal
        self.shots.append({"time": k.time, "side": k.side, "unum": k.unum, "x": k.x, "y": k.y,
                           "end_x": bx, "end_y": by, "on_goal": on_goal, "outcome": outcome})

    def _record_pass(self, k, completed, bx, by):
        self.counts[k.side]["passes_completed" if completed else "passes_lost"] += 1
        self.passes.append({"time": k.time, "side": k.side, "x": k.x, "y": k.y, "end_x": bx, "end_y": by,
                            "completed": completed})

    def _stop(self, mode, award, scored, bx, by):
        """Play stopped with mode, the ball at (bx, by): settles the pending
        kick. A shot went in or wide; a pass that went out (or was called
        offside) for the other team's restart is lost."""
        k, self.pending = self.pending, None
        if mode in ("first_half_over", "time_over", "drop_ball", "pause", "human_judge"):
            if k.shot is not None:
                self._record_shot(k, "unresolved", bx, by)
        elif k.shot is not None:
            self._record_shot(k, "goal" if scored == k.side else "wide", bx, by)
        elif (scored is None and award is not None and award != k.side
              and math.hypot(bx - k.x, by - k.y) >= PASS_MIN):
            self._record_pass(k, False, bx, by)

    def _play_on_step(self, bx, by):
        for s in "lr":
            self.counts[s]["play_on_steps"] += 1
            if forward(s, bx) > 0:
                self.territory_steps[s] += 1
        if self.owner is not None:
            self.possession_steps[self.owner] += 1
        self.ball.append((bx, by, self.owner))
        for s in "lr":
            fx = forward(s, bx)
            if self.in_third[s]:
                if fx < THIRD_X - ENTRY_FALLBACK:
                    self.in_third[s] = False
            elif fx > THIRD_X:
                self.in_third[s] = True
                if self.owner == s:
                    self.counts[s]["third_entries"] += 1


class Totals:
    """Figures of one team summed over the matches it played."""

    def __init__(self, name):
        self.name = name
        self.counts = dict.fromkeys(FIGURES + ("tackles_tried", "conceded", "matches", "wins", "draws",
                                               "losses"), 0)
        self.possession_steps = 0
        self.owned_steps = 0        # steps either team of its matches had the ball
        self.territory_steps = 0
        self.play_on_steps = 0

    def add(self, match, side):
        c = self.counts
        for f in FIGURES + ("tackles_tried",):
            if f not in ("possession", "territory"):
                c[f] += match.counts[side][f]
        c["conceded"] += match.score[other(side)]
        c["matches"] += 1
        diff = match.score[side] - match.score[other(side)]
        c["wins" if diff > 0 else "draws" if diff == 0 else "losses"] += 1
        self.possession_steps += match.possession_steps[side]
        self.owned_steps += match.possession_steps["l"] + match.possession_steps["r"]
        self.territory_steps += match.territory_steps[side]
        self.play_on_steps += match.counts[side]["play_on_steps"]

    def figures(self):
        f = {k: v for k, v in self.counts.items() if k not in ("possession", "territory")}
        f["possession"] = share(self.possession_steps, self.owned_steps)
        f["territory"] = share(self.territory_steps, self.play_on_steps)
        f["goal_difference"] = f["goals"] - f["conceded"]
        return f


def share(part, whole):
    return round(100.0 * part / whole, 1) if whole else 0.0


def game_logs(paths):
    logs = []
    for p in paths:
        if os.path.isdir(p):
            found = []
            for folder, _, files in os.walk(p):
                found += [os.path.join(folder, f) for f in files if f.endswith(".rcg")]
            if not found:
                raise SystemExit("matchstats.py: no game log (.rcg) in %s" % p)
            logs += sorted(found)
        elif os.path.isfile(p):
            logs.append(p)
        else:
            raise SystemExit("matchstats.py: no such file or folder: %s" % p)
    return logs


def summarize(matches, team=None):
    """(team names in column order, {name: figures}, perspective name)."""
    totals = {}
    for m in matches:
        for side in "lr":
            name = m.names[side]
            totals.setdefault(name, Totals(name)).add(m, side)
    if team is None:
        team = matches[0].names["l"]
    elif team not in totals:
        raise SystemExit("matchstats.py: no team %s in the game logs (teams: %s)"
                         % (team, ", ".join(sorted(totals))))
    order = [team] + sorted(n for n in totals if n != team)
    return order, {n: totals[n].figures() for n in order}, team


def table(order, figures):
    """The table: a row per figure, a column per team."""
    def cell(name, f):
        v = figures[name][f]
        return "%.0f%%" % v if f in ("possession", "territory") else str(v)

    width = max(len(LABELS[f]) for f in FIGURES)
    cols = [max(len(n), 5) for n in order]
    lines = [" " * width + "".join("  %*s" % (w, n) for n, w in zip(order, cols))]
    for f in FIGURES:
        lines.append("%-*s" % (width, LABELS[f]) + "".join("  %*s" % (w, cell(n, f)) for n, w in zip(order, cols)))
    return "\n".join(lines)


def result_line(m):
    return "%s %d - %d %s" % (m.names["l"], m.score["l"], m.score["r"], m.names["r"])


def main(argv=None):
    ap = argparse.ArgumentParser(description="Match statistics from game logs (.rcg).")
    ap.add_argument("logs", nargs="+", metavar="LOG_OR_FOLDER")
    ap.add_argument("--team", help="whose results the summary gives (default: the first log's left team)")
    ap.add_argument("--json", action="store_true", help="print the figures as JSON")
    args = ap.parse_args(argv)

    matches = []
    for path in game_logs(args.logs):
        try:
            m = Match(path)
        except OSError as e:
            raise SystemExit("matchstats.py: cannot read %s: %s" % (path, e))
        if m.steps == 0:
            raise SystemExit("matchstats.py: %s holds no show line: not a text game log" % path)
        matches.append(m)
    order, figures, team = summarize(matches, args.team)

    if args.json:
        out = {"team": team, "matches": [{"log": m.path, "left": m.names["l"], "right": m.names["r"],
                                          "score": [m.score["l"], m.score["r"]]} for m in matches],
               "teams": figures}
        print(json.dumps(out, indent=1))
        return 0
    if len(matches) > 1:
        for m in matches:
            print(result_line(m))
        print()
    print(table(order, figures))
    if len(matches) > 1:
        f = figures[team]
        print()
        print("%s over %d matches: %d won, %d drawn, %d lost; goals %d - %d, difference %+d"
              % (team, f["matches"], f["wins"], f["draws"], f["losses"], f["goals"], f["conceded"],
                 f["goal_difference"]))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BrokenPipeError:
        sys.exit(1)
