#!/usr/bin/env python3
"""A small HTTP server for the upload tests and the export example of docs/saves.md.

Binds 127.0.0.1 (or --host) on a free port (or --port), prints the port on
its first line, and records every request: its method, path, headers and
body, to standard output and, with --record FILE, appended to that file as

    request PUT /internalsave/TQV_camp.alpha.3
    header Host: 127.0.0.1:40123
    body-hex 68656c6c6f
    end

It answers by --mode: "ok" (200), "error" (500), "hang" (never answers) or
"close" (closes the connection without an answer). It stops by itself after
--lifetime seconds.
"""
import argparse
import http.server
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", default="127.0.0.1", help="another address of this machine, e.g. 127.0.0.2")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--mode", choices=["ok", "error", "hang", "close"], default="ok")
    parser.add_argument("--record", help="file the requests are appended to")
    parser.add_argument("--lifetime", type=float, default=600.0)
    args = parser.parse_args()
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *values):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length", "0") or 0)
            if args.mode == "hang":
                time.sleep(args.lifetime)
                return
            body = self.rfile.read(length) if length > 0 else b""
            lines = ["request %s %s" % (self.command, self.path)]
            lines += ["header %s: %s" % (key, value) for key, value in self.headers.items()]
            lines += ["body-hex " + body.hex(), "end"]
            text = "\n".join(lines) + "\n"
            with lock:
                sys.stdout.write(text)
                sys.stdout.flush()
                if args.record:
                    with open(args.record, "a", encoding="utf-8") as out:
                        out.write(text)
            if args.mode == "close":
                self.close_connection = True
                return
            status = 200 if args.mode == "ok" else 500
            self.send_response(status)
            self.send_header("Content-Length", "0")
            self.end_headers()

        do_PUT = handle_any
        do_POST = handle_any
        do_GET = handle_any

    server = http.server.ThreadingHTTPServer((args.host, args.port), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    time.sleep(args.lifetime)


if __name__ == "__main__":
    main()
