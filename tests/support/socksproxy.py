#!/usr/bin/python3
"""A SOCKS5 proxy for the tests (no authentication, CONNECT only), on 127.0.0.1 and a free port.

Takes one JSON argument: {"log": path, "refuse": bool}. Prints "LISTENING <port>" once it accepts
connections and ends when its standard input closes (so it never outlives the test). Every
CONNECT it is asked for is appended to the log as "host port" before the client hears the answer,
so a test finds it there once its connection stands. The proxy resolves host names itself. With
"refuse" it answers every CONNECT with "not allowed by ruleset".
"""

import json
import os
import socket
import struct
import sys
import threading

SUCCEEDED, NOT_ALLOWED, REFUSED, NOT_SUPPORTED, BAD_ADDRESS = 0, 2, 5, 7, 8


def receive(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            raise ConnectionError("closed")
        data += chunk
    return data


def reply(client, code, address=("0.0.0.0", 0)):
    family = socket.AF_INET6 if ":" in address[0] else socket.AF_INET
    kind = 4 if family == socket.AF_INET6 else 1
    client.sendall(bytes([5, code, 0, kind]) + socket.inet_pton(family, address[0]) +
                   struct.pack("!H", address[1]))


def pump(source, target):
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            target.sendall(data)
    except OSError:
        pass
    try:
        target.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def serve(client, config, log_lock):
    upstream = None
    try:
        version, count = receive(client, 2)
        if version != 5 or 0 not in receive(client, count):
            client.sendall(b"\x05\xff")
            return
        client.sendall(b"\x05\x00")
        _, command, _, kind = receive(client, 4)
        if kind == 1:
            host = socket.inet_ntop(socket.AF_INET, receive(client, 4))
        elif kind == 3:
            host = receive(client, receive(client, 1)[0]).decode("utf-8")
        elif kind == 4:
            host = socket.inet_ntop(socket.AF_INET6, receive(client, 16))
        else:
            reply(client, BAD_ADDRESS)
            return
        port = struct.unpack("!H", receive(client, 2))[0]
        with log_lock, open(config["log"], "a") as log:
            log.write("%s %d\n" % (host, port))
        if command != 1:
            reply(client, NOT_SUPPORTED)
            return
        if config.get("refuse"):
            reply(client, NOT_ALLOWED)
            return
        try:
            upstream = socket.create_connection((host, port), timeout=10)
        except OSError:
            reply(client, REFUSED)
            return
        upstream.settimeout(None)
        reply(client, SUCCEEDED, upstream.getsockname()[:2])
        back = threading.Thread(target=pump, args=(upstream, client), daemon=True)
        back.start()
        pump(client, upstream)
        back.join()
    except (OSError, ConnectionError, ValueError):
        pass
    finally:
        for sock in (client, upstream):
            if sock is not None:
                sock.close()


def main():
    config = json.loads(sys.argv[1])
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    log_lock = threading.Lock()

    def watch_parent():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    print("LISTENING %d" % listener.getsockname()[1], flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, config, log_lock), daemon=True).start()


if __name__ == "__main__":
    main()
