# SPDX-License-Identifier: MIT
"""A folder served on 127.0.0.1 from a thread, quietly, for one run."""

import functools
import http.server
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Served:
    """with Served(folder) as url: the folder's files under url."""

    def __init__(self, folder):
        self.folder = folder
        self.server = None

    def __enter__(self):
        handler = functools.partial(_Handler, directory=str(self.folder))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return f"http://127.0.0.1:{self.server.server_address[1]}/"

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()
