#!/usr/bin/env python3
"""A full-length match of the team against itself on the stock server, with
what it costs.

    tools/real_soak.py [--half SECONDS] [--out DIR] [--player PATH]
                       [--sample SECONDS] [-- SERVER_OPTION ...]

Plays one match through demo.sh (free loopback ports, auto mode, logs in
--out; --half 300, a full-length half, by default) and reports per player:

  holes    evaluated server steps in which the server got no body command
  clashes  evaluated steps in which it got two or more
  cpu      CPU milliseconds per game cycle (user + system, the whole life
           of the process, divided by the cycles played)
  rss      peak resident memory in MB (the larger of VmRSS and the kernel's
           high-water mark VmHWM)

and the totals of the 22 players. Holes and clashes come from the server's
text log (.rcl): evaluated steps are those of the game log (.rcg) outside
before_kick_off and time_over, plus each kick-off step (time stands during
stoppages, so a step is a cycle and its stoppage count). CPU and memory are
sampled from /proc every --sample seconds (default 1) for every process
running the player binary; a player's uniform number is its rank among its
team's processes by start order, since start.sh starts them in order and the
server numbers them as they connect. Standard library only.
"""

import argparse
import glob
import os
import re
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BODY = {"dash", "turn", "kick", "long_kick", "catch", "move", "tackle"}
RE_KEY = re.compile(r"^(\d+),(\d+)\t(.*)$")
RE_RECV = re.compile(r"^Recv (\S+)_(\d+): (.*)$")
RE_REFEREE = re.compile(r"^\(referee (\S+?)\)")
RE_SHOW = re.compile(r"^\(show (\d+) ")
RE_PLAYMODE = re.compile(r"^\(playmode (\d+) (\S+?)\)")
RE_NAME = re.compile(r"\(\s*([A-Za-z_]+)")
CLK_TCK = os.sysconf("SC_CLK_TCK")


def command_names(msg):
    """Names of the top-level commands in one client message."""
    names, depth = [], 0
    for i, c in enumerate(msg):
        if c == "(":
            if depth == 0:
                m = RE_NAME.match(msg, i)
                names.append(m.group(1) if m else "")
            depth += 1
        elif c == ")" and depth > 0:
            depth -= 1
    return names


def evaluated_steps(rcg, rcl_referee):
    steps, mode, last, repeat = set(), None, None, 0
    with open(rcg, errors="replace") as f:
        for line in f:
            m = RE_PLAYMODE.match(line)
            if m:
                mode = m.group(2)
                continue
            m = RE_SHOW.match(line)
            if not m:
                continue
            t = int(m.group(1))
            repeat = repeat + 1 if t == last else 0
            last = t
            if mode not in (None, "before_kick_off", "time_over"):
                steps.add((t, repeat))
    for key, word in rcl_referee:
        if word.startswith("kick_off_"):
            steps.add(key)
    return steps, last or 0


def body_counts(rcl):
    """{(team, unum): {step: body commands}}, [(step, referee word)]."""
    counts, referee = {}, []
    with open(rcl, errors="replace") as f:
        for line in f:
            m = RE_KEY.match(line.rstrip("\n"))
            if not m:
                continue
            key = (int(m.group(1)), int(m.group(2)))
            rest = m.group(3)
            r = RE_RECV.match(rest)
            if r:
                n = sum(1 for c in command_names(r.group(3)) if c in BODY)
                per = counts.setdefault((r.group(1), int(r.group(2))), {})
                per[key] = per.get(key, 0) + n
                continue
            r = RE_REFEREE.match(rest)
            if r:
                referee.append((key, r.group(1)))
    return counts, referee


