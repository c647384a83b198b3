#!/usr/bin/python3
"""OSC peer for the networking tests: sends and receives OSC over UDP and over TCP in both
stream framings ("len": little-endian signed 32-bit length prefix, "slip": SLIP with END at both
ends). Loopback only; every mode ends by itself (socket time-outs bound each wait)."""
import random
import socket
import struct
import sys
import time

END, ESC, ESC_END, ESC_ESC = 0xC0, 0xDB, 0xDC, 0xDD
TIMEOUT = 10.0


def pad(b):
    return b + b"\0" * (4 - len(b) % 4)


def osc_string(s):
    return pad(s.encode())


def osc_blob(b):
    return struct.pack(">i", len(b)) + b + b"\0" * ((4 - len(b) % 4) % 4)


def message(address, *args):
    tags, data = ",", b""
    for a in args:
        if isinstance(a, bool):
            tags += "T" if a else "F"
        elif isinstance(a, int):
            tags += "i"
            data += struct.pack(">i", a)
        elif isinstance(a, float):
            tags += "f"
            data += struct.pack(">f", a)
        elif isinstance(a, str):
            tags += "s"
            data += osc_string(a)
        elif isinstance(a, bytes):
            tags += "b"
            data += osc_blob(a)
    return osc_string(address) + osc_string(tags) + data


def bundle(timetag, *elements):
    out = osc_string("#bundle") + struct.pack(">Q", timetag)
    for e in elements:
        out += struct.pack(">i", len(e)) + e
    return out


def hostile_bundles():
    """Bundles whose element sizes do not fit what is left of them. 0xFFFFFFFC wraps a 32-bit
    walk to a step of nothing; the last one hides the fault in a nested bundle."""
    header = osc_string("#bundle") + struct.pack(">Q", 1)
    wrap = header + struct.pack(">I", 0xFFFFFFFC) + message("/never", 1)
    past = header + struct.pack(">I", 0x7FFFFFF0) + message("/never", 2)
    nested = bundle(1, message("/first", 3), wrap)
    return [wrap, past, nested]


def read_string(data, at):
    end = data.index(b"\0", at)
    return data[at:end].decode(), (end + 4) & ~3


def describe(packet):
    """One line per message: address, tags and arguments (blobs in hex)."""
    if packet.startswith(b"#bundle"):
        lines, at = [], 16
        while at < len(packet):
            (size,) = struct.unpack(">i", packet[at:at + 4])
            lines += describe(packet[at + 4:at + 4 + size])
            at += 4 + size
        return lines
    address, at = read_string(packet, 0)
    tags, at = read_string(packet, at)
    parts = [address, tags]
    for t in tags[1:]:
        if t == "i":
            parts.append(str(struct.unpack(">i", packet[at:at + 4])[0]))
            at += 4
        elif t == "f":
            parts.append("%g" % struct.unpack(">f", packet[at:at + 4])[0])
            at += 4
        elif t == "s":
            s, at = read_string(packet, at)
            parts.append(s)
        elif t == "b":
            (n,) = struct.unpack(">i", packet[at:at + 4])
            parts.append(packet[at + 4:at + 4 + n].hex())
            at += 4 + ((n + 3) & ~3)
        else:
            parts.append(t)
    return [" ".join(parts)]


def frame(packet, framing):
    if framing == "len":
        return struct.pack("<i", len(packet)) + packet
    out = bytearray([END])
    for b in packet:
        if b == END:
            out += bytes([ESC, ESC_END])
        elif b == ESC:
            out += bytes([ESC, ESC_ESC])
        else:
            out.append(b)
    out.append(END)
    return bytes(out)


class Deframer:
    def __init__(self, framing):
        self.framing, self.buffer = framing, b""

    def feed(self, data):
        self.buffer += data
        packets = []
        if self.framing == "len":
            while len(self.buffer) >= 4:
                (n,) = struct.unpack("<i", self.buffer[:4])
                if len(self.buffer) < 4 + n:
                    break
                packets.append(self.buffer[4:4 + n])
                self.buffer = self.buffer[4 + n:]
            return packets
        while END in self.buffer:
            raw, self.buffer = self.buffer.split(bytes([END]), 1)
            if raw:
                packets.append(raw.replace(bytes([ESC, ESC_END]), bytes([END])).replace(bytes([ESC, ESC_ESC]), bytes([ESC])))
        return packets


