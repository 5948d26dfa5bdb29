#!/usr/bin/env python3
"""Figures for the window: start-up, memory and idle CPU of the program.

Starts a private Xvfb with openbox, then runs the program `strikeloom` itself
(the real page compiled into it) and prints
  1. start-up, over several starts: the time from exec to the window being
     mapped (seen on the X server) and to the page's first status answer (the
     program says so on its output with G_MESSAGES_DEBUG=strikeloom);
  2. the private memory (USS: Private_Clean + Private_Dirty of
     /proc/PID/smaps_rollup, which other programs on the machine do not move)
     and beside it the proportional set size (PSS, which moves with other
     WebKit programs mapping the same libraries) of every process of the
     program (the program, WebKit's web and network processes) once the page
     has loaded, after a minute minimised, and after a few minutes of idling;
     and, as the window comes back from the minute minimised, the time from
     the request to the page's first status;
  3. the CPU that all of them use while idle, with the window open and with
     the window minimised, and while a run goes on with the window open, the
     page following it: at 10 clicks a second (the default) and at 1000 (set
     in the stored settings), at the cursor, parked near the screen's corner;
     beside the whole, the share of everything but the run's own thread (the
     window's cost);
and beside them the floor: the same start-up and memory figures of
webkit_floor, a bare WebKitGTK window set up like the program's that shows a
one-line page (what any WebKitGTK program costs here).

Usage: bench/window_bench.py [BUILD_DIR]   (default build/main)
Environment: BENCH_IDLE_S (seconds of idling before the second memory
figure, default 180), BENCH_ENV="NAME=VALUE ..." (added to the program's
environment, to try WebKit's own switches), BENCH_ONLY=run (only the CPU of
the two runs, each measured BENCH_REPEAT times, default 1: for comparing two
builds one after the other).
"""
import ctypes
import json
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(TOP, "build", "main")
PROGRAM = os.path.join(BUILD, "src", "main", "strikeloom")
CONSOLE = os.path.join(BUILD, "src", "strikeloom-console")
FLOOR = os.path.join(BUILD, "bench", "webkit_floor")
READY = b"the page has its first status"
FLOOR_READY = b"the page has sent its first message"
STARTS = 7
SETTLE_S = 15
CPU_WINDOW_S = 30
MINIMISED_S = 60
IDLE_S = int(os.environ.get("BENCH_IDLE_S", "180"))
TICKS = os.sysconf("SC_CLK_TCK")


def start_x():
    """A private Xvfb with openbox, and a session bus, as on a desktop (without one, every program that asks for
    the bus has GIO try to start one through dbus-launch first)."""
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as f:
        display = ":" + f.readline().strip()
    wm = subprocess.Popen(["openbox", "--sm-disable"], env={**os.environ, "DISPLAY": display},
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, text=True)
    os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    time.sleep(1.0)
    return display, [bus, wm, xvfb]


def stop_x(servers):
    for server in servers:
        server.terminate()
        server.wait()


def ask_running(env, action, path=None):
    """Starts or stops a run from a second start (`strikeloom --start` / `--stop`). A start first parks the
    cursor on the bare desktop, off the corner that would stop the run: the run clicks there."""
    if action == "start":
        subprocess.run(["xdotool", "mousemove", "1270", "1015"], env=env, check=True)
    subprocess.run([path or PROGRAM, f"--{action}"], env=env, check=True, stdout=subprocess.DEVNULL)


def environment(display, home):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display, "HOME": home,
           "DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"],
           "NO_AT_BRIDGE": "1", "GTK_A11Y": "none", "G_MESSAGES_DEBUG": "strikeloom"}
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


def rollup(pid):
    """The kB figures of /proc/PID/smaps_rollup, by name."""
    figures = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            name, _, rest = line.partition(":")
            if rest.strip().endswith("kB"):
                figures[name] = int(rest.split()[0])
    return figures


def pss_kib(pid):
    return rollup(pid).get("Pss", 0)


def uss_kib(pid):
    figures = rollup(pid)
    return figures.get("Private_Clean", 0) + figures.get("Private_Dirty", 0)


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def end(process):
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


class MapWatch:
    """Sees, on the X server itself, when a top-level window is mapped (openbox maps the frame it puts around
    each window as a child of the root: a MapNotify there)."""

    MAP_NOTIFY = 19
    SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = self.x.XOpenDisplay(display.encode())
        self.x.XSelectInput(self.display, self.x.XDefaultRootWindow(self.display), self.SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XSync(self.display, 1)  # drop what came before
        self.fd = self.x.XConnectionNumber(self.display)
        self.event = ctypes.create_string_buffer(192)

    def mapped(self):
        """Whether a window was mapped since the last call."""
        seen = False
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, self.event)
            seen |= ctypes.c_int.from_buffer(self.event).value == self.MAP_NOTIFY
        return seen