def proc_sample(player_bin, seen):
    """Updates seen[(pid, start)] with team, CPU ticks and peak RSS."""
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            if os.path.realpath("/proc/%s/exe" % pid) != player_bin:
                continue
            with open("/proc/%s/stat" % pid, "rb") as f:
                stat = f.read()
            fields = stat[stat.rindex(b")") + 2:].split()
            ticks, start = int(fields[11]) + int(fields[12]), int(fields[19])
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                args = f.read().split(b"\0")
            team = args[args.index(b"-t") + 1].decode() if b"-t" in args else "brisel"
            rss = 0
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith(("VmRSS:", "VmHWM:")):
                        rss = max(rss, int(line.split()[1]))
        except (OSError, ValueError, IndexError):
            continue
        p = seen.setdefault((int(pid), start), {"team": team, "ticks": 0, "rss_kb": 0, "start": start})
        p["ticks"] = max(p["ticks"], ticks)
        p["rss_kb"] = max(p["rss_kb"], rss)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--half", type=int, default=300)
    ap.add_argument("--out", default=None)
    ap.add_argument("--player", default=os.path.join(ROOT, "build", "player"))
    ap.add_argument("--sample", type=float, default=1.0)
    ap.add_argument("server_options", nargs="*")
    args = ap.parse_args(argv)

    player_bin = os.path.realpath(args.player)
    if not os.access(player_bin, os.X_OK):
        subprocess.run([os.path.join(ROOT, "start.sh"), "-b"], check=False)
    if not os.access(player_bin, os.X_OK):
        raise SystemExit("real_soak.py: no player binary at %s" % player_bin)
    out = os.path.abspath(args.out or "/tmp/real-soak.%d" % os.getpid())
    os.makedirs(out, exist_ok=True)
    cmd = [os.path.join(ROOT, "demo.sh"), "-H", str(args.half), "-o", out]
    if args.server_options:
        cmd += ["--"] + args.server_options
    env = dict(os.environ, PLAYER_BIN=player_bin)
    demo = subprocess.Popen(cmd, env=env, start_new_session=True, stdout=subprocess.PIPE, text=True)
    seen = {}
    try:
        while demo.poll() is None:
            proc_sample(player_bin, seen)
            time.sleep(args.sample)
    except KeyboardInterrupt:
        os.killpg(demo.pid, signal.SIGINT)
        demo.wait()
        raise SystemExit(130)
    score = demo.stdout.read().strip()

    rcg = max(glob.glob(os.path.join(out, "*.rcg")), key=os.path.getmtime, default=None)
    rcl = max(glob.glob(os.path.join(out, "*.rcl")), key=os.path.getmtime, default=None)
    if rcg is None or rcl is None:
        raise SystemExit("real_soak.py: no game or text log in %s" % out)
    counts, referee = body_counts(rcl)
    steps, cycles = evaluated_steps(rcg, referee)

    # Uniform numbers by start order within each team.
    by_team = {}
    for key in sorted(seen, key=lambda k: (seen[k]["start"], k[0])):
        by_team.setdefault(seen[key]["team"], []).append(seen[key])
    res = {}
    for team, procs in by_team.items():
        for unum, p in enumerate(procs, 1):
            res[(team, unum)] = p

    print("match: %s; %d cycles, %d evaluated steps" % (score or "no score", cycles, len(steps)))
    print("%-10s %4s %6s %8s %10s %8s" % ("team", "unum", "holes", "clashes", "cpu_ms/cyc", "rss_MB"))
    tot_h = tot_c = 0
    tot_cpu = tot_rss = 0.0
    for team, unum in sorted(counts):
        per = counts[(team, unum)]
        holes = sum(1 for s in steps if per.get(s, 0) == 0)
        clashes = sum(1 for s in steps if per.get(s, 0) >= 2)
        p = res.get((team, unum))
        cpu = 1000.0 * p["ticks"] / CLK_TCK / max(cycles, 1) if p else float("nan")
        rss = p["rss_kb"] / 1024.0 if p else float("nan")
        tot_h += holes
        tot_c += clashes
        if p:
            tot_cpu += cpu
            tot_rss += rss
        print("%-10s %4d %6d %8d %10.3f %8.2f" % (team, unum, holes, clashes, cpu, rss))
    print("%-10s %4s %6d %8d %10.3f %8.2f   (all players together)" % ("total", "", tot_h, tot_c, tot_cpu, tot_rss))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
