"""Test HTTP server for the update checker: serves this folder on 127.0.0.1 with "{BASE}"
replaced by its own address, plus a few misbehaving paths. Prints the port, then runs until
killed or until its time limit ends."""
import http.server
import os
import sys
import threading
import time
import urllib.parse
from xml.sax.saxutils import quoteattr

ROOT = os.path.dirname(os.path.abspath(__file__))


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        base = "http://127.0.0.1:%d" % self.server.server_port
        path, _, query = self.path.partition("?")
        if path == "/feed":
            # A one-item feed offering the version given as "v".
            version = urllib.parse.parse_qs(query).get("v", [""])[0]
            body = "<rss><channel><item><enclosure sparkle:version=%s/></item></channel></rss>" % quoteattr(version)
            self.reply(200, body.encode())
            return
        if path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"<rss>")
            self.wfile.flush()
            time.sleep(20)
            return
        if path == "/huge":
            self.reply(200, b"<rss>" + b" " * (5 * 1024 * 1024) + b"</rss>")
            return
        if path == "/empty":
            self.reply(200, b"")
            return
        if path.startswith("/redirect/"):
            self.reply(302, b"", [("Location", path[len("/redirect"):])])
            return
        if path == "/insecure-redirect":
            self.reply(302, b"", [("Location", "http://192.0.2.1/appcast.xml")])
            return
        name = os.path.normpath(path.lstrip("/"))
        full = os.path.join(ROOT, name)
        if name.startswith("..") or not os.path.isfile(full):
            self.reply(404, b"<html><body><h1>Not found</h1><br></body></html>")
            return
        with open(full, "rb") as f:
            body = f.read().replace(b"{BASE}", base.encode())
        self.reply(200, body)


def main():
    limit = float(sys.argv[1]) if len(sys.argv) > 1 else 120.0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_port, flush=True)
    threading.Timer(limit, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
