#!/usr/bin/env python3
"""HTTP or HTTPS server on 127.0.0.1 for tests that download.

Serves the files of --root. Besides:
  /slow/<path>   the file at <path>, after --delay seconds
  /agent         the request's User-Agent as the body
  /error/<path>  status 500 with an HTML page
  /redirect?to=<address>  status 302 to the address (percent-encoded)
  /endless       status 200 and a body that never ends
With --tls FOLDER it makes a self-signed certificate for 127.0.0.1 there (openssl) and
speaks HTTPS. Prints "PORT <n>" once it listens; stops on SIGTERM.
"""
import argparse
import functools
import http.server
import os
import signal
import ssl
import subprocess
import sys
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    delay = 0.0

    def do_GET(self):
        if self.path == "/agent":
            return self.answer(200, self.headers.get("User-Agent", "").encode())
        if self.path.startswith("/error/"):
            return self.answer(500, b"<html><body>Internal Server Error</body></html>\r\n")
        if self.path.startswith("/redirect?to="):
            self.send_response(302)
            self.send_header("Location", urllib.parse.unquote(self.path[len("/redirect?to="):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "application/xml")
            self.end_headers()
            block = b"<!-- endless -->" * 4096
            try:
                while True:
                    self.wfile.write(block)
            except OSError:
                return
        if self.path.startswith("/slow/"):
            time.sleep(self.delay)
            self.path = self.path[len("/slow"):]
        return super().do_GET()

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/html" if status != 200 else "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, format, *args):
        pass


def make_certificate(folder):
    cert = os.path.join(folder, "cert.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return cert, key


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--delay", type=float, default=0.0)
    parser.add_argument("--tls")
    args = parser.parse_args()

    Handler.delay = args.delay
    handler = functools.partial(Handler, directory=args.root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    if args.tls:
        cert, key = make_certificate(args.tls)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    print("PORT", server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