def start_program(env, watch=None, path=None, marker=READY):
    """The running program and its start-up: ms from exec to its window mapped on the X server, and to the
    page's first status answer (the program says so on its output)."""
    if watch:
        watch.mapped()
    started = time.monotonic()
    program = subprocess.Popen([path or PROGRAM], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, start_new_session=True)
    marks = {}
    said = b""
    while "status" not in marks:
        sources = [program.stdout] + ([watch.fd] if watch and "mapped" not in marks else [])
        ready, _, _ = select.select(sources, [], [], 60)
        now = time.monotonic()
        if not ready:
            end(program)
            raise RuntimeError("the program never reported its first status:\n" + said.decode(errors="replace"))
        if watch and "mapped" not in marks and watch.mapped():
            marks["mapped"] = (now - started) * 1000
        if program.stdout in ready:
            chunk = os.read(program.stdout.fileno(), 65536)
            if not chunk:
                end(program)
                raise RuntimeError("the program ended before its first status:\n" + said.decode(errors="replace"))
            said += chunk
            if marker in said:
                marks["status"] = (now - started) * 1000
    return program, marks


def wait_said(program, marker, timeout=30):
    """Reads what the program says until `marker`: the ms it took, or None when it did not say it in time."""
    started = time.monotonic()
    said = b""
    while marker not in said:
        left = timeout - (time.monotonic() - started)
        ready, _, _ = select.select([program.stdout], [], [], max(0.0, left))
        if not ready:
            return None
        chunk = os.read(program.stdout.fileno(), 65536)
        if not chunk:
            return None
        said += chunk
    return (time.monotonic() - started) * 1000


def drain(program):
    """Reads what the program has said so far, so that its output never fills the pipe."""
    while select.select([program.stdout], [], [], 0)[0]:
        if not os.read(program.stdout.fileno(), 65536):
            return


def restore(env, window, program):
    """Brings the minimised window back; the ms from the request to the page's first status (the page is
    loaded again when its process had ended while the window was hidden), or None when it does not say so."""
    drain(program)
    subprocess.run(["xdotool", "windowactivate", window], env=env, check=False)
    return wait_said(program, READY, timeout=10)


