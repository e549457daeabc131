#!/usr/bin/env python3
"""Runs a program on a pseudo-terminal of a given size, as a terminal emulator would, for the terminal tests.

usage: terminal_pty.py [--columns N] [--rows N] [--pixels WxH] [--output FILE] [--read-for SECONDS]
                       [--run-for SECONDS] [--type BYTES] [--type-at SECONDS] [--hang-up-after SECONDS] [--ignore-hangup]
                       [--keep-from SECONDS] [--type-when BYTES]
                       -- PROGRAM ARGUMENTS...

Everything the program writes is kept in FILE while it is read (with --keep-from, only what it writes from
then until the SIGTERM of --run-for); after --read-for seconds the terminal stops
reading (its buffer fills, as a terminal that stalls). --type sends the bytes after a second (--type-at: after that many seconds; --type-when: that long after
the program first wrote these bytes, and the times of --keep-from and --run-for count from the typing). After --run-for
seconds the program gets SIGTERM. --hang-up-after closes the terminal (the program's SIGHUP, and EIO on it);
--ignore-hangup starts the program with SIGHUP ignored, as nohup does. Prints how it ended: "exit N" or
"signal N".
"""
import argparse
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--columns", type=int, default=80)
    parser.add_argument("--rows", type=int, default=25)
    parser.add_argument("--pixels", default="0x0")
    parser.add_argument("--output", default=os.devnull)
    parser.add_argument("--read-for", type=float, default=1e9)
    parser.add_argument("--run-for", type=float, default=10.0)
    parser.add_argument("--type", default="")
    parser.add_argument("--type-at", type=float, default=1.0)
    parser.add_argument("--type-when", default="")
    parser.add_argument("--hang-up-after", type=float, default=1e9)
    parser.add_argument("--ignore-hangup", action="store_true")
    parser.add_argument("--keep-from", type=float, default=0.0)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    command = options.command[1:] if options.command[:1] == ["--"] else options.command
    width, height = (int(n) for n in options.pixels.split("x"))

    pid, master = pty.fork()
    if pid == 0:
        if options.ignore_hangup:
            signal.signal(signal.SIGHUP, signal.SIG_IGN)
        os.execvp(command[0], command)
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", options.rows, options.columns, width, height))
    start = time.monotonic()
    keep_until = options.run_for if options.keep_from > 0 else 1e9
    awaited = options.type_when.encode().decode("unicode_escape").encode("latin-1")
    seen = b""  # the output so far, while the bytes to type after are awaited
    awaited_at = None
    typed = False
    status = None
    with open(options.output, "wb") as output:
        while status is None:
            elapsed = time.monotonic() - start
            if awaited and awaited_at is None and awaited in seen:
                awaited_at = elapsed
            if awaited:
                type_due = awaited_at is not None and elapsed > awaited_at + options.type_at
            else:
                type_due = elapsed > options.type_at
            if not typed and options.type and type_due:
                os.write(master, options.type.encode().decode("unicode_escape").encode("latin-1"))
                typed = True
                if awaited:  # from now on the times count from here
                    start += elapsed
                    elapsed = 0.0
            if (typed or not awaited) and elapsed > options.run_for:
                os.kill(pid, signal.SIGTERM)
                options.run_for = 1e9
            if elapsed > options.hang_up_after and master >= 0:
                os.close(master)
                master = -1
            reading = elapsed < options.read_for and master >= 0
            ready, _, _ = select.select([master] if reading else [], [], [], 0.01)
            if ready:
                try:
                    bytes_read = os.read(master, 65536)
                    if awaited and not typed:
                        seen = (seen + bytes_read)[-65536:]
                    elif options.keep_from <= elapsed < keep_until:
                        output.write(bytes_read)
                except OSError:
                    pass
            done, wait_status = os.waitpid(pid, os.WNOHANG)
            if done:
                status = wait_status
    if os.WIFEXITED(status):
        print("exit", os.WEXITSTATUS(status))
    else:
        print("signal", os.WTERMSIG(status))


if __name__ == "__main__":
    sys.exit(main())
