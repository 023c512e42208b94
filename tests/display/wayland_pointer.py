#!/usr/bin/python3
"""A pointer on a Wayland seat, driven from standard input: a virtual pointer device
(zwlr_virtual_pointer_v1, which sway offers) spoken to in the Wayland wire protocol directly, so
no client library is needed.

    wayland_pointer.py WIDTH HEIGHT      (the output layout's size; WAYLAND_DISPLAY as for clients)

Reads lines "move X Y", "press BUTTON", "release BUTTON" (Linux button codes: 272 left, 273 right,
274 middle) and answers each with "ok" once the compositor has handled it. The device stays on the
seat until standard input ends, as a mouse stays plugged in.
"""
# SPDX-License-Identifier: GPL-3.0-or-later
import os
import socket
import struct
import sys
import time


class Connection:
    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.next_id = 2
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, obj, opcode, payload=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(payload)) << 16 | opcode) + payload)

    def event(self):
        while len(self.buffer) < 8 or len(self.buffer) < (struct.unpack_from("<I", self.buffer, 4)[0] >> 16):
            chunk = self.sock.recv(65536)
            if not chunk:
                raise SystemExit("the compositor closed the connection")
            self.buffer += chunk
        obj, word = struct.unpack_from("<II", self.buffer)
        size = word >> 16
        payload, self.buffer = self.buffer[8:size], self.buffer[size:]
        return obj, word & 0xFFFF, payload

    def roundtrip(self, on_event=None):
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        while True:
            obj, opcode, payload = self.event()
            if obj == callback:
                return
            if obj == 1 and opcode == 0:  # wl_display.error
                _, code, length = struct.unpack_from("<III", payload)
                raise SystemExit(f"protocol error {code}: {payload[12:12 + length - 1].decode()}")
            if on_event:
                on_event(obj, opcode, payload)


def string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    wl = Connection()
    registry = wl.new_id()
    wl.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
    globals_ = {}

    def on_global(obj, opcode, payload):
        if obj == registry and opcode == 0:
            name, length = struct.unpack_from("<II", payload)
            interface = payload[8:8 + length - 1].decode()
            globals_[interface] = name

    wl.roundtrip(on_global)
    interface = "zwlr_virtual_pointer_manager_v1"
    if interface not in globals_:
        raise SystemExit(f"the compositor offers no {interface}")
    manager = wl.new_id()
    wl.send(registry, 0, struct.pack("<I", globals_[interface]) + string(interface)
            + struct.pack("<II", 1, manager))  # wl_registry.bind
    pointer = wl.new_id()
    wl.send(manager, 0, struct.pack("<II", 0, pointer))  # create_virtual_pointer on the default seat
    wl.roundtrip()
    print("ok", flush=True)

    def now():
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "move":
            x, y = int(words[1]), int(words[2])
            wl.send(pointer, 1, struct.pack("<IIIII", now(), x, y, width, height))  # motion_absolute
        elif words[0] in ("press", "release"):
            state = 1 if words[0] == "press" else 0
            wl.send(pointer, 2, struct.pack("<III", now(), int(words[1]), state))  # button
        else:
            raise SystemExit(f"unknown command {line.strip()!r}")
        wl.send(pointer, 4, struct.pack("<I", now()))  # frame
        wl.roundtrip()
        print("ok", flush=True)


if __name__ == "__main__":
    main()
