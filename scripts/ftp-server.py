#!/usr/bin/env python3
"""A plain FTP server on 127.0.0.1 (pyftpdlib), for the upgrader's demo,
tests and benchmark.

    ftp-server.py ROOT USER PASSWORD START_DIR [CUT_AFTER_BYTES [QUIRKS]]

Serves ROOT to one account; after login the client starts in START_DIR (a
path inside ROOT, such as /tffs0 on the terminal). With CUT_AFTER_BYTES > 0
every upload's data connection is reset once that many bytes have arrived.
QUIRKS, a comma-separated list, makes it behave like other servers:
  no-cwd-root  refuses to change to "/" (550), as a flash file system whose
               root holds only devices such as /tffs0 does
  no-passive   refuses PASV and EPSV
  no-active    refuses PORT and EPRT
  log          prints every command received as "CMD <line>" (the password
               as "PASS ******")
Prints "PORT n" once it listens on a free port. With SAT_FTP_TIMINGS set to
a file path, every upload appends one line to that file when its data
connection closes: "STORED|INCOMPLETE path bytes seconds cpu", the seconds
counted from the STOR command's arrival to the file's closing on the server,
cpu the server's own processor seconds in that time.
"""
import logging
import os
import socket
import struct
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

root, user, password, start = sys.argv[1:5]
cut = int(sys.argv[5]) if len(sys.argv) > 5 else 0
quirks = set(filter(None, sys.argv[6].split(','))) if len(sys.argv) > 6 else set()
timings = os.environ.get('SAT_FTP_TIMINGS')
logging.basicConfig(level=logging.CRITICAL)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm='elradfmwMT')


class CuttingDtp(DTPHandler):
    def handle_read(self):
        DTPHandler.handle_read(self)
        if cut and self.receive and not self._closed and self.tot_bytes_received >= cut:
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack('ii', 1, 0))
            self._resp = ('426 Connection closed; transfer aborted.', lambda *args, **kw: None)
            self.close()
    handle_read_event = handle_read


class Handler(FTPHandler):
    dtp_handler = CuttingDtp
    # A wrong password is answered at once, not after pyftpdlib's 3 s pause.
    auth_failed_timeout = 0.01

    def on_login(self, username):
        self.fs.cwd = start

    def pre_process_command(self, line, cmd, arg):
        if 'log' in quirks:
            shown = 'PASS ******' if cmd == 'PASS' else line
            print('CMD %s' % shown, flush=True)
        if 'no-cwd-root' in quirks and cmd in ('CWD', 'XCWD') and self.authenticated \
                and self.fs.ftpnorm(arg or '/') == '/':
            self.respond('550 /: no such device')
            return
        if ('no-passive' in quirks and cmd in ('PASV', 'EPSV')) or \
                ('no-active' in quirks and cmd in ('PORT', 'EPRT')):
            self.respond('502 %s not allowed here.' % cmd)
            return
        FTPHandler.pre_process_command(self, line, cmd, arg)

    def ftp_STOR(self, file, mode='w'):
        self._stor_started = time.monotonic()
        self._stor_cpu = time.process_time()
        return FTPHandler.ftp_STOR(self, file, mode)

    def _log_upload(self, verdict, path):
        if not timings:
            return
        seconds = time.monotonic() - getattr(self, '_stor_started', time.monotonic())
        cpu = time.process_time() - getattr(self, '_stor_cpu', time.process_time())
        size = os.path.getsize(path) if os.path.exists(path) else 0
        with open(timings, 'a') as log:
            log.write('%s %s %d %.6f %.6f\n' % (verdict, path, size, seconds, cpu))

    def on_file_received(self, file):
        self._log_upload('STORED', file)

    def on_incomplete_file_received(self, file):
        self._log_upload('INCOMPLETE', file)


Handler.authorizer = authorizer
server = FTPServer(('127.0.0.1', 0), Handler)
print('PORT %d' % server.address[1], flush=True)
server.serve_forever()
