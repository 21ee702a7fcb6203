#!/usr/bin/env python3
"""Waits until a process opens a file, as wine's server does for each open a Windows program
asks of it, even one refused for sharing: wait_for_open.py PATH SECONDS. Prints "watching"
once the watch is set and "opened" when the file is opened; ends 1 if it is not within SECONDS.
"""
import ctypes
import os
import select
import sys

IN_OPEN = 0x20

libc = ctypes.CDLL(None, use_errno=True)
watch = libc.inotify_init1(os.O_CLOEXEC)
if watch < 0 or libc.inotify_add_watch(watch, os.fsencode(sys.argv[1]), IN_OPEN) < 0:
    sys.exit("inotify: " + os.strerror(ctypes.get_errno()))
print("watching", flush=True)
ready, _, _ = select.select([watch], [], [], float(sys.argv[2]))
if not ready:
    sys.exit(1)
print("opened", flush=True)