def thread_ticks(pid, tid):
    with open(f"/proc/{pid}/task/{tid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def threads_of(pid):
    return set(int(tid) for tid in os.listdir(f"/proc/{pid}/task"))


def engine_threads(pid):
    """The program's threads that the engine started (its hotkey watcher, its click workers, the lock watch):
    they keep the program's own name, where GLib and WebKit name theirs; the main thread is the window's."""
    found = set()
    for tid in threads_of(pid):
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                if tid != pid and f.read().strip() == os.path.basename(PROGRAM)[:15]:
                    found.add(tid)
        except OSError:
            pass
    return found


def measure_cpu(members, program_pid, seconds, apart=(), engine=()):
    """Each process's share of one core, the program's main thread's apart (the window and the page's
    messages; the rest of the program is the engine's threads and WebKit's helpers), the share of the
    threads `apart` (a run's own) and of the threads `engine` (all the engine's)."""
    before = {pid: cpu_ticks(pid) for pid, _ in members}
    main_before = thread_ticks(program_pid, program_pid)
    apart_before = {tid: thread_ticks(program_pid, tid) for tid in set(apart) | set(engine)}
    t0 = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - t0
    shares = {}
    for pid, name in members:
        try:
            shares[(pid, name)] = (cpu_ticks(pid) - before[pid]) / TICKS / elapsed * 100
        except OSError:
            shares[(pid, name)] = 0.0
    main = (thread_ticks(program_pid, program_pid) - main_before) / TICKS / elapsed * 100
    used = {}
    for tid, ticks in apart_before.items():
        try:
            used[tid] = (thread_ticks(program_pid, tid) - ticks) / TICKS / elapsed * 100
        except OSError:
            used[tid] = 0.0
    run = sum(used[tid] for tid in apart)
    if engine:
        return shares, main, run, sum(used[tid] for tid in engine)
    return shares, main, run


def print_memory(members, when, floor=None, target=None):
    uss_total = pss_total = 0
    for pid, name in members:
        uss, pss = uss_kib(pid), pss_kib(pid)
        uss_total += uss
        pss_total += pss
        print(f"memory {when}: {name:<22} USS {uss / 1024:7.1f} MiB  PSS {pss / 1024:7.1f} MiB")
    beside = f"; a bare WebKitGTK window: USS {floor[0] / 1024:.1f}, PSS {floor[1] / 1024:.1f} MiB" if floor else ""
    aim = f" (target USS {target} MiB)" if target else ""
    print(f"memory {when}: {'all together':<22} USS {uss_total / 1024:7.1f} MiB  PSS {pss_total / 1024:7.1f} MiB"
          f"{aim}{beside}")


def measure_starts(env, display, path, ready):
    """Medians and ranges of exec to mapped and exec to ready over STARTS starts, after one that warms the
    disk cache, as on a desktop."""
    program, _ = start_program(env, path=path, marker=ready)
    end(program)
    mapped, status = [], []
    watch = MapWatch(display)
    for _ in range(STARTS):
        program, marks = start_program(env, watch, path, ready)
        end(program)
        mapped.append(marks.get("mapped", float("nan")))
        status.append(marks["status"])
    return mapped, status


def floor_memory(env):
    """USS and PSS of all the floor's processes once its page has loaded and settled."""
    program, _ = start_program(env, path=FLOOR, marker=FLOOR_READY)
    try:
        time.sleep(SETTLE_S)
        members = group_members(program.pid)
        return sum(uss_kib(pid) for pid, _ in members), sum(pss_kib(pid) for pid, _ in members)
    finally:
        end(program)


def spread(name, figures, floor, target):
    return (f"{name} {STARTS} starts: median {statistics.median(figures):.0f} ms, min {min(figures):.0f}, "
            f"max {max(figures):.0f} (target {target} ms; a bare WebKitGTK window: median "
            f"{statistics.median(floor):.0f} ms)")


def print_cpu(measured, when, target=None):
    shares, main, run = measured[:3]
    for (_, name), share in shares.items():
        print(f"CPU {when}: {name:<22} {share:5.2f} % of one core")
        if name == os.path.basename(PROGRAM):
            print(f"CPU {when}:   of which its main thread {main:5.2f} % of one core")
            if run:
                print(f"CPU {when}:   of which the run's thread {run:5.2f} % of one core")
    aim = f" (target {target} %)" if target is not None else ""
    total = sum(shares.values())
    print(f"CPU {when}: {'all together':<22} {total:5.2f} % of one core{aim}")
    if run:
        print(f"CPU {when}: {'all but the run':<22} {total - run:5.2f} % of one core{aim}")


def console_cpu(env, rate, seconds):
    """The share of one core that the shipped strikeloom-console uses for the same run (the same rate, the
    cursor at the same place, its own hotkey watcher seeing every click as the window program's does): what
    the clicking itself costs without a window."""
    console = subprocess.Popen([CONSOLE, "--backend", "x11"], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def ask(line):
        console.stdin.write(line + "\n")
        console.stdin.flush()
        return console.stdout.readline()

    try:
        ask(json.dumps({"cmd": "set_config", "args": {"config": {
            "rate": rate, "unit": "s", "button": "left", "clickType": "single", "mode": "toggle",
            "inputType": "mouse", "keyVk": 0, "hotkeyVk": 117, "clickLimit": 0, "timeLimit": 0,
            "cpsOffsetEnabled": False}}}))
        subprocess.run(["xdotool", "mousemove", "1270", "1015"], env=env, check=True)
        ask(json.dumps({"cmd": "start"}))
        time.sleep(2)
        before = cpu_ticks(console.pid)
        t0 = time.monotonic()
        time.sleep(seconds)
        share = (cpu_ticks(console.pid) - before) / TICKS / (time.monotonic() - t0) * 100
        ask(json.dumps({"cmd": "stop"}))
        return share
    finally:
        console.stdin.close()
        console.wait(timeout=10)


def measure_run(env, program, when, rate, seconds=CPU_WINDOW_S):
    """Starts a run from a second start, measures the CPU while it goes on with the window open, stops it; then
    the console's for the same run, which the window's cost is the rest of."""
    before = threads_of(program.pid)
    ask_running(env, "start")
    time.sleep(2)
    run_threads = threads_of(program.pid) - before
    measured = measure_cpu(group_members(program.pid), program.pid, seconds, run_threads, engine_threads(program.pid))
    print_cpu(measured, when)
    total = sum(measured[0].values())
    print(f"CPU {when}: {'all but the engine':<22} {total - measured[3]:5.2f} % of one core (target 3 %; the "
          f"engine's threads {measured[3]:.2f}: the run's, the hotkey watcher seeing each click)")
    ask_running(env, "stop")
    if os.access(CONSOLE, os.X_OK):
        console = console_cpu(env, rate, seconds)
        print(f"CPU {when}: {'the console, same run':<22} {console:5.2f} % of one core (the clicking itself)")
        print(f"CPU {when}: {'the window (the rest)':<22} {total - console:5.2f} % of one core (target 3 %)")


def program_window(env):
    """The program's top-level window, by its title while idle."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Strikeloom"], env=env,
                           capture_output=True, text=True).stdout.split()
    if not found:
        raise RuntimeError("no window titled Strikeloom")
    return found[0]


def minimise(env):
    """Minimises the program's window; returns its id."""
    window = program_window(env)
    subprocess.run(["xdotool", "windowminimize", window], env=env, check=True)
    return window


def store_rate(home, rate):
    """The page's stored configuration: `rate` clicks a second, the rest the defaults."""
    folder = os.path.join(home, "data", "strikeloom")
    os.makedirs(folder, mode=0o700, exist_ok=True)
    with open(os.path.join(folder, "settings.json"), "w") as f:
        json.dump({"strikeloom.cfg": json.dumps({"rate": rate})}, f)


def runs_only(env, home):
    """The CPU of a run at 10/s and at 1000/s with the window open, BENCH_REPEAT times each."""
    repeat = int(os.environ.get("BENCH_REPEAT", "1"))
    for rate in (10, 1000):
        store_rate(home, rate)
        program, _ = start_program(env)
        try:
            time.sleep(SETTLE_S)
            for _ in range(repeat):
                measure_run(env, program, f"running {rate}/s, window open", rate)
                time.sleep(2)
        finally:
            end(program)


def main():
    if not os.access(PROGRAM, os.X_OK):
        sys.exit(f"window_bench: {PROGRAM} is missing; build it: cmake --build --preset main --target strikeloom")
    if not os.access(FLOOR, os.X_OK):
        sys.exit(f"window_bench: {FLOOR} is missing; build it: cmake --build --preset main --target webkit_floor")
    display, servers = start_x()
    try:
        with tempfile.TemporaryDirectory(prefix="strikeloom-bench-") as home:
            env = environment(display, home)
            if os.environ.get("BENCH_ONLY") == "run":
                runs_only(env, home)
                return
            mapped, status = measure_starts(env, display, PROGRAM, READY)
            floor_mapped, floor_status = measure_starts(env, display, FLOOR, FLOOR_READY)
            print(spread("exec to window mapped,", mapped, floor_mapped, 150))
            print(spread("exec to first status, ", status, floor_status, 600))
            floor = floor_memory(env)

            program, _ = start_program(env)
            try:
                time.sleep(SETTLE_S)
                members = group_members(program.pid)
                print_memory(members, "after load", floor)
                print_cpu(measure_cpu(members, program.pid, CPU_WINDOW_S), "idle, window open", 0.5)
                window = [minimise(env)]
                minimised = time.monotonic()
                time.sleep(2)
                print_cpu(measure_cpu(members, program.pid, CPU_WINDOW_S), "idle, minimised", 0.1)
                time.sleep(max(0.0, MINIMISED_S - (time.monotonic() - minimised)))
                members = group_members(program.pid)
                print_memory(members, f"minimised {MINIMISED_S} s", target=25)
                print("minimised: the page's web process", "runs" if any(
                    name.startswith("WebKitWebProc") for _, name in members) else "has ended")
                back = restore(env, window[0], program)
                print("restored: window shown to the page's first status " +
                      (f"{back:.0f} ms (target 400 ms)" if back is not None else "not within 10 s"))
                time.sleep(max(0, IDLE_S - 2 * CPU_WINDOW_S - SETTLE_S - MINIMISED_S))
                print_memory(group_members(program.pid), f"after {IDLE_S} s idle")
                measure_run(env, program, "running 10/s, window open", 10)
            finally:
                end(program)
            store_rate(home, 1000)
            program, _ = start_program(env)
            try:
                time.sleep(SETTLE_S)
                measure_run(env, program, "running 1000/s, window open", 1000)
            finally:
                end(program)
    finally:
        stop_x(servers)


if __name__ == "__main__":
    main()
