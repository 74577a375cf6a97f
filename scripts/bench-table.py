#!/usr/bin/env python3
"""Prints every speed goal beside its measured figure, in one table.

Usage: bench-table.py GOALS RESULTS_FOLDER

GOALS is the goal table (scripts/bench-goals.tsv: program, benchmark, figure, goal, unit and an
optional benchmark that divides the figure); RESULTS_FOLDER holds <program>.json, each written by
a benchmark program with --benchmark_out. A goal whose program or benchmark has no result is
shown as not measured. The exit code is 0 whatever the figures are: the table is a report.
"""

import fnmatch
import json
import math
import operator
import pathlib
import re
import sys

# What the benchmark library appends to a name: not part of the name the goals give.
SUFFIX = re.compile(r"/(iterations:\d+|repeats:\d+|min_time:[^/]+|real_time|manual_time|threads:\d+)$")
TIME_UNITS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}
COMPARISONS = {"<": operator.lt, "<=": operator.le, ">": operator.gt, ">=": operator.ge}


def base_name(name):
    while True:
        stripped = SUFFIX.sub("", name)
        if stripped == name:
            return name
        name = stripped


def read_goals(path):
    goals = []
    for number, line in enumerate(pathlib.Path(path).read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.startswith("#"):
            continue
        cells = line.split("\t")
        if len(cells) < 5:
            sys.exit(f"{path}:{number}: expected at least 5 tab-separated columns")
        program, bench, figure, goal, unit = (c.strip() for c in cells[:5])
        over = cells[5].strip() if len(cells) > 5 else ""
        goals.append({"program": program, "bench": bench, "figure": figure, "goal": goal,
                      "unit": unit, "over": over})
    return goals


def read_results(folder, program):
    """The runs of one program by base name, in their order: the median aggregate where
    repetitions made one, else the last run of that name. None when the file is missing."""
    path = pathlib.Path(folder) / f"{program}.json"
    if not path.is_file():
        return None
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError):
        return None
    runs = {}
    for run in data.get("benchmarks", []):
        if run.get("run_type") == "aggregate":
            if run.get("aggregate_name") != "median":
                continue
            name = base_name(run.get("run_name", run["name"]))
        else:
            name = base_name(run.get("run_name", run["name"]))
            if name in runs and runs[name].get("run_type") == "aggregate":
                continue
        runs[name] = run
    return runs


def figure_of(run, figure, unit):
    """The figure of one run in the goal's unit, or None when the run does not give it."""
    if run.get("error_occurred"):
        return None
    if figure == "real_time":
        value = run.get("real_time")
        if value is None:
            return None
        scale = TIME_UNITS.get(run.get("time_unit", "ns"), 1e-9)
        return value * scale / TIME_UNITS.get(unit, scale)
    value = run.get(figure)
    return value if isinstance(value, (int, float)) else None


def parse_goal(goal):
    match = re.fullmatch(r"(<=|>=|<|>)\s*([0-9.]+)", goal)
    if not match:
        return None
    return COMPARISONS[match.group(1)], float(match.group(2))


def show(value):
    if value is None or (isinstance(value, float) and math.isnan(value)):
        return "—"
    magnitude = abs(value)
    if magnitude >= 1000:
        return f"{value:,.0f}".replace(",", " ")
    if magnitude >= 10:
        return f"{value:.1f}"
    if magnitude >= 0.1:
        return f"{value:.2f}"
    return f"{value:.3g}"


def rows_of(goal, runs):
    """One row per benchmark the goal names: [program, benchmark, figure, goal, measured, met]."""
    label = goal["figure"] + (f" ÷ {goal['over']}" if goal["over"] else "")
    target = f"{goal['goal']} {goal['unit']}".strip() if goal["goal"] != "-" else "(stated)"
    if runs is None:
        return [[goal["program"], goal["bench"], label, target, "—", "no result"]]
    names = [n for n in runs if fnmatch.fnmatchcase(n, goal["bench"])]
    if not names:
        return [[goal["program"], goal["bench"], label, target, "—", "not run"]]
    rows = []
    for name in names:
        value = figure_of(runs[name], goal["figure"], goal["unit"])
        if goal["over"] and value is not None:
            divisor_run = runs.get(goal["over"])
            divisor = figure_of(divisor_run, goal["figure"], goal["unit"]) if divisor_run else None
            value = value / divisor if divisor else None
        measured = show(value) + (f" {goal['unit']}" if value is not None else "")
        if value is None:
            met = "no figure"
        elif goal["goal"] == "-":
            met = "stated"
        else:
            parsed = parse_goal(goal["goal"])
            if parsed is None:
                met = "bad goal"
            else:
                met = "yes" if parsed[0](value, parsed[1]) else "NO"
        rows.append([goal["program"], name, label, target, measured, met])
    return rows


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__)
    goals = read_goals(argv[1])
    results = {}
    table = []
    for goal in goals:
        if goal["program"] not in results:
            results[goal["program"]] = read_results(argv[2], goal["program"])
        table.extend(rows_of(goal, results[goal["program"]]))
    header = ["program", "benchmark", "figure", "goal", "measured", "met"]
    widths = [max(len(str(r[i])) for r in table + [header]) for i in range(len(header))]
    line = lambda cells: " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)).rstrip()
    print(line(header))
    print("-+-".join("-" * w for w in widths))
    for row in table:
        print(line(row))
    met = sum(1 for r in table if r[5] == "yes")
    judged = sum(1 for r in table if r[5] in ("yes", "NO"))
    missing = sum(1 for r in table if r[5] in ("no result", "not run", "no figure"))
    print(f"\n{met} of {judged} goals met; {missing} without a figure.")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
