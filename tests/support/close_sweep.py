# A close at every moment of a whole headless application, run inside gdb (gdb -batch -nx -x close_sweep.py).
# A first run counts the calls of each function of the program code and of the machine's services; then, for
# the first, a middle and the last call of each, one run gets a close signal there: SIGTERM, SIGINT and SIGHUP
# in turn, moment after moment. Until the run's end has begun it must end with 128 and the signal's number
# (143, 130, 129), the application whole or absent, the screen dump whole, and nothing else in its folder;
# from then on its own code stands. A second sweep sends two signals of a kind, in the same turn, around each
# call that gives a file its name (an exclusive create, a link, a rename): the run ends with that code or by
# the signal, and leaves nothing beside the whole files. The moments need the binary's debug information, to
# find the program's functions: without it they are skipped (exit 77, saying why) once the naming windows,
# which need none, have held.
#
# The environment says what to run: ZHQ_SWEEP_BINARY, ZHQ_SWEEP_SCRATCH (a folder the sweep may fill and
# empty), ZHQ_SWEEP_SHIM (the slow-disk shim, for a disk without unnamed files) and, to run a part,
# ZHQ_SWEEP_ONLY (a regular expression on function names).

import os
import re
import shutil
import signal
import subprocess
import sys

import gdb

BINARY = os.environ["ZHQ_SWEEP_BINARY"]
SCRATCH = os.environ["ZHQ_SWEEP_SCRATCH"]
SHIM = os.environ.get("ZHQ_SWEEP_SHIM", "")
ONLY = re.compile(os.environ.get("ZHQ_SWEEP_ONLY", ""))
KEYS = "xNick{Enter}a{Enter}b{Enter}{Enter}{Enter}{Enter}{Enter}a{Enter}n{Enter}{Enter}k"
ARGUMENTS = ["--headless", "--keys", KEYS, "--screen-dump", "dump"]
APPLICATION = "zhq96-AB.app"
OWN_FILES = re.compile(r"/src/(control/program\.cpp|control/services/|intro/|form/|graphics/|platform/machine\.cpp)")
# What the program code and the machine call for the tests alone, or the linker makes.
LEFT_OUT = re.compile(r"_GLOBAL__sub_I|set_block_source_for_tests|operator")
# What names a file: the calls whose result a second signal must know of.
NAMING_CALLS = ["linkat", "rename", "open64"]
# The signals that ask the program to close, taken in turn.
CLOSE_SIGNALS = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]

failures = []


def fail(moment, why):
    failures.append(f"{moment}: {why}")
    print(f"FAIL {moment}: {why}", flush=True)


def sweep_functions():
    """The functions to sweep, and whether the debug information names the program's own sources at all."""
    listing = gdb.execute("info functions", to_string=True)
    functions, own, any_own = [], False, False
    for line in listing.splitlines():
        if line.startswith("File "):
            own = OWN_FILES.search(line) is not None
            any_own = any_own or own
            source = line[5:-1]
            continue
        match = re.match(r"^\d+:\s+(?:static )?(.*);$", line)
        if not own or not match:
            continue
        declaration = match.group(1)
        name = re.search(r"([\w:()<> ,\[\]&*]*?)\((?!anonymous)", declaration)
        if name is None:
            continue
        qualified = name.group(1).split(" ")[-1] if "(anonymous namespace)" not in name.group(1) else \
            name.group(1)[name.group(1).index("(anonymous namespace)"):]
        if LEFT_OUT.search(declaration) or "<" in qualified:
            continue
        qualified = qualified.lstrip("*&")
        # By name alone: a source file with it would leave out the places where the function is inlined.
        location = qualified
        if (location, qualified) not in functions and ONLY.search(qualified):
            functions.append((location, qualified))
    return functions, any_own


class Counter(gdb.Breakpoint):
    def __init__(self, location):
        super().__init__(function=location, internal=True)
        self.calls = 0

    def stop(self):
        self.calls += 1
        return False


class EndBegins:
    """Notes that the run's closing outputs have begun: the run's code is then its own. Where the function
    that closes a run is inlined and the binary has no debug information to say so (a Release build), the
    screen dump's writing, the first of those outputs, says it."""

    class Mark(gdb.Breakpoint):
        def __init__(self, function, end):
            super().__init__(function=function, internal=True)
            self.end = end

        def stop(self):
            self.end.reached = True
            return False

    def __init__(self):
        self.reached = False
        self.marks = [EndBegins.Mark(function, self)
                      for function in ("(anonymous namespace)::close_run", "ScreenDumpFile::run_ended")]

    def delete(self):
        for mark in self.marks:
            mark.delete()


class NamingCall(gdb.Breakpoint):
    """A call that names a file, made by the code that replaces files; counts them, stops at the chosen one."""

    def __init__(self, function, stop_at=None):
        super().__init__(function, internal=True)
        self.function = function
        self.calls = 0
        self.stop_at = stop_at

    def stop(self):
        caller = gdb.selected_frame().older()
        names = ""
        while caller is not None:
            names += (caller.name() or "") + " "
            caller = caller.older()
        if "ReplacingFile" not in names:
            return False
        if self.function == "open64" and "create_named_temporary" not in names:
            return False
        self.calls += 1
        return self.calls == self.stop_at


def fresh_directory(name):
    directory = os.path.join(SCRATCH, name)
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    return directory


def start(directory, environment):
    gdb.execute(f"set cwd {directory}")
    for variable in ("LD_PRELOAD", "ZHQ_NO_TMPFILE"):
        gdb.execute(f"unset environment {variable}")
    for variable, value in environment.items():
        gdb.execute(f"set environment {variable} {value}")
    gdb.execute("set $_exitcode = -1000")
    gdb.execute("set $_exitsignal = -1000")
    gdb.execute("run", to_string=True)


