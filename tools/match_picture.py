#!/usr/bin/env python3
"""One picture of how a match went, from the server's game log (.rcg).

    tools/match_picture.py GAME_LOG [--out PNG] [--width PX] [--height PX]

A row per team, both drawn attacking to the right (the right team's half of
the picture is turned by 180 degrees):
  left   where the ball was while the team had it (a heat map of the play-on
         steps in its possession), and every shot: a line from where it was
         kicked to where it ended, marked by how it ended (goal, saved by the
         keeper, blocked by another player, wide or out, or played on by a
         team-mate);
  right  its completed passes (blue) and lost ones (red), from where the
         ball was kicked to where it was next played or went out.
The figures are those of tools/matchstats.py. Writes --out (default: the
game log's name with .png) at --width x --height pixels (default 1200 x 880)
and prints its name.

Needs python3-matplotlib (tools/install-deps.sh --plot).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import matchstats  # noqa: E402

DPI = 100
CELL = 5.0  # heat map cells, metres
# How a shot ended: marker, colour, legend text.
OUTCOMES = {
    "goal": ("*", "gold", "goal"),
    "saved": ("s", "orange", "saved"),
    "blocked": ("X", "orangered", "blocked"),
    "wide": ("o", "white", "wide or out"),
    "team-mate": ("^", "deepskyblue", "played on by a team-mate"),
    "unresolved": ("o", "lightgrey", "time up"),
}


def load_matplotlib(argv):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        return plt
    except ImportError:
        # The Debian package serves the system's python3, which another
        # python3 first on the PATH (a virtual environment) does not see.
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.access(system, os.X_OK):
            os.execv(system, [system, os.path.abspath(__file__)] + argv)
        raise SystemExit("match_picture.py: matplotlib is missing (tools/install-deps.sh --plot)")


def draw_field(ax):
    from matplotlib.patches import Arc, Circle, Rectangle
    ax.set_facecolor("#3a8c3a")
    line = dict(fill=False, edgecolor="white", linewidth=1, zorder=1)
    ax.add_patch(Rectangle((-52.5, -34), 105, 68, **line))
    ax.plot([0, 0], [-34, 34], color="white", linewidth=1, zorder=1)
    ax.add_patch(Circle((0, 0), 9.15, **line))
    for s in (-1, 1):
        x = 52.5 * s
        ax.add_patch(Rectangle((x - 16.5 * (s > 0), -20.16), 16.5, 40.32, **line))
        ax.add_patch(Rectangle((x - 5.5 * (s > 0), -9.16), 5.5, 18.32, **line))
        ax.add_patch(Rectangle((x + 2 * (s > 0) - 2, -7.01), 2, 14.02, fill=True, facecolor="white",
                               edgecolor="white", zorder=1))
        ax.add_patch(Arc((x - 11 * s, 0), 18.3, 18.3, theta1=127 if s > 0 else -53,
                         theta2=233 if s > 0 else 53, edgecolor="white", linewidth=1, zorder=1))
    ax.set_xlim(-55, 55)
    ax.set_ylim(36.5, -36.5)  # the server's y grows downwards on the screen
    ax.set_aspect("equal")
    ax.set_xticks([])
    ax.set_yticks([])


def turn(side):
    """Maps the server's coordinates so that the team of side attacks right."""
    if side == "l":
        return lambda x, y: (x, y)
    return lambda x, y: (-x, -y)


def heat_map(ax, points):
    """Share of the steps in each cell, drawn over the field."""
    import numpy as np
    nx, ny = int(105 / CELL), int(68 / CELL) + 1
    grid = np.zeros((ny, nx))
    for x, y in points:
        i = min(max(int((y + 34) / 68 * ny), 0), ny - 1)
        j = min(max(int((x + 52.5) / 105 * nx), 0), nx - 1)
        grid[i, j] += 1
    if grid.sum() == 0:
        return
    share = np.ma.masked_equal(grid / grid.sum() * 100, 0)
    im = ax.imshow(share, extent=(-52.5, 52.5, 34, -34), cmap="YlOrRd", alpha=0.75, zorder=2,
                   interpolation="nearest", vmin=0)
    return im


