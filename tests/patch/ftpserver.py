"""Anonymous FTP patch server for the tests, on 127.0.0.1 and a free port.

usage: ftpserver.py <root> [drop=<name>,...] [slow=<name>,...]

Prints the port on the first line of its output, then serves <root> until
it is killed. A file named in drop= loses its connection (control and data)
half-way through its first transfer; a file named in slow= is sent in small,
delayed pieces.
"""
import os
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

root = sys.argv[1]
drop, slow = set(), set()
for arg in sys.argv[2:]:
    key, _, names = arg.partition("=")
    target = drop if key == "drop" else slow
    target.update(n for n in names.split(",") if n)


class TestDTP(ThrottledDTPHandler):
    ac_out_buffer_size = 16384

    def send(self, data):
        ch = self.cmd_channel
        if getattr(ch, "drop_at", None) is not None and self.tot_bytes_sent >= ch.drop_at:
            ch.drop_at = None
            self.close()
            ch.close()
            return 0
        if getattr(ch, "slow", False):
            time.sleep(0.05)
            data = data[:4096]
        return super().send(data)


class Handler(FTPHandler):
    dtp_handler = TestDTP
    use_sendfile = False

    def ftp_RETR(self, file):
        name = os.path.basename(file)
        self.drop_at = None
        self.slow = name in slow
        if name in drop:
            drop.discard(name)
            self.drop_at = max(1, os.path.getsize(file) // 2)
        return super().ftp_RETR(file)


authorizer = DummyAuthorizer()
authorizer.add_anonymous(root)
Handler.authorizer = authorizer
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever(handle_exit=True)
