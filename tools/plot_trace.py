#!/usr/bin/env python3
"""Draws what one player believed against what really happened.

    tools/plot_trace.py TRACE GAME_LOG [--from CYCLE] [--to CYCLE]
                        [--boxes N] [--zoom] [--out PNG] [--width PX] [--height PX]

TRACE is a player's debug trace (build/player -T DIR, or the environment
variable BRISEL_TRACE=DIR: DIR/TEAM-UNUM.trace); GAME_LOG is the server's
game log (.rcg, text format) of the same match. The picture shows the
field, the player's believed path with its error box every N cycles
(--boxes, default 10), its true path from the game log, and the true path of
the ball, over the cycles from --from to --to (default: the whole trace);
--zoom frames the paths instead of the whole field.
Positions are drawn in the server's frame, the left team attacking to the
right. Writes --out (default: TRACE with .png) at --width x --height pixels
(default 800 x 560).

Needs python3-matplotlib (tools/install-deps.sh --plot).
"""

import argparse
import os
import re
import sys

NUM = r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?"
RE_SHOW = re.compile(r"^\(show (\d+) ")
RE_BALL = re.compile(r"\(\(b\) (%s) (%s)" % (NUM, NUM))
RE_PLAYER = r"\(\(%s %d\) -?\d+ \S+ (%s) (%s)"
UNKNOWN = 1000.0  # coordinates at or beyond this mark "no estimate"
DPI = 100


