#!/usr/bin/env python3
"""The headless run of the keys an interactive run's trace shows, at the same retraces: its key script.

usage: same_keys_headless.py ZHQAPP TRACE DIRECTORY

Each key of the trace waits as many retraces as the trace has between it and the key before. A headless key's
wait counts from when the program first looks for a key, which the trace does not show (before the first
key, the program may run a while without looking): where the headless run's key comes later than the
trace's, its wait is shortened by the difference and the run made again. Runs in DIRECTORY, leaving its trace
and files there, and prints the key script; the caller compares the traces.
"""
import os
import subprocess
import sys

NAMES = {13: "{Enter}", 27: "{Esc}", 8: "{Backspace}", 9: "{Tab}", ord("{"): "{{"}


def keys_with_waits(lines):
    keys, waited = [], 0
    for line in lines:
        if line == "retrace":
            waited += 1
        elif line.startswith("key "):
            keys.append([int(line[4:]), waited])
            waited = 0
    return keys


def script_of(keys):
    text = ""
    for code, wait in keys:
        if wait:
            text += "{wait %d}" % wait
        text += NAMES.get(code, chr(code) if 32 <= code < 127 else "{code %d}" % code)
    return text


def main():
    zhqapp, trace, directory = sys.argv[1:4]
    wanted = open(trace).read().splitlines()
    keys = keys_with_waits(wanted)
    for _ in range(len(keys) + 1):
        script = script_of(keys)
        subprocess.run([zhqapp, "--headless", "--keys", script, "--trace", "trace"], cwd=directory,
                       stdout=subprocess.DEVNULL, check=False)
        got = open(os.path.join(directory, "trace")).read().splitlines()
        # Where the runs part: a key of the trace that the headless run gives only retraces later.
        at = next((i for i, (a, b) in enumerate(zip(wanted, got)) if a != b), None)
        if at is None or not wanted[at].startswith("key "):
            break
        index = sum(1 for line in wanted[:at] if line.startswith("key "))
        try:
            comes = got.index(wanted[at], at)
        except ValueError:
            comes = at
        extra = sum(1 for line in got[at:comes] if line == "retrace")
        if extra == 0 or keys[index][1] < extra:
            break
        keys[index][1] -= extra
    print(script)
    return 0


if __name__ == "__main__":
    sys.exit(main())