def draw_possession(ax, match, side, fig):
    t = turn(side)
    draw_field(ax)
    points = [t(x, y) for x, y, owner in match.ball if owner == side]
    im = heat_map(ax, points)
    if im is not None:
        # Share of the team's possession steps spent in each cell.
        from matplotlib.ticker import FuncFormatter
        bar = fig.colorbar(im, ax=ax, fraction=0.025, pad=0.01, shrink=0.85,
                           format=FuncFormatter(lambda v, _: "%g%%" % round(v, 2)))
        bar.ax.tick_params(labelsize=7)
    used = set()
    for s in match.shots:
        if s["side"] != side:
            continue
        x0, y0 = t(s["x"], s["y"])
        x1, y1 = t(s["end_x"], s["end_y"])
        marker, colour, text = OUTCOMES[s["outcome"]]
        ax.plot([x0, x1], [y0, y1], color=colour, linewidth=1, zorder=3)
        label = text if s["outcome"] not in used else None
        used.add(s["outcome"])
        ax.plot([x0], [y0], marker=marker, color=colour, markersize=11 if marker == "*" else 7,
                markeredgecolor="black", markeredgewidth=0.6, linestyle="none", zorder=4, label=label)
    if used:
        handles, labels = ax.get_legend_handles_labels()
        rank = [OUTCOMES[o][2] for o in OUTCOMES]
        pairs = sorted(zip(handles, labels), key=lambda hl: rank.index(hl[1]))
        ax.legend([h for h, _ in pairs], [lab for _, lab in pairs], loc="lower left", fontsize=7,
                  title="shots, from where kicked", title_fontsize=7, framealpha=0.8)
    c = match.counts[side]
    owned = match.possession_steps["l"] + match.possession_steps["r"]
    ax.set_title("%s: where the ball was in its possession (%.0f%% of play), shots %d (on goal %d), goals %d"
                 % (match.names[side], matchstats.share(match.possession_steps[side], owned), c["shots"],
                    c["shots_on_goal"], match.score[side]), fontsize=9)


def draw_passes(ax, match, side):
    t = turn(side)
    draw_field(ax)
    style = {True: ("#4fc3f7", "completed"), False: ("#e53935", "lost")}
    shown = set()
    for p in match.passes:
        if p["side"] != side:
            continue
        x0, y0 = t(p["x"], p["y"])
        x1, y1 = t(p["end_x"], p["end_y"])
        colour = style[p["completed"]][0]
        ax.annotate("", xy=(x1, y1), xytext=(x0, y0), zorder=3 if p["completed"] else 4,
                    arrowprops=dict(arrowstyle="-|>", color=colour, linewidth=0.9, shrinkA=0, shrinkB=0,
                                    mutation_scale=7))
        shown.add(p["completed"])
    for completed in (True, False):
        if completed in shown:
            ax.plot([], [], color=style[completed][0], linewidth=1.5, label=style[completed][1])
    if shown:
        ax.legend(loc="lower left", fontsize=7, framealpha=0.8)
    c = match.counts[side]
    ax.set_title("%s: passes, %d completed and %d lost" % (match.names[side], c["passes_completed"],
                                                          c["passes_lost"]), fontsize=9)


def main(argv):
    ap = argparse.ArgumentParser(description="A picture of one match from its game log.")
    ap.add_argument("game_log")
    ap.add_argument("--out", default=None)
    ap.add_argument("--width", type=int, default=1200)
    ap.add_argument("--height", type=int, default=880)
    args = ap.parse_args(argv)
    plt = load_matplotlib(argv)

    if not os.path.isfile(args.game_log):
        raise SystemExit("match_picture.py: no such file: %s" % args.game_log)
    match = matchstats.Match(args.game_log)
    if match.steps == 0:
        raise SystemExit("match_picture.py: %s holds no show line: not a text game log" % args.game_log)

    fig, axes = plt.subplots(2, 2, figsize=(args.width / DPI, args.height / DPI), dpi=DPI,
                             gridspec_kw=dict(width_ratios=[1.06, 1]))
    for row, side in enumerate("lr"):
        draw_possession(axes[row][0], match, side, fig)
        draw_passes(axes[row][1], match, side)
    fig.suptitle("%s   (each team attacks to the right; %s)"
                 % (matchstats.result_line(match), os.path.basename(args.game_log)), fontsize=11)
    fig.subplots_adjust(left=0.01, right=0.99, top=0.92, bottom=0.01, wspace=0.04, hspace=0.12)
    out = args.out or os.path.splitext(args.game_log)[0] + ".png"
    fig.savefig(out, dpi=DPI)
    print(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
