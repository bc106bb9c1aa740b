#!/usr/bin/python3
"""A pyftpdlib server for the tests, on 127.0.0.1 and a free port.

Takes one JSON argument: {"users": [{"name", "password", "home", "perm"}], "anonymous":
{"home", "perm"} or null, "faults": {...}}. Prints "LISTENING <port>" once it accepts
connections and ends when its standard input closes (so it never outlives the test).

Faults, each optional:
  drop_command, drop_after: closes the control connection without a reply on the command
      after drop_after commands of that word (any word when drop_command is empty)
  refuse_rmd: answers every RMD with 550
  stall_command, stall_ms: answers that command only after stall_ms milliseconds
  no_mlsd: knows neither MLSD nor MLST (so FEAT does not name them)
  no_mlst: knows MLSD but not MLST (FEAT still names MLST, as pyftpdlib does for MLSD)
  no_feat: does not know FEAT
  no_epsv: does not know EPSV, so clients fall back to PASV
  pasv_address: the address named in PASV replies instead of the server's own
  no_rename_over: refuses (553) to rename onto an existing file instead of replacing it
  refuse_uploads: answers every finished upload with 552 instead of 226
"""

import json
import logging
import os
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class FaultDTPHandler(DTPHandler):
    refuse_uploads = False

    def handle_close(self):
        # The data arrived; the server then fails the transfer, as a full disk or quota does.
        if self.refuse_uploads and self.receive and not self._closed:
            self._resp = ("552 Exceeded storage allocation.", logging.debug)
            self.close()
            return
        DTPHandler.handle_close(self)


class FaultHandler(FTPHandler):
    # Failed logins answer at once instead of after three seconds.
    auth_failed_timeout = 0
    drop_command = ""
    drop_after = -1
    refuse_rmd = False
    stall_command = ""
    stall_ms = 0

    def on_connect(self):
        self._counted = 0

    def pre_process_command(self, line, cmd, arg):
        if self.drop_after >= 0 and (not self.drop_command or cmd == self.drop_command):
            if self._counted >= self.drop_after:
                self.close()
                return
            self._counted += 1
        if cmd == self.stall_command:
            def answer():
                if not self._closed:
                    FTPHandler.pre_process_command(self, line, cmd, arg)
            self.ioloop.call_later(self.stall_ms / 1000.0, answer)
            return
        FTPHandler.pre_process_command(self, line, cmd, arg)

    no_rename_over = False

    def ftp_RNTO(self, path):
        if self.no_rename_over and self._rnfr and self.fs.lexists(path):
            self._rnfr = None
            self.respond("553 Requested action not taken: the file exists.")
            return
        return FTPHandler.ftp_RNTO(self, path)

    def ftp_RMD(self, path):
        if self.refuse_rmd:
            self.respond("550 Directory not removed.")
            return
        return FTPHandler.ftp_RMD(self, path)


def main():
    config = json.loads(sys.argv[1])
    authorizer = DummyAuthorizer()
    for user in config.get("users", []):
        authorizer.add_user(user["name"], user["password"], user["home"], perm=user["perm"])
    anonymous = config.get("anonymous")
    if anonymous:
        authorizer.add_anonymous(anonymous["home"], perm=anonymous["perm"])

    faults = config.get("faults", {})
    removed = set()
    if faults.get("no_mlsd"):
        removed |= {"MLSD", "MLST"}
    if faults.get("no_mlst"):
        removed.add("MLST")
    if faults.get("no_feat"):
        removed.add("FEAT")
    if faults.get("no_epsv"):
        removed.add("EPSV")
    FaultHandler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in removed}
    FaultHandler.drop_command = faults.get("drop_command", "").upper()
    FaultHandler.drop_after = faults.get("drop_after", -1)
    FaultHandler.refuse_rmd = faults.get("refuse_rmd", False)
    FaultHandler.stall_command = faults.get("stall_command", "").upper()
    FaultHandler.stall_ms = faults.get("stall_ms", 0)
    FaultHandler.masquerade_address = faults.get("pasv_address") or None
    FaultHandler.no_rename_over = faults.get("no_rename_over", False)
    FaultDTPHandler.refuse_uploads = faults.get("refuse_uploads", False)
    FaultHandler.dtp_handler = FaultDTPHandler
    FaultHandler.authorizer = authorizer

    config_logging(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", 0), FaultHandler)

    def watch_parent():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()
    print("LISTENING %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
