#!/usr/bin/env python3
"""Figures for the window: start-up time, memory and idle CPU.

Starts a private Xvfb with openbox, then measures
  1. the time from exec to the page's first get_status answer, over several
     starts (the test shell with tests/app/pages/bench.html, which asks for the
     status as soon as its script runs and then ten times a second, as the
     program's page does);
  2. the resident memory of the program `strikeloom` and of its web
     processes once its page has been idle for a while;
  3. the CPU that the program and its web processes use while idle, with the
     page polling get_status ten times a second.

Usage: bench/window_bench.py [BUILD_DIR]   (default build/main; it needs the
program and the test shell: tools/build.sh main -DSTRIKELOOM_TESTS=ON)
"""
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(TOP, "build", "main")
PROGRAM = os.path.join(BUILD, "src", "app", "strikeloom")
SHELL = os.path.join(BUILD, "tests", "app", "strikeloom-test-shell")
STARTS = 7
SETTLE_S = 5
CPU_WINDOW_S = 20
TICKS = os.sysconf("SC_CLK_TCK")


def start_x():
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = ":" + f.readline().strip()
    wm = subprocess.Popen(["openbox", "--sm-disable"], env={**os.environ, "DISPLAY": display},
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    return display, [wm, xvfb]


def environment(display, home):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display, "HOME": home,
           "NO_AT_BRIDGE": "1", "GTK_A11Y": "none"}
    for name in ("data", "config", "cache", "runtime"):
        os.makedirs(os.path.join(home, name), mode=0o700, exist_ok=True)
    env.update(XDG_DATA_HOME=os.path.join(home, "data"), XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
    for extra in os.environ.get("BENCH_ENV", "").split():
        key, value = extra.split("=", 1)
        env[key] = value
    return env


def group_members(group):
    """(pid, name) of the live processes in a process group."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        name = stat[stat.index("(") + 1:stat.rindex(")")]
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[2]) == group and fields[0] != "Z":
            members.append((int(entry), name))
    return members


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def thread_ticks(pid):
    """{(tid, name): ticks} of a process's threads."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat.rsplit(")", 1)[1].split()
        threads[(int(tid), stat[stat.index("(") + 1:stat.rindex(")")])] = int(fields[11]) + int(fields[12])
    return threads


def end(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def first_status_ms(env):
    started = time.time()
    shell = subprocess.Popen([SHELL, "bench.html"], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True, start_new_session=True)
    try:
        for line in shell.stdout:
            message = json.loads(line)
            report = message.get("report") or {}
            if report.get("kind") == "first-status":
                return report["at"] - started * 1000.0
    finally:
        end(shell)
    raise RuntimeError("the page never reported its first status")


def main():
    for path in (PROGRAM, SHELL):
        if not os.access(path, os.X_OK):
            sys.exit(f"window_bench: {path} is missing; build with tools/build.sh main -DSTRIKELOOM_TESTS=ON")
    display, servers = start_x()
    try:
        with tempfile.TemporaryDirectory(prefix="strikeloom-bench-") as home:
            env = environment(display, home)
            first_status_ms(env)  # a first start warms the disk cache, as on a desktop
            times = [first_status_ms(env) for _ in range(STARTS)]
            print(f"exec to first get_status answer, {STARTS} starts: median {statistics.median(times):.0f} ms, "
                  f"min {min(times):.0f} ms, max {max(times):.0f} ms (target 1500 ms)")

            program = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
            try:
                time.sleep(SETTLE_S)
                members = group_members(program.pid)
                total = 0
                for pid, name in members:
                    kib = rss_kib(pid)
                    total += kib
                    print(f"resident memory at idle: {name:<22} {kib / 1024:7.1f} MiB")
                print(f"resident memory at idle: {'all together':<22} {total / 1024:7.1f} MiB")

                before = {pid: cpu_ticks(pid) for pid, _ in members}
                threads_before = thread_ticks(program.pid)
                xvfb_before = cpu_ticks(servers[1].pid)
                t0 = time.monotonic()
                time.sleep(CPU_WINDOW_S)
                elapsed = time.monotonic() - t0
                threads_after = thread_ticks(program.pid)
                xvfb_share = (cpu_ticks(servers[1].pid) - xvfb_before) / TICKS / elapsed * 100
                used = 0.0
                for pid, name in members:
                    share = (cpu_ticks(pid) - before[pid]) / TICKS / elapsed * 100
                    used += share
                    print(f"CPU while idle, polling 10/s: {name:<22} {share:5.2f} % of one core")
                print(f"CPU while idle, polling 10/s: {'all together':<22} {used:5.2f} % of one core (target < 3 %)")
                # Within the program: its main thread (the window, the page's
                # messages), the engine's threads (named after the program,
                # like the main thread) and WebKit's helper threads.
                parts = {}
                for (tid, name), ticks in threads_after.items():
                    if tid == program.pid:
                        part = "main thread"
                    elif name == os.path.basename(PROGRAM)[:15]:
                        part = "engine threads"
                    else:
                        part = "other threads"
                    parts[part] = parts.get(part, 0) + ticks - threads_before.get((tid, name), 0)
                for part in ("main thread", "engine threads", "other threads"):
                    share = parts.get(part, 0) / TICKS / elapsed * 100
                    print(f"  of which strikeloom's {part:<15} {share:5.2f} % of one core")
                print(f"X server (Xvfb) meanwhile:            {xvfb_share:5.2f} % of one core (not counted above)")
            finally:
                end(program)
    finally:
        for server in servers:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    main()
