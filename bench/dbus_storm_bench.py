#!/usr/bin/env python3
"""Memory of the program after a storm of actions over the session bus.

Starts a private Xvfb with openbox and a session bus, runs the program
`strikeloom` itself with the window open, and once its page has its first
status sends COUNT toggle actions (what `strikeloom --toggle` sends) as fast
as the bus takes them, without waiting for any answer (bench/dbus_storm).
Prints the resident and proportional memory (RSS, PSS) of the program and of
its web process before the storm, the highest figures seen during it, and
after it once the program has been idle for a while.

Usage: bench/dbus_storm_bench.py [BUILD_DIR] [COUNT]   (default build/main, 100000)
Environment: BENCH_STORM (the storm program, to measure a build without one of its own).
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import window_bench  # noqa: E402  (the window benchmark's helpers)

BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(window_bench.TOP, "build", "main")
COUNT = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
PROGRAM = os.path.join(BUILD, "src", "main", "strikeloom")
STORM = os.environ.get("BENCH_STORM") or os.path.join(BUILD, "bench", "dbus_storm")
SETTLE_S = 10
AFTER_S = 30


def memory_kib(pid):
    """(RSS, PSS) in KiB."""
    figures = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            key = line.split(":")[0]
            if key in ("Rss", "Pss"):
                figures[key] = int(line.split()[1])
    return figures.get("Rss", 0), figures.get("Pss", 0)


def processes(program):
    """The program and its web process: {name: pid}."""
    found = {"program": program.pid}
    for pid, name in window_bench.group_members(program.pid):
        if name.startswith("WebKitWebProces"):
            found["web process"] = pid
    return found


def snapshot(members):
    return {name: memory_kib(pid) for name, pid in members.items()}


def line(when, figures):
    parts = [f"{name} RSS {rss / 1024:6.1f} MiB, PSS {pss / 1024:6.1f} MiB" for name, (rss, pss) in figures.items()]
    print(f"{when:<28}" + "; ".join(parts), flush=True)


def main():
    display, servers = window_bench.start_x()
    try:
        with tempfile.TemporaryDirectory() as home:
            env = window_bench.environment(display, home)
            program, _ = window_bench.start_program(env, path=PROGRAM)
            try:
                time.sleep(SETTLE_S)
                members = processes(program)
                line("before the storm", snapshot(members))
                started = time.monotonic()
                storm = subprocess.Popen([STORM, "toggle", str(COUNT)], env=env)
                peak = {name: (0, 0) for name in members}
                while storm.poll() is None or time.monotonic() - started < 2:
                    for name, (rss, pss) in snapshot(members).items():
                        peak[name] = (max(peak[name][0], rss), max(peak[name][1], pss))
                    time.sleep(0.1)
                sent = time.monotonic() - started
                print(f"{COUNT} toggles sent in {sent:.1f} s (exit status {storm.returncode})")
                line("highest during the storm", peak)
                time.sleep(AFTER_S)
                line(f"{AFTER_S} s after the storm", snapshot(members))
            finally:
                window_bench.end(program)
    finally:
        window_bench.stop_x(servers)


if __name__ == "__main__":
    main()
