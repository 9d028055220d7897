#!/usr/bin/env python3
"""Slow-client load on kumbaring-services at 127.0.0.1: CONNECTIONS clients
(from --from, default 127.0.0.2) each send one header line a second and never
finish; a lost connection is opened again. Meanwhile a new client (from
127.0.0.1) asks GET /ping once a second; prints how long each took.

    bench/services_slowloris.py PORT [--connections 1030] [--seconds 12] [--from 127.0.0.2]
"""
import argparse
import resource
import socket
import time


def open_slow(source, port):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setblocking(False)
    s.bind((source, 0))
    try:
        s.connect(("127.0.0.1", port))
    except BlockingIOError:
        pass
    return s


def probe(port, timeout):
    start = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
            s.sendall(b"GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            data = b""
            while True:
                chunk = s.recv(4096)
                if not chunk:
                    break
                data += chunk
        status = data.split(b" ", 2)[1].decode() if data.startswith(b"HTTP/") else "no answer"
    except OSError as error:
        status = type(error).__name__
    return status, (time.monotonic() - start) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("port", type=int)
    parser.add_argument("--connections", type=int, default=1030)
    parser.add_argument("--seconds", type=float, default=12)
    parser.add_argument("--from", dest="source", default="127.0.0.2")
    args = parser.parse_args()
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))

    slow = [open_slow(args.source, args.port) for _ in range(args.connections)]
    for s in slow:
        try:
            s.send(b"GET /ping HTTP/1.1\r\n")
        except OSError:
            pass
    started = time.monotonic()
    reopened = 0
    line = 0
    while time.monotonic() - started < args.seconds:
        time.sleep(1)
        line += 1
        for i, s in enumerate(slow):
            try:
                s.send(b"X-Line-%d: x\r\n" % line)
            except OSError:
                s.close()
                slow[i] = open_slow(args.source, args.port)
                reopened += 1
        status, ms = probe(args.port, timeout=10)
        print(f"t={time.monotonic() - started:5.1f}s new client: {status} in {ms:.1f} ms")
    print(f"slow connections reopened after the server closed them: {reopened}")
    for s in slow:
        s.close()


if __name__ == "__main__":
    main()