def running():
    inferior = gdb.selected_inferior()
    return inferior.pid != 0


def finish_run():
    while running():
        gdb.execute("continue", to_string=True)
    killed = gdb.parse_and_eval("$_exitsignal")
    if killed.type.code != gdb.TYPE_CODE_VOID and int(killed) != -1000:
        return -int(killed)
    return int(gdb.parse_and_eval("$_exitcode"))


def check_left(moment, directory, reference):
    entries = sorted(os.listdir(directory))
    extra = [entry for entry in entries if entry not in (APPLICATION, "dump")]
    if extra:
        fail(moment, f"left beside the files: {extra}")
    if APPLICATION in entries:
        with open(os.path.join(directory, APPLICATION), "rb") as application:
            if application.read() != reference:
                fail(moment, "the application is not whole")
    if "dump" in entries:
        with open(os.path.join(directory, "dump"), "rb") as dump:
            if dump.read().count(b"\n") != 25:
                fail(moment, "the screen dump is not whole")


def reference_application():
    directory = fresh_directory("reference")
    subprocess.run([BINARY] + ARGUMENTS, cwd=directory, stdout=subprocess.DEVNULL, check=True)
    with open(os.path.join(directory, APPLICATION), "rb") as application:
        return application.read()


def count_calls(functions):
    counters = {}
    for location, name in functions:
        try:
            counters[name] = Counter(location)
        except gdb.error:
            pass
    start(fresh_directory("count"), {})
    code = finish_run()
    if code != 0:
        fail("the run without a signal", f"ended with {code}")
    calls = {name: counter.calls for name, counter in counters.items()}
    for counter in counters.values():
        counter.delete()
    return calls, {location: name for location, name in functions}


def one_close(location, name, call, close_signal, reference):
    moment = f"{close_signal.name} at call {call} of {name}"
    directory = fresh_directory("moment")
    target = gdb.Breakpoint(function=location, internal=True)
    target.ignore_count = call - 1
    end = EndBegins()
    start(directory, {})
    if not running():
        fail(moment, "the run ended before the call")
        target.delete()
        end.delete()
        return
    ended_before = end.reached
    target.delete()
    os.kill(gdb.selected_inferior().pid, close_signal)
    code = finish_run()
    end.delete()
    if ended_before:
        if code not in (0, 128 + close_signal):
            fail(moment, f"after the end began, ended with {code}")
    elif code != 128 + close_signal:
        fail(moment, f"ended with {code}, not {128 + close_signal}")
    check_left(moment, directory, reference)


def two_closes(function, call, no_unnamed_files, close_signal, reference):
    disk = "without unnamed files" if no_unnamed_files else "with unnamed files"
    moment = f"two {close_signal.name}s around call {call} of {function}, on a disk {disk}"
    directory = fresh_directory("moment")
    naming = NamingCall(function, stop_at=call)
    end = EndBegins()
    environment = {"LD_PRELOAD": SHIM, "ZHQ_NO_TMPFILE": "1"} if no_unnamed_files else {}
    start(directory, environment)
    naming.delete()
    if not running():
        end.delete()
        return False
    ended_before = end.reached
    end.delete()
    pid = gdb.selected_inferior().pid
    os.kill(pid, close_signal)
    gdb.execute("finish", to_string=True)
    if running():
        os.kill(pid, close_signal)
    code = finish_run()
    # The screen dump is written once the run's end has begun, when the run's code is its own.
    if code not in (128 + close_signal, -close_signal) and not (ended_before and code == 0):
        fail(moment, f"ended with {code}")
    check_left(moment, directory, reference)
    return True


def main():
    gdb.execute("set pagination off")
    gdb.execute("set confirm off")
    gdb.execute("set startup-with-shell off")
    gdb.execute("set inferior-tty /dev/null")
    gdb.execute("set breakpoint pending on")
    for close_signal in CLOSE_SIGNALS:
        gdb.execute(f"handle {close_signal.name} nostop noprint pass")
    gdb.execute(f"file {BINARY}")
    # Without a shell the arguments are split at spaces, and none has one.
    gdb.execute("set args " + " ".join(ARGUMENTS))
    reference = reference_application()

    functions, debug_information = sweep_functions()
    calls, names = count_calls(functions) if functions else ({}, {})
    moments = 0
    for location, name in functions:
        count = calls.get(name, 0)
        for call in sorted({1, (count + 1) // 2, count}) if count else []:
            one_close(location, name, call, CLOSE_SIGNALS[moments % len(CLOSE_SIGNALS)], reference)
            moments += 1

    windows = 0
    for no_unnamed_files in (False, True):
        for function in NAMING_CALLS:
            call = 1
            while two_closes(function, call, no_unnamed_files, CLOSE_SIGNALS[windows % len(CLOSE_SIGNALS)],
                             reference):
                call += 1
                windows += 1

    print(f"{moments} moments of {len(calls)} functions, {windows} naming windows; {len(failures)} failed")
    gdb.execute(f"kill", to_string=True) if running() else None
    if failures or windows == 0:
        os._exit(1)
    if not debug_information:
        print(f"skipped: {BINARY} has no debug information (built without -g, as a plain Release build is), "
              "by which the sweep finds the program's functions; only the naming windows ran")
        os._exit(77)
    os._exit(1 if moments == 0 else 0)


try:
    main()
except Exception as error:  # a fault of the sweep itself fails it, saying where
    print(f"the sweep broke: {error!r}", file=sys.stderr)
    os._exit(2)
