"""Stands between Orca and the speech server, passing everything on as it
is, and writes down in the record of speech each time a client tells the
server to stop speaking (SSIP's CANCEL and STOP): the test tells from it
which utterance was silenced at once.

Usage: speech_proxy.py LISTEN_SOCKET SERVER_SOCKET RECORD
"""
import os
import socket
import sys
import threading
import time

RECORD_END = b"\x1e"


def main(listen, server, record):
    out = os.open(record, os.O_WRONLY | os.O_APPEND)
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(listen + ".new")
    listener.listen()
    os.rename(listen + ".new", listen)  # there once it listens

    def to_server(client, upstream):
        try:
            forward_commands(client, upstream)
        except OSError:
            pass

    def forward_commands(client, upstream):
        pending, data = b"", False  # data: inside a SPEAK's text, up to its "." line
        while chunk := client.recv(65536):
            upstream.sendall(chunk)
            pending += chunk
            *lines, pending = pending.split(b"\r\n")
            for line in lines:
                word = line.split(b" ", 1)[0].upper()
                if data:
                    data = line != b"."
                elif word == b"SPEAK":
                    data = True
                elif word in (b"CANCEL", b"STOP"):
                    os.write(out, b"C%.6f" % time.time() + RECORD_END)
        upstream.shutdown(socket.SHUT_WR)

    def to_client(upstream, client):
        try:
            while chunk := upstream.recv(65536):
                client.sendall(chunk)
            client.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    while True:
        client, _ = listener.accept()
        upstream = socket.socket(socket.AF_UNIX)
        upstream.connect(server)
        threading.Thread(target=to_server, args=(client, upstream), daemon=True).start()
        threading.Thread(target=to_client, args=(upstream, client), daemon=True).start()


if __name__ == "__main__":
    main(*sys.argv[1:])
