"""Test server for the application's update check on 127.0.0.1: under /<kind>/ it serves the
feeds linux/ and linux/beta. Kinds: "newer" offers 99.0 (beta 99.1), "same" offers 0.0.1,
"stall" sends a partial answer and then waits. Prints the port, then runs until killed or its
time limit ends."""
import http.server
import sys
import threading
import time


def feed(version):
    return ("<rss><channel><item><enclosure sparkle:version='%s'/></item></channel></rss>" % version).encode()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        parts = self.path.split("/", 2)
        kind, rest = (parts[1], parts[2]) if len(parts) == 3 else ("", "")
        if rest not in ("linux/", "linux/beta"):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "stall":
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"<rss>")
            self.wfile.flush()
            time.sleep(30)
            return
        beta = rest.endswith("beta")
        body = feed(("99.1" if beta else "99.0") if kind == "newer" else "0.0.1")
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def main():
    limit = float(sys.argv[1]) if len(sys.argv) > 1 else 60.0
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_port, flush=True)
    threading.Timer(limit, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
