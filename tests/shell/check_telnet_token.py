#!/usr/bin/env python3
"""The telnet console as a web page and a client would reach it: the program
prints its port and, on the next line, its token. A browser's POST to the
port (its body "delete_all_saves") is closed unread and the saves stay; a
client whose first line is not the token is told so and closed; a client
that types the token first runs its lines.

usage: check_telnet_token.py VORN_PROGRAM
"""
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

PATIENCE = 120


def fail(text):
    print("check_telnet_token: " + text)
    sys.exit(1)


def read_until(sock, wanted, quiet=10.0):
    """What the console sent until it holds wanted, or the connection ended
    or stayed quiet that long."""
    text = b""
    sock.settimeout(quiet)
    try:
        while wanted.encode() not in text:
            data = sock.recv(65536)
            if not data:
                break
            text += data
    except socket.timeout:
        pass
    return text.decode(errors="replace")


def closed(sock, quiet=10.0):
    """Whether the console ends the connection within the time; the text it
    sent before that."""
    text = b""
    sock.settimeout(quiet)
    try:
        while True:
            data = sock.recv(65536)
            if not data:
                return True, text.decode(errors="replace")
            text += data
    except socket.timeout:
        return False, text.decode(errors="replace")
    except ConnectionResetError:
        return True, text.decode(errors="replace")


def main():
    vorn = sys.argv[1]
    with tempfile.TemporaryDirectory() as documents:
        saved = subprocess.run([vorn, "--documents", documents, "--campaign", "easy", "--frames", "3"],
                               stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=600)
        if saved.returncode != 0 or not os.path.exists(os.path.join(documents, "TQV_camp.console_A.sav")):
            fail("no campaign was saved:\n" + saved.stdout + saved.stderr)
        # A headless run of many frames, ended by the test.
        run = subprocess.Popen([vorn, "--headless", "--size", "160x120", "--documents", documents, "--telnet", "0",
                                "--frames", "100000"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            port = token = None
            lines = []
            deadline = time.time() + PATIENCE
            while token is None and time.time() < deadline:
                line = run.stdout.readline()
                if not line:
                    break
                lines.append(line)
                match = re.match(r"vorn: telnet console on 127\.0\.0\.1 port (\d+)$", line)
                if match:
                    port = int(match.group(1))
                match = re.match(r"vorn: telnet token ([0-9a-f]{32})$", line)
                if match and port is not None:
                    token = match.group(1)
            if token is None:
                fail("no port and token line:\n" + "".join(lines))

            # A page's form posted to the port.
            page = socket.create_connection(("127.0.0.1", port), timeout=30)
            body = "delete_all_saves\r\n"
            page.sendall(("POST / HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nContent-Type: text/plain\r\n"
                          "Content-Length: %d\r\n\r\n%s" % (port, len(body), body)).encode())
            ended, said = closed(page)
            page.close()
            if not ended:
                fail("the HTTP request's connection stayed open:\n" + said)
            if "delete_all_saves" in said or "Invalid command" in said:
                fail("the HTTP request's lines reached the console:\n" + said)

            # A client that does not know the token.
            stranger = socket.create_connection(("127.0.0.1", port), timeout=30)
            read_until(stranger, "start-up\r\n")
            stranger.sendall(b"delete_all_saves\r\n")
            ended, said = closed(stranger)
            stranger.close()
            if not ended or "telnet: wrong token, connection closed\r\n" not in said:
                fail("a wrong first line was not refused:\n" + said)

            # The token first, then lines run.
            client = socket.create_connection(("127.0.0.1", port), timeout=30)
            greeting = read_until(client, "start-up\r\n")
            expected = ("Connected to TelnetDeviceIOS( port: %d)...\r\n"
                        "telnet: type the token the program printed at start-up\r\n" % port)
            if greeting != expected:
                fail("the greeting was %r" % greeting)
            client.sendall((token + "\r\n").encode())
            accepted = read_until(client, "telnet: token accepted\r\n")
            if "telnet: token accepted\r\n" not in accepted:
                fail("the token was not accepted:\n" + accepted)
            client.sendall(b"net status\r\n")
            answer = read_until(client, "Network...........:")
            if "Network...........:" not in answer:
                fail("a line after the token did not run:\n" + answer)
            client.close()
        finally:
            run.terminate()
            try:
                run.wait(timeout=120)
            except subprocess.TimeoutExpired:
                run.kill()
                run.wait()
        for name in ("TQV_camp.console_A.sav", "TQV_camp.console_A.meta"):
            if not os.path.exists(os.path.join(documents, name)):
                fail("the saves are gone: " + name + " is missing")
    print("check_telnet_token: passed")


if __name__ == "__main__":
    main()