def read_trace(path):
    """(team, unum, side, rows): rows of dicts per trace line."""
    team, unum, side, rows = None, None, "l", []
    names = None
    with open(path, "r", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("# team "):
                w = line.split()
                team, unum, side = w[2], int(w[4]), w[6]
            elif line.startswith("# cycle"):
                names = line[2:].split()
            elif line and not line.startswith("#") and names:
                w = line.split()
                if len(w) != len(names):
                    continue
                row = dict(zip(names, w))
                for k in names[2:-2]:
                    row[k] = float(row[k])
                row["cycle"] = int(row["cycle"])
                rows.append(row)
    if team is None or names is None:
        raise SystemExit("plot_trace.py: %s is not a trace (no header lines)" % path)
    return team, unum, side, rows


def read_game_log(path, side, unum, first, last):
    """True positions by cycle: ({cycle: (x, y)} of the player, of the ball)."""
    me, ball = {}, {}
    re_me = re.compile(RE_PLAYER % (side, unum, NUM, NUM))
    with open(path, "r", errors="replace") as f:
        for line in f:
            m = RE_SHOW.match(line)
            if not m:
                continue
            t = int(m.group(1))
            if t < first or t > last:
                continue
            b = RE_BALL.search(line)
            if b:
                ball[t] = (float(b.group(1)), float(b.group(2)))
            p = re_me.search(line)
            if p:
                me[t] = (float(p.group(1)), float(p.group(2)))
    return me, ball


def draw_field(ax):
    from matplotlib.patches import Arc, Circle, Rectangle
    ax.set_facecolor("#3a8c3a")
    line = dict(fill=False, edgecolor="white", linewidth=1)
    ax.add_patch(Rectangle((-52.5, -34), 105, 68, **line))
    ax.plot([0, 0], [-34, 34], color="white", linewidth=1)
    ax.add_patch(Circle((0, 0), 9.15, **line))
    for s in (-1, 1):
        x = 52.5 * s
        ax.add_patch(Rectangle((x - 16.5 * (s > 0), -20.16), 16.5, 40.32, **line))
        ax.add_patch(Rectangle((x - 5.5 * (s > 0), -9.16), 5.5, 18.32, **line))
        ax.add_patch(Rectangle((x + 2 * (s > 0) - 2, -7.01), 2, 14.02, fill=True, facecolor="white",
                               edgecolor="white"))
        ax.add_patch(Arc((x - 11 * s, 0), 18.3, 18.3, theta1=127 if s > 0 else -53,
                         theta2=233 if s > 0 else 53, edgecolor="white", linewidth=1))
    ax.set_xlim(-57, 57)
    ax.set_ylim(39, -39)  # the server's y grows downwards on the screen
    ax.set_aspect("equal")
    ax.set_xticks([])
    ax.set_yticks([])


def frame(ax, points, aspect, margin=4.0):
    """Limits that hold every point, in the picture's proportions."""
    if not points:
        return
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    x0, x1 = min(xs) - margin, max(xs) + margin
    y0, y1 = min(ys) - margin, max(ys) + margin
    w, h = x1 - x0, y1 - y0
    if w / h < aspect:
        x0, x1 = (x0 + x1 - h * aspect) / 2, (x0 + x1 + h * aspect) / 2
    else:
        y0, y1 = (y0 + y1 - w / aspect) / 2, (y0 + y1 + w / aspect) / 2
    ax.set_xlim(x0, x1)
    ax.set_ylim(y1, y0)


def main(argv):
    ap = argparse.ArgumentParser(description="Believed against true path of one player.")
    ap.add_argument("trace")
    ap.add_argument("game_log")
    ap.add_argument("--from", dest="first", type=int, default=None)
    ap.add_argument("--to", dest="last", type=int, default=None)
    ap.add_argument("--boxes", type=int, default=10, help="an error box every N cycles (0: none)")
    ap.add_argument("--zoom", action="store_true", help="frame the paths rather than the whole field")
    ap.add_argument("--out", default=None)
    ap.add_argument("--width", type=int, default=800)
    ap.add_argument("--height", type=int, default=560)
    args = ap.parse_args(argv)

    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        from matplotlib.patches import Rectangle
    except ImportError:
        # The Debian package serves the system's python3, which another
        # python3 first on the PATH (a virtual environment) does not see.
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
            os.execv(system, [system, os.path.abspath(__file__)] + argv)
        raise SystemExit("plot_trace.py: matplotlib is missing (tools/install-deps.sh --plot)")

    team, unum, side, rows = read_trace(args.trace)
    if not rows:
        raise SystemExit("plot_trace.py: %s holds no cycles" % args.trace)
    first = args.first if args.first is not None else rows[0]["cycle"]
    last = args.last if args.last is not None else rows[-1]["cycle"]
    rows = [r for r in rows if first <= r["cycle"] <= last]
    if not rows:
        raise SystemExit("plot_trace.py: no trace line between cycles %d and %d" % (first, last))
    true_me, true_ball = read_game_log(args.game_log, side, unum, first, last)

    # The trace is in the own side's frame; the right side's is turned by 180 degrees.
    flip = -1.0 if side == "r" else 1.0
    believed = [(r["cycle"], flip * r["x"], flip * r["y"], r["x_err"], r["y_err"]) for r in rows
                if abs(r["x"]) < UNKNOWN and abs(r["y"]) < UNKNOWN]

    fig = plt.figure(figsize=(args.width / DPI, args.height / DPI), dpi=DPI)
    ax = fig.add_axes([0.01, 0.08, 0.98, 0.84])
    draw_field(ax)
    if true_ball:
        bx, by = zip(*[true_ball[t] for t in sorted(true_ball)])
        ax.plot(bx, by, color="white", linewidth=1, linestyle=":", label="ball (true)")
    if true_me:
        tx, ty = zip(*[true_me[t] for t in sorted(true_me)])
        ax.plot(tx, ty, color="black", linewidth=1.5, label="player (true)")
    if believed:
        ax.plot([b[1] for b in believed], [b[2] for b in believed], color="yellow", linewidth=1,
                label="player (believed)")
        last_box = None
        for c, x, y, ex, ey in believed:
            if args.boxes > 0 and (last_box is None or c - last_box >= args.boxes):
                ax.add_patch(Rectangle((x - ex, y - ey), 2 * ex, 2 * ey, fill=False, edgecolor="red",
                                       linewidth=0.8))
                last_box = c
    if args.zoom:
        frame(ax, [(b[1], b[2]) for b in believed] + list(true_me.values()) + list(true_ball.values()),
                  args.width / args.height)
    ax.legend(loc="upper center", bbox_to_anchor=(0.5, -0.005), ncol=3, fontsize=8, facecolor="#3a8c3a",
              labelcolor="white", edgecolor="#3a8c3a")
    fig.suptitle("%s %d (%s side), cycles %d to %d: believed path with error boxes every %d cycles"
                 % (team, unum, side, first, last, args.boxes), fontsize=9)
    out = args.out or re.sub(r"\.trace$", "", args.trace) + ".png"
    fig.savefig(out, dpi=DPI)
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
