"""The tables of bench/run.sh in Markdown, from hyperfine's JSON exports of
the growth series and of the rounds against the floor, and the peak memory
of each command; exits with status 1 when a target is missed."""
import json
import sys

FLOOR_RATIO_LIMIT = 1.5
MEMORY_LIMIT_MB = 8.0
DOUBLING_LIMIT = 4.5


def results(path):
    return {r["command"]: r for r in json.load(open(path))["results"]}


def peaks_mb(path):
    peaks = {}
    for line in open(path):
        name, kb = line.rstrip("\n").rsplit(" ", 1)
        peaks[name] = int(kb) * 1024 / 1e6
    return peaks


def ms(seconds):
    return f"{seconds * 1000:.1f}"


def verdict(met):
    return "met" if met else "MISSED"


def print_targets(targets):
    """The targets table of (target, measured, met) rows; the exit status."""
    print("\n### Targets\n")
    print("| target | measured | |")
    print("|---|---|---|")
    for target, measured, met in targets:
        print(f"| {target} | {measured} | {verdict(met)} |")
    return 0 if all(met for _, _, met in targets) else 1


def floor_ratio(run):
    program, floor = list(run.values())[:2]
    return program["mean"] / floor["mean"]


def main(series_json, memory_txt, *floor_jsons):
    series, peaks = results(series_json), peaks_mb(memory_txt)
    rounds = sorted((results(path) for path in floor_jsons), key=floor_ratio)
    floor_run = rounds[len(rounds) // 2]
    program, floor = list(floor_run.values())[:2]
    print("### Whole run against the floor (starting position, 48 px per square)\n")
    print("Ratios to the floor in the rounds: "
          + ", ".join(f"{floor_ratio(r):.2f}" for r in rounds) + "; the median round:\n")
    print("| command | mean ± σ (ms) | min (ms) | user + sys (ms) | × floor | peak memory (MB) |")
    print("|---|---|---|---|---|---|")
    for name, r in floor_run.items():
        print(f"| {name} | {ms(r['mean'])} ± {ms(r['stddev'])} | {ms(r['min'])} "
              f"| {ms(r['user'] + r['system'])} | {r['mean'] / floor['mean']:.2f} "
              f"| {peaks[name]:.1f} |")

    print("\n### Growth with the square size (starting position)\n")
    print("| square (px) | picture (px) | mean ± σ (ms) | time × previous "
          "| peak memory (MB) | memory × previous |")
    print("|---|---|---|---|---|---|")
    time_steps, memory_steps, previous = [], [], None
    for name, r in series.items():
        size = int(name.split()[0])
        time_step = memory_step = "–"
        if previous:
            time_steps.append(r["mean"] / previous[0])
            memory_steps.append(peaks[name] / previous[1])
            time_step, memory_step = f"{time_steps[-1]:.2f}", f"{memory_steps[-1]:.2f}"
        print(f"| {size} | {10 * size} × {10 * size} | {ms(r['mean'])} ± {ms(r['stddev'])} "
              f"| {time_step} | {peaks[name]:.1f} | {memory_step} |")
        previous = (r["mean"], peaks[name])

    ratio = program["mean"] / floor["mean"]
    memory = peaks[program["command"]]
    targets = [
        (f"whole run within {FLOOR_RATIO_LIMIT} × the floor", f"{ratio:.2f} ×",
         ratio <= FLOOR_RATIO_LIMIT),
        (f"peak memory at 48 px under {MEMORY_LIMIT_MB:.0f} MB", f"{memory:.1f} MB",
         memory < MEMORY_LIMIT_MB),
        (f"time per doubling of the square at most {DOUBLING_LIMIT} ×",
         f"worst {max(time_steps):.2f} ×", max(time_steps) <= DOUBLING_LIMIT),
        (f"memory per doubling of the square at most {DOUBLING_LIMIT} ×",
         f"worst {max(memory_steps):.2f} ×", max(memory_steps) <= DOUBLING_LIMIT),
    ]
    return print_targets(targets)


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