def numbered_messages(count, tag=""):
    # Blobs carry END and ESC so both framings must escape or count them right.
    return [message("/peer/%d" % k, k, "text%s%d" % (tag, k), bytes([0xC0, 0xDB, k % 256, 0xC0, 0xDB])) for k in range(count)]


def send_chunked(conn, data, rng):
    conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    at = 0
    while at < len(data):
        n = rng.randint(1, 37)
        conn.sendall(data[at:at + n])
        at += n
        if rng.random() < 0.2:
            time.sleep(0.002)


def receive_frames(conn, framing, count):
    deframer, lines = Deframer(framing), []
    while len(lines) < count:
        data = conn.recv(65536)
        if not data:
            break
        for p in deframer.feed(data):
            lines += describe(p)
    return lines


def listener(port):
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(4)
    server.settimeout(TIMEOUT)
    print("LISTENING", flush=True)
    return server


def connect(port):
    deadline = time.time() + TIMEOUT
    while True:
        try:
            conn = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
            print("CONNECTED", flush=True)
            return conn
        except OSError:
            if time.time() > deadline:
                raise
            time.sleep(0.02)


def main(argv):
    mode, port = argv[1], int(argv[2])
    if mode == "udp-bundle":
        inner = bundle(1, message("/b/2", "two"), message("/b/3", bytes([0xC0, 0xDB, 0, 1, 2])))
        packet = bundle(0xFFFFFFFF00000000, message("/b/1", 1), inner, message("/b/4", 4.5))
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            s.sendto(packet, ("127.0.0.1", port))
        return 0
    if mode == "udp-hostile":
        # Each hostile bundle is followed by a good message that must still arrive.
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
            for k, packet in enumerate(hostile_bundles()):
                s.sendto(packet, ("127.0.0.1", port))
                s.sendto(message("/after", k), ("127.0.0.1", port))
        return 0
    framing = argv[3]
    if mode == "tcp-serve-send":
        connections, count, seed = int(argv[4]), int(argv[5]), int(argv[6])
        rng = random.Random(seed)
        with listener(port) as server:
            for c in range(connections):
                conn, _ = server.accept()
                with conn:
                    payload = b"".join(frame(m, framing) for m in numbered_messages(count, "c%d-" % c))
                    send_chunked(conn, payload, rng)
                    conn.shutdown(socket.SHUT_WR)
                    conn.settimeout(TIMEOUT)
                    conn.recv(1)  # the program closes when told to
        return 0
    if mode == "tcp-serve-recv":
        count = int(argv[4])
        with listener(port) as server:
            conn, _ = server.accept()
            with conn:
                conn.settimeout(TIMEOUT)
                for line in receive_frames(conn, framing, count):
                    print(line, flush=True)
        return 0
    if mode == "tcp-connect-send":
        count, seed = int(argv[4]), int(argv[5])
        prefix = bytes.fromhex(argv[6]) if len(argv) > 6 else b""
        with connect(port) as conn:
            payload = prefix + b"".join(frame(m, framing) for m in numbered_messages(count))
            send_chunked(conn, payload, random.Random(seed))
            conn.shutdown(socket.SHUT_WR)
            conn.settimeout(TIMEOUT)
            # Wait until the program has closed its side.
            while conn.recv(4096):
                pass
        return 0
    if mode == "tcp-connect-recv":
        count = int(argv[4])
        with connect(port) as conn:
            conn.settimeout(TIMEOUT)
            for line in receive_frames(conn, framing, count):
                print(line, flush=True)
        return 0
    if mode == "tcp-connect-hostile":
        with connect(port) as conn:
            for k, packet in enumerate(hostile_bundles()):
                conn.sendall(frame(packet, framing) + frame(message("/after", k), framing))
            conn.shutdown(socket.SHUT_WR)
            conn.settimeout(TIMEOUT)
            while conn.recv(4096):
                pass
        return 0
    if mode == "tcp-connect-raw-then-send":
        # Raw bytes first; the frames follow once the program has written anything back, which
        # shows the connection survived the raw bytes.
        count = int(argv[5])
        with connect(port) as conn:
            conn.sendall(bytes.fromhex(argv[4]))
            conn.settimeout(TIMEOUT)
            if not conn.recv(4096):
                print("CLOSED", flush=True)
                return 1
            print("GO", flush=True)
            conn.sendall(b"".join(frame(m, framing) for m in numbered_messages(count)))
            conn.shutdown(socket.SHUT_WR)
            while conn.recv(4096):
                pass
        return 0
    print("unknown mode " + mode, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
