#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Times the editor from its start to its first complete frame in a terminal.

Starts the program on an 80 x 25 pseudo-terminal, reads what it draws until
the main screen's title, its status line and the open File menu have all
arrived, notes the time and the program's resident memory, then quits it
with Alt-X. Prints one line per run and the medians.

  bench/shell/first_frame.py build/release/quavermill [--runs N] [-- ARGS...]
"""
import argparse
import fcntl
import os
import pty
import re
import select
import statistics
import struct
import termios
import time

MARKERS = (b"Quavermill 1.0", b"Playing speed", b"Output device")
ESCAPES = re.compile(rb"\x1b(\[[0-9;?]*[ -/]*[@-~]|\][^\x07]*\x07|[()][0-9A-Za-z]|[=>78DEHM])")


def resident_kib(pid):
    rss = hwm = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
            elif line.startswith("VmHWM:"):
                hwm = int(line.split()[1])
    return rss, hwm


def one_run(program, args):
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.execv(program, [program] + args)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    seen = b""
    frame_at = None
    while frame_at is None:
        ready, _, _ = select.select([fd], [], [], 5.0)
        if not ready:
            raise SystemExit("no complete frame within 5 s")
        seen += ESCAPES.sub(b"", os.read(fd, 65536))
        if all(m in seen for m in MARKERS):
            frame_at = time.monotonic()
    rss, hwm = resident_kib(pid)
    os.write(fd, b"\x1bx")  # Alt-X
    while True:
        try:
            if not os.read(fd, 65536):
                break
        except OSError:
            break
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return (frame_at - start) * 1000.0, rss, hwm, os.waitstatus_to_exitcode(status)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("args", nargs="*")
    options, extra = parser.parse_known_args()
    options.args += [a for a in extra if a != "--"]
    results = [one_run(options.program, options.args) for _ in range(options.runs)]
    for ms, rss, hwm, code in results:
        print(f"first frame {ms:7.1f} ms   resident {rss / 1024:6.1f} MiB (peak {hwm / 1024:6.1f})"
              f"   exit {code}")
    print(f"median: first frame {statistics.median(r[0] for r in results):.1f} ms, "
          f"resident {statistics.median(r[1] for r in results) / 1024:.1f} MiB")


if __name__ == "__main__":
    main()
