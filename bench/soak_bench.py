#!/usr/bin/env python3
"""Memory over a long run: does the program grow while it clicks, or while it idles?

Starts a private Xvfb with openbox (as bench/window_bench.py does), runs the
program `strikeloom` with its window open and, unless told to idle, starts a
run from a second start (the default: 10 clicks a second, at the cursor,
parked on the bare desktop near the screen's corner). Every few minutes it
prints, for each process of the program (the program, WebKit's web and
network processes):
  - the private memory (USS: Private_Clean + Private_Dirty of
    /proc/PID/smaps_rollup), the figure another process that maps the same
    libraries does not move, and of it the anonymous memory (heaps, stacks,
    relocated library data);
  - the proportional set size (PSS), which does move with other WebKit
    processes on the machine;
and at the end the CPU that all of them used over the run.

With --minimised the window is minimised once the page has loaded (and the
run, if any, started); after each line it is brought back for 20 s and
minimised again, so each line is the memory of a program left in the task
bar for a few minutes, after as many returns (each return's time to the
page's first status is printed beside it).

Usage: bench/soak_bench.py [BUILD_DIR] [--minutes N] [--every S] [--idle] [--minimised]
       (default build/main, 60 minutes, a line every 300 s, clicking, window open)
Environment: BENCH_ENV="NAME=VALUE ..." as for window_bench.py.
"""
import argparse
import os
import re
import struct
import sys
import tempfile
import time

import window_bench as wb

SETTLE_S = 15
RESTORED_S = 20
PAGE = 4096
GROUPED_COUNT = re.compile(rb"(?<![0-9]\x00)(?:[0-9]\x00){1,3}(?:,\x00(?:[0-9]\x00){3})+")


def rollup(pid):
    """The kB figures of /proc/PID/smaps_rollup, by name."""
    figures = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if rest.strip().endswith("kB"):
                figures[name] = int(rest.split()[0])
    return figures


def grouped_counts(pid):
    """Grouped counts in UTF-16 in the process's writable anonymous memory: only pages already present are read
    (reading the others would make them present)."""
    found = 0
    with open(f"/proc/{pid}/maps") as maps, open(f"/proc/{pid}/mem", "rb") as mem, \
            open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for line in maps:
            fields = line.split()
            if not fields[1].startswith("rw") or (len(fields) > 5 and not fields[5].startswith("[")):
                continue
            start, stop = (int(x, 16) for x in fields[0].split("-"))
            pagemap.seek(start // PAGE * 8)
            entries = pagemap.read((stop - start) // PAGE * 8)
            for i in range(len(entries) // 8):
                if not struct.unpack_from("<Q", entries, i * 8)[0] >> 63:
                    continue
                try:
                    mem.seek(start + i * PAGE)
                    found += len(GROUPED_COUNT.findall(mem.read(PAGE)))
                except OSError:
                    pass
    return found


def memory_line(minutes, members):
    parts, uss_total, pss_total = [], 0, 0
    for pid, name in members:
        try:
            figures = rollup(pid)
        except OSError:
            continue
        uss = figures["Private_Clean"] + figures["Private_Dirty"]
        uss_total += uss
        pss_total += figures["Pss"]
        held = f", counts held {grouped_counts(pid)}" if name.startswith("WebKitWebProc") else ""
        parts.append(f"{name[:14]} {uss / 1024:.1f} (anon {figures['Anonymous'] / 1024:.1f}, "
                     f"PSS {figures['Pss'] / 1024:.1f}{held})")
    return (f"{minutes:6.1f} min  USS {uss_total / 1024:6.1f} MiB  PSS {pss_total / 1024:6.1f} MiB  | "
            + " | ".join(parts))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("build", nargs="?", default=os.path.join(wb.TOP, "build", "main"))
    parser.add_argument("--minutes", type=float, default=60)
    parser.add_argument("--every", type=float, default=300, help="seconds between lines")
    parser.add_argument("--idle", action="store_true", help="start no run: the window stays open and idle")
    parser.add_argument("--minimised", action="store_true", help="minimise the window once the page has loaded")
    args = parser.parse_args()
    program_path = os.path.join(os.path.abspath(args.build), "src", "main", "strikeloom")
    if not os.access(program_path, os.X_OK):
        sys.exit(f"soak_bench: {program_path} is missing; build it: cmake --build --preset main --target strikeloom")
    display, servers = wb.start_x()
    try:
        with tempfile.TemporaryDirectory(prefix="strikeloom-soak-") as home:
            env = wb.environment(display, home)
            program, _ = wb.start_program(env, path=program_path)
            try:
                time.sleep(SETTLE_S)
                if not args.idle:
                    wb.ask_running(env, "start", program_path)
                window = wb.minimise(env) if args.minimised else None
                shown = "minimised, brought back after each line" if args.minimised else "window open"
                print(f"{'idle' if args.idle else 'clicking'}, {shown}, {args.minutes:g} minutes", flush=True)
                started = time.monotonic()
                ticks = {pid: wb.cpu_ticks(pid) for pid, _ in wb.group_members(program.pid)}
                lines = 0
                while True:
                    elapsed = time.monotonic() - started
                    print(memory_line(elapsed / 60, wb.group_members(program.pid)), flush=True)
                    lines += 1
                    if elapsed >= args.minutes * 60:
                        break
                    wb.drain(program)
                    if window and lines > 1:
                        back = wb.restore(env, window, program)
                        print(f"         back: {back:.0f} ms to the page's first status" if back is not None
                              else "         back: no first status within 10 s", flush=True)
                        time.sleep(RESTORED_S)
                        wb.minimise(env)
                    time.sleep(min(args.every, args.minutes * 60 - elapsed))
                used = sum(wb.cpu_ticks(pid) - ticks.get(pid, 0) for pid, _ in wb.group_members(program.pid))
                share = used / wb.TICKS / (time.monotonic() - started) * 100
                print(f"CPU over the run, all processes: {share:.2f} % of one core")
                if not args.idle:
                    wb.ask_running(env, "stop", program_path)
            finally:
                wb.end(program)
    finally:
        wb.stop_x(servers)


if __name__ == "__main__":
    main()
