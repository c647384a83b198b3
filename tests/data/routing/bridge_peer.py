#!/usr/bin/python3
"""A bridge service for the connection tests, on loopback: prints every OSC message it receives
on its port as "address tag hexbytes" and, when told, sends "/midi" and "/sysex" messages to the
program's bridge port from a given local address. Ends after a bounded time."""
import socket
import struct
import sys
import time


def pad(b):
    return b + b"\0" * (4 - len(b) % 4)


def parse(data):
    end = data.index(b"\0")
    address = data[:end].decode()
    rest = data[(end // 4 + 1) * 4:]
    if not rest:
        return address, "", b""
    end = rest.index(b"\0")
    tags = rest[1:end].decode()
    return address, tags, rest[(end // 4 + 1) * 4:]


def main():
    listen_port = int(sys.argv[1])
    target_port = int(sys.argv[2])
    source = sys.argv[3]
    sends = sys.argv[4:]
    rx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    rx.bind(("127.0.0.1", listen_port))
    rx.settimeout(0.1)
    print("ready", flush=True)
    tx = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    tx.bind((source, 0))
    deadline = time.time() + 10.0
    while time.time() < deadline:
        try:
            data, _ = rx.recvfrom(4096)
        except socket.timeout:
            continue
        address, tags, args = parse(data)
        if tags == "s":
            print(address, tags, args[:args.index(b"\0")].decode(), flush=True)
        else:
            print(address, tags, args.hex().upper(), flush=True)
        if address == "/ping":
            for s in sends:
                kind, value = s.split("=")
                if kind == "midi":
                    packet = pad(b"/midi") + pad(b",m") + bytes.fromhex(value)
                else:
                    packet = pad(b"/sysex") + pad(b",s") + pad(value.encode())
                tx.sendto(packet, ("127.0.0.1", target_port))
        if address == "/pong":
            return


main()
