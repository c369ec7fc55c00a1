#!/usr/bin/env python3
"""A display number of the tests' own, with no X server behind it.

    display.py refuse|stall|relay [N]

Takes a display number that nobody uses, by binding its socket in the
abstract namespace (where Xlib looks first and where a server must bind to
start), prints the number and holds it until killed or until the process that
started it ends; the number is free again once it exits.
  refuse  no one listens: a client's connection is refused.
  stall   connections are taken and never answered.
  relay   each connection is passed on to display :N; after SIGUSR1 the
          clients' side is shut for reading, so that the next request a
          client writes fails (EPIPE) while nothing tells it to read first,
          as when a server goes away just before a write.
"""
import os
import random
import select
import signal
import socket
import sys

mode = sys.argv[1]
parent = os.getppid()


def take():
    start = random.randrange(1000, 60000)
    for i in range(2000):
        n = start + i
        # a server that keeps only a socket file (or a lock) has the number too
        if os.path.exists('/tmp/.X11-unix/X%d' % n) or os.path.exists('/tmp/.X%d-lock' % n):
            continue
        s = socket.socket(socket.AF_UNIX)
        try:
            s.bind('\0/tmp/.X11-unix/X%d' % n)
        except OSError:
            s.close()
            continue
        return n, s
    sys.exit('no free display number')


number, listener = take()
if mode != 'refuse':
    listener.listen(16)
print(number, flush=True)

shut = False
clients = set()


def on_usr1(signum, frame):
    # shut at once, not at the next turn of the loop: a client that has just
    # been sent an event may write before then
    global shut
    shut = True
    for c in clients:
        try:
            c.shutdown(socket.SHUT_RD)
        except OSError:
            pass


signal.signal(signal.SIGUSR1, on_usr1)
signal.signal(signal.SIGTERM, lambda signum, frame: sys.exit(0))

peers = {}  # socket -> socket it is relayed to
held = []
while os.getppid() == parent:
    reading = [] if mode == 'refuse' else [listener]
    reading += [s for s in peers if not (shut and s in clients)]
    try:
        ready, _, _ = select.select(reading, [], [], 0.2)
    except InterruptedError:
        continue
    for s in ready:
        if shut and s in clients:
            continue  # shut while select waited: its recv would read an end
        if s is listener:
            c, _ = listener.accept()
            if mode == 'stall':
                held.append(c)
                continue
            x = socket.socket(socket.AF_UNIX)
            x.connect('\0/tmp/.X11-unix/X%s' % sys.argv[2])
            peers[c], peers[x] = x, c
            clients.add(c)
            continue
        data = b''
        try:
            data = s.recv(65536)
        except OSError:
            pass
        if not data:
            other = peers.pop(s)
            peers.pop(other, None)
            clients.discard(s)
            clients.discard(other)
            s.close()
            other.close()
            continue
        try:
            peers[s].sendall(data)
        except OSError:
            pass
