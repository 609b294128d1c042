#!/usr/bin/env python3
"""A plain FTP server for the upgrader demo: pyftpdlib on 127.0.0.1.

    ftp-server.py ROOT USER PASSWORD START_DIR

Serves ROOT to one account; after login the client starts in START_DIR (a
path inside ROOT, such as /tffs0 on the terminal). Prints "PORT n" once it
listens on a free port.
"""
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, start = sys.argv[1:5]
logging.basicConfig(level=logging.WARNING)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm='elradfmwMT')


class Handler(FTPHandler):
    def on_login(self, username):
        self.fs.cwd = start


Handler.authorizer = authorizer
server = FTPServer(('127.0.0.1', 0), Handler)
print('PORT %d' % server.address[1], flush=True)
server.serve_forever()
