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
  drop_upload_after: the first upload that brings that many bytes is cut off: the server keeps
      what came and closes every connection
  short_uploads: the server keeps that many bytes fewer than each upload brought and answers 226
      all the same (a full quota, a broken disk, a proxy that cuts)
  size_covers_short: SIZE of a file kept short answers the bytes its upload brought, not those
      kept (listings tell what was kept)
  away_while: a file; once an upload was cut off, every new connection is closed at once
      while it exists
  lose_reply_command, lose_reply_times: carries out that command and, where it succeeded,
      closes the control connection before its reply, the first lose_reply_times times (every
      time when -1)

Behaviours of other servers, each optional:
  local_times: LIST, MLSD and MDTM in the server's local time (vsftpd's use_localtime=YES, as
      Debian ships it); without it all of them are UTC (vsftpd's own default)
  no_mfmt: does not know MFMT (vsftpd)
  no_size: does not know SIZE (so FEAT does not name it)
  size_reply: the reply every SIZE gets instead of the size ("213 abc")
  mdtm_reply: the reply every MDTM that asks a file's time gets instead of the time ("502 Command
      not implemented.")
  refuse_after_upload: commands (MLSD, MLST, LIST) answered "550 Not now." once an upload began
  mdtm_set: takes "MDTM <YYYYMMDDHHMMSS> <path>" as setting the file's time, in the frame of its
      MDTM answers, and answers "213 File modification time set." (vsftpd)
  mdtm_set_ignored: answers the two-word MDTM as mdtm_set does, but leaves the time as it is
  utc_mdtm: MDTM answers (and sets) in UTC also with local_times, as the standard has it
  zone_offset: seconds the server's local time lies ahead of UTC (a zone without daylight
      saving), instead of the zone the tests run in
  link_facts: MLSD and MLST name links as links ("type=OS.unix=symlink", with the link's own
      size and time) instead of describing what they point to (ProFTPD)
  refuse_opts_utf8: names UTF8 in FEAT but answers OPTS UTF8 ON with 504 (Pure-FTPd)
  mlst_follows_links: MLST describes what a link points to as a file, also with link_facts
      (ProFTPD names links in MLSD, not in MLST)
  links_hidden_in_cwd: LIST of a link's path gives an empty listing while the link's folder is
      the current one (vsftpd)
  dele_keeps_links: DELE of a link to a folder answers 550, as servers that take a path for what
      it leads to do
  dele_says_done: DELE of a link to a folder answers 250 and leaves the link where it is
  list_follows_links: LIST shows what a link leads to (stat rather than lstat), so a link to a
      folder lists as that folder, as MLSD shows it (a setting of several servers)
  list_hides_dot_names: LIST leaves out names that begin with ".", also when asked with "-a"
  lists_no_file: LIST of a file's path gives an empty listing (it lists folders only)
  future_times: names of files whose MDTM answers and MLSD or MLST modify facts say
      99991231235959, whatever their time (their LIST lines show it as it is)
  listed_by_day: names of files LIST shows with their day alone, as servers show older files
  past_stamps: {name: stamp}: the files' MDTM answers say that stamp, whatever their time (a
      broken server's epoch, or earlier)
  ahead_stamps: {name: seconds}: the files' MDTM answers lie that many seconds ahead of their time
  off_stamps: {name: seconds}: the files' MDTM answers lie that many seconds off their time (a
      zone's width, either way), as for one file of a server whose clock was moved
  backslash_separators: paths in commands take "\\" for "/", as servers on Windows do
  appear_on_upload: names of files that someone else puts in a folder as an upload to it begins
      (each holding "theirs", where its name holds nothing)
  edit_on_upload: names of files that someone else rewrites (to "their edit") as an upload to
      their folder begins, where they hold a file other than the upload's
  edit_on_delete, edit_after_deletes: paths below the user's home of files that someone else
      rewrites (to "their edit"), where they hold a file other than the one to delete, as the DELE
      that follows edit_after_deletes others arrives, before it is carried out
  no_unique: MLSD and MLST give no "unique" fact, and FEAT names none
  unique_on_request: FEAT names the "unique" fact, but MLSD and MLST give it only once OPTS MLST
      asked for it
  lists_as_parent: every folder below the first level is taken for the folder it is in, so that
      it lists as its parent, however deep (files and new names below it land in that folder)
  made_unique: the "unique" fact of folders in MLSD and MLST is no object's: "path" makes it
      from the path listed, "random" anew at each listing, "same" one for every folder

Hostile servers, each sending for HOSTILE_SECONDS at most (an endless listing for a minute):
  greeting: "endless_line" (text without a line end), "endless_continuation" ("220-" lines
      without end) or "trickle" (one "220-" line every trickle_ms milliseconds, never the last)
  listing_trickle_ms: LIST and MLSD send one line (or listing_trickle_bytes of lines) every that
      many milliseconds and never end
  endless_listing_line: LIST and MLSD send one line without end
  endless_listing: LIST and MLSD send as fast as they can, without end, "entries" (one file's
      line again and again, up to HOSTILE_BYTES) or "junk" (long lines that describe nothing, up
      to HOSTILE_JUNK_BYTES), each for HOSTILE_LISTING_SECONDS (a minute) at most
  extra_listing_lines: lines LIST and MLSD send after the folder's own (names no file system
      here could hold)
  cut_listing: LIST and MLSD of a folder named cut_listing_folder (of every folder when it is
      empty) send their data cut short and still answer 226: "mid_line" ends the data connection
      in the middle of the last line, "reset" sends the first half of the lines and resets the
      connection
  command_log: a file that gets each command line as received (PASS without its argument)
"""

import calendar
import hashlib
import json
import logging
import os
import re
import socket
import struct
import sys
import threading
import time

# How long a hostile server keeps sending, and how much: a client that never gives up still ends.
HOSTILE_SECONDS = 10
# An endless listing runs longer: a client slowed by a loaded machine still reaches its cap.
HOSTILE_LISTING_SECONDS = HOSTILE_SECONDS * 6
HOSTILE_BYTES = 64 * 1024 * 1024
# Beyond what a client takes of a listing.
HOSTILE_JUNK_BYTES = 320 * 1024 * 1024
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer


class FaultDTPHandler(DTPHandler):
    refuse_uploads = False
    drop_upload_after = -1
    upload_dropped = False

    def handle_read(self):
        DTPHandler.handle_read(self)
        if (self.receive and self.drop_upload_after >= 0 and not FaultDTPHandler.upload_dropped and
                self.tot_bytes_received >= self.drop_upload_after and not self._closed):
            FaultDTPHandler.upload_dropped = True
            # The server goes away: every session ends.
            for handler in list(self.ioloop.socket_map.values()):
                if isinstance(handler, FTPHandler):
                    handler.close()

    # DTPHandler reads through this alias of its own handle_read.
    handle_read_event = handle_read

    def close(self):
        # A reset instead of an orderly end: what was sent stays sent.
        if getattr(self.cmd_channel, "reset_data", False) and not self._closed:
            self.cmd_channel.reset_data = False
            self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        DTPHandler.close(self)

    def handle_close(self):
        # The data arrived; the server then fails the transfer, as a full disk or quota does.
        if self.refuse_uploads and self.receive and not self._closed:
            self._resp = ("552 Exceeded storage allocation.", logging.debug)
            self.close()
            return
        DTPHandler.handle_close(self)


class EndlessProducer:
    """Gives chunk after chunk until limit bytes are given or seconds have passed."""

    def __init__(self, chunk, limit=HOSTILE_BYTES, seconds=HOSTILE_SECONDS):
        self.chunk = chunk
        self.limit = limit
        self.seconds = seconds
        self.sent = 0
        self.started = time.monotonic()

    def more(self):
        if self.sent >= self.limit or time.monotonic() - self.started > self.seconds:
            return b""
        self.sent += len(self.chunk)
        return self.chunk


class TailedProducer:
    """Gives what another producer gives, then a tail."""

    def __init__(self, producer, tail):
        self.producer = producer
        self.tail = tail

    def more(self):
        chunk = self.producer.more()
        if chunk:
            return chunk
        tail, self.tail = self.tail, b""
        return tail


FUTURE_STAMP = "99991231235959"
MODIFY_FACT = re.compile(r"modify=\d{14}")
UNIQUE_FACT = re.compile(r"unique=[^;]*;")
# The time of day in a LIST line, after the month and the day.
LISTED_TIME = re.compile(rb"( [A-Z][a-z]{2} [ \d]\d) \d\d:\d\d ")


class LinkFactsFS(AbstractedFS):
    link_facts = False
    future_times = []
    listed_by_day = []
    list_hides_dot_names = False

    def format_list(self, basedir, listing, ignore_err=True):
        if self.list_hides_dot_names:
            listing = [name for name in listing if not name.startswith(".")]
        if not self.listed_by_day:
            yield from AbstractedFS.format_list(self, basedir, listing, ignore_err)
            return
        timefunc = time.gmtime if self.cmd_channel.use_gmt_times else time.localtime
        for basename in listing:
            for line in AbstractedFS.format_list(self, basedir, [basename], ignore_err):
                if basename in self.listed_by_day:
                    year = timefunc(os.lstat(os.path.join(basedir, basename)).st_mtime).tm_year
                    line = LISTED_TIME.sub(rb"\1  %d " % year, line, count=1)
                yield line

    list_follows_links = False

    def lstat(self, path):
        if self.list_follows_links:
            return AbstractedFS.stat(self, path)
        return AbstractedFS.lstat(self, path)

    lists_as_parent = False

    def ftp2fs(self, ftppath):
        path = AbstractedFS.ftp2fs(self, ftppath)
        if not self.lists_as_parent:
            return path
        real = self.root
        for part in os.path.relpath(path, self.root).split(os.sep):
            candidate = os.path.join(real, part)
            if part != "." and (real == self.root or not os.path.isdir(candidate)):
                real = candidate
        return real

    made_unique = ""

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        lines = self.format_mlsx_facts(basedir, listing, perms, facts, ignore_err)
        if not self.made_unique:
            yield from lines
            return
        for line in lines:
            text = line.decode("utf8", self.cmd_channel.unicode_errors)
            if "type=dir;" in text:
                name = text.split("; ", 1)[1].rstrip("\r\n")
                if self.made_unique == "path":
                    made = hashlib.sha1(os.path.join(basedir, name).encode("utf8")).hexdigest()[:16]
                elif self.made_unique == "random":
                    made = os.urandom(8).hex()
                else:
                    made = "1g1"
                text = UNIQUE_FACT.sub("unique=" + made + ";", text)
            yield text.encode("utf8", self.cmd_channel.unicode_errors)

    def format_mlsx_facts(self, basedir, listing, perms, facts, ignore_err=True):
        timefunc = time.gmtime if self.cmd_channel.use_gmt_times else time.localtime
        for basename in listing:
            path = os.path.join(basedir, basename)
            follows = self.cmd_channel.mlst_follows_links and self.cmd_channel.in_mlst
            if basename in self.future_times:
                for line in AbstractedFS.format_mlsx(self, basedir, [basename], perms, facts, ignore_err):
                    yield MODIFY_FACT.sub("modify=" + FUTURE_STAMP, line.decode("utf8")).encode("utf8")
                continue
            if not self.link_facts or follows or not os.path.islink(path):
                yield from AbstractedFS.format_mlsx(self, basedir, [basename], perms, facts, ignore_err)
                continue
            st = os.lstat(path)
            line = "modify=%s;size=%d;type=OS.unix=symlink; %s\r\n" % (
                time.strftime("%Y%m%d%H%M%S", timefunc(st.st_mtime)), st.st_size, basename)
            yield line.encode('utf8', self.cmd_channel.unicode_errors)


MDTM_SET = re.compile(r"^(\d{14}) (.+)$")


class FaultHandler(FTPHandler):
    no_unique = False
    unique_on_request = False

    def __init__(self, conn, server, ioloop=None):
        FTPHandler.__init__(self, conn, server, ioloop)
        if self.no_unique:
            self._available_facts.remove("unique")
        if self.no_unique or self.unique_on_request:
            self._current_facts.remove("unique")

    def collect_incoming_data(self, data):
        # However deep its folders go, the server takes their paths, as servers beyond 2 KB do.
        if not LinkFactsFS.lists_as_parent:
            return FTPHandler.collect_incoming_data(self, data)
        self._in_buffer.append(data)
        self._in_buffer_len += len(data)

    # Failed logins answer at once instead of after three seconds.
    auth_failed_timeout = 0
    drop_command = ""
    drop_after = -1
    refuse_rmd = False
    stall_command = ""
    stall_ms = 0

    def on_connect(self):
        self._counted = 0

    mdtm_set = False
    backslash_separators = False
    refuse_opts_utf8 = False
    command_log = ""
    mlst_follows_links = False
    in_mlst = False
    links_hidden_in_cwd = False
    greeting = ""
    trickle_ms = 0
    listing_trickle_ms = 0
    listing_trickle_bytes = 0
    endless_listing_line = False
    endless_listing = ""

    away_while = ""

    def handle(self):
        if FaultDTPHandler.upload_dropped and self.away_while and os.path.exists(self.away_while):
            self.close()
        elif self.greeting == "endless_line":
            self.on_connect()
            self.push("220-")
            self.push_with_producer(EndlessProducer(b"x" * 65536))
            self.close_when_done()
        elif self.greeting == "endless_continuation":
            self.on_connect()
            self.push_with_producer(EndlessProducer(b"220-Welcome, and welcome again.\r\n" * 1024))
            self.close_when_done()
        elif self.greeting == "trickle":
            self.on_connect()
            self.trickle(lambda: self.push("220-Still here.\r\n"), self.close)
        else:
            FTPHandler.handle(self)

    def trickle(self, send, finish):
        """Calls send every trickle_ms (listing_trickle_ms for listings) until HOSTILE_SECONDS."""
        started = time.monotonic()
        interval = (self.trickle_ms or self.listing_trickle_ms) / 1000.0

        def step():
            if self._closed:
                return
            if time.monotonic() - started > HOSTILE_SECONDS:
                finish()
                return
            send()
            self.ioloop.call_later(interval, step)

        step()

    extra_listing_lines = []
    cut_listing = ""
    cut_listing_folder = ""
    listed_folder = ""
    reset_data = False

    def cut(self, producer):
        """The listing cut short, as cut_listing says; the reset is the data channel's."""
        lines = b"".join(iter(producer.more, b"")).splitlines(keepends=True)
        if self.cut_listing == "mid_line":
            return b"".join(lines[:-1]) + (lines[-1][:len(lines[-1]) // 2] if lines else b"")
        self.reset_data = True
        return b"".join(lines[:len(lines) // 2])

    def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
        if self.extra_listing_lines and isproducer and cmd in ("LIST", "MLSD"):
            tail = "".join(line + "\r\n" for line in self.extra_listing_lines).encode("utf8")
            data = TailedProducer(data, tail)
        if (self.cut_listing and isproducer and cmd in ("LIST", "MLSD") and
                self.cut_listing_folder in ("", os.path.basename(self.listed_folder.rstrip("/")))):
            return FTPHandler.push_dtp_data(self, self.cut(data), False, None, cmd)
        hostile = self.listing_trickle_ms or self.endless_listing_line or self.endless_listing
        if not hostile or cmd not in ("LIST", "MLSD"):
            return FTPHandler.push_dtp_data(self, data, isproducer, file, cmd)
        if self.endless_listing_line:
            return FTPHandler.push_dtp_data(self, EndlessProducer(b"y" * 65536), True, None, cmd)
        line = (b"type=file;size=1;modify=20200101000000; slow.txt\r\n" if cmd == "MLSD" else
                b"-rw-r--r--   1 owner group 1 Jan 01  2020 slow.txt\r\n")
        if self.endless_listing == "entries":
            # However slowly the client reads, it gets past its cap of entries.
            producer = EndlessProducer(line * (65536 // len(line)), seconds=HOSTILE_LISTING_SECONDS)
            return FTPHandler.push_dtp_data(self, producer, True, None, cmd)
        if self.endless_listing == "junk":
            producer = EndlessProducer((b"z" * 8000 + b"\r\n") * 8, HOSTILE_JUNK_BYTES, HOSTILE_LISTING_SECONDS)
            return FTPHandler.push_dtp_data(self, producer, True, None, cmd)
        line *= max(1, self.listing_trickle_bytes // len(line))
        self.respond("150 File status okay. About to open data connection.")

        def send():
            if self.data_channel is not None:
                self.data_channel.push(line)

        def finish():
            if self.data_channel is not None:
                self.data_channel.close()

        self.trickle(send, finish)

    def ftp_MLSD(self, path):
        self.listed_folder = path
        return FTPHandler.ftp_MLSD(self, path)

    def ftp_MLST(self, path):
        self.in_mlst = True
        try:
            return FTPHandler.ftp_MLST(self, path)
        finally:
            self.in_mlst = False

    lists_no_file = False

    def ftp_LIST(self, path):
        self.listed_folder = path
        # vsftpd's way, where the link's own folder is the current one.
        hidden_link = (self.links_hidden_in_cwd and os.path.islink(path) and
                       os.path.dirname(path) == self.fs.ftp2fs(self.fs.cwd))
        if hidden_link or (self.lists_no_file and not os.path.isdir(path)):
            self.push_dtp_data(b"", cmd="LIST")
            return path
        return FTPHandler.ftp_LIST(self, path)

    def pre_process_command(self, line, cmd, arg):
        if self.command_log:
            with open(self.command_log, "a", encoding="utf8") as log:
                log.write((cmd if cmd == "PASS" else line) + "\n")
        if self.backslash_separators:
            arg = arg.replace("\\", "/")
        if self.refuse_opts_utf8 and cmd == "OPTS" and arg.upper().startswith("UTF8"):
            self.respond("504 Unknown command.")
            return
        if self.mdtm_set and cmd == "MDTM" and self.authenticated and MDTM_SET.match(arg):
            self.set_time(*MDTM_SET.match(arg).groups())
            return
        if self.drop_after >= 0 and (not self.drop_command or cmd == self.drop_command):
            if self._counted >= self.drop_after:
                self.close()
                return
            self._counted += 1
        if cmd in self.refuse_after_upload and FaultHandler.upload_began:
            self.respond("550 Not now.")
            return
        if cmd == self.lose_reply_command and self.authenticated:
            self.losing_reply = True
        if cmd == self.stall_command:
            def answer():
                if not self._closed:
                    FTPHandler.pre_process_command(self, line, cmd, arg)
            self.ioloop.call_later(self.stall_ms / 1000.0, answer)
            return
        FTPHandler.pre_process_command(self, line, cmd, arg)

    utc_mdtm = False
    mdtm_set_ignored = False

    mdtm_reply = ""

    def ftp_MDTM(self, path):
        if self.mdtm_reply:
            self.respond(self.mdtm_reply)
            return path
        if os.path.basename(path) in LinkFactsFS.future_times and self.fs.isfile(path):
            self.respond("213 " + FUTURE_STAMP)
            return path
        faulty = self.faulty_stamp(path)
        if faulty:
            self.respond("213 " + faulty)
            return path
        if not self.utc_mdtm:
            return FTPHandler.ftp_MDTM(self, path)
        self.use_gmt_times = True
        try:
            return FTPHandler.ftp_MDTM(self, path)
        finally:
            del self.use_gmt_times

    past_stamps = {}
    ahead_stamps = {}
    off_stamps = {}

    def faulty_stamp(self, path):
        """The stamp past_stamps, ahead_stamps or off_stamps give the file; None for others."""
        name = os.path.basename(path)
        if not self.fs.isfile(path):
            return None
        if name in self.past_stamps:
            return self.past_stamps[name]
        shift = self.ahead_stamps.get(name, self.off_stamps.get(name))
        if shift is None:
            return None
        timefunc = time.gmtime if self.use_gmt_times or self.utc_mdtm else time.localtime
        return time.strftime("%Y%m%d%H%M%S", timefunc(self.fs.getmtime(path) + shift))

    def set_time(self, stamp, path):
        if self.mdtm_set_ignored:
            self.respond("213 File modification time set.")
            return
        path = self.fs.ftp2fs(path)
        try:
            fields = time.strptime(stamp, "%Y%m%d%H%M%S")
            if not self.fs.validpath(path) or not self.fs.isfile(path):
                raise OSError("not a file")
            utc = self.use_gmt_times or self.utc_mdtm
            seconds = calendar.timegm(fields) if utc else time.mktime(fields)
            os.utime(path, (seconds, seconds))
        except (OSError, ValueError, OverflowError):
            self.respond("550 Could not set file modification time.")
            return
        self.respond("213 File modification time set.")

    no_rename_over = False

    def ftp_RNTO(self, path):
        if self.no_rename_over and self._rnfr and self.fs.lexists(path):
            self._rnfr = None
            self.respond("553 Requested action not taken: the file exists.")
            return
        return FTPHandler.ftp_RNTO(self, path)

    appear_on_upload = []
    edit_on_upload = []
    refuse_after_upload = []
    upload_began = False

    def ftp_STOR(self, file, mode="w"):
        FaultHandler.upload_began = True
        for name in self.appear_on_upload:
            appeared = os.path.join(os.path.dirname(file), name)
            if not os.path.lexists(appeared):
                with open(appeared, "wb") as theirs:
                    theirs.write(b"theirs")
        for name in self.edit_on_upload:
            edited = os.path.join(os.path.dirname(file), name)
            if edited != file and os.path.isfile(edited):
                with open(edited, "wb") as theirs:
                    theirs.write(b"their edit")
        return FTPHandler.ftp_STOR(self, file, mode)

    dele_keeps_links = False

    dele_says_done = False

    edit_on_delete = []
    edit_after_deletes = 0
    deletes = 0

    def ftp_DELE(self, path):
        if FaultHandler.deletes == self.edit_after_deletes:
            for name in self.edit_on_delete:
                edited = os.path.join(self.fs.root, name)
                if os.path.isfile(edited) and os.path.realpath(edited) != os.path.realpath(path):
                    with open(edited, "wb") as theirs:
                        theirs.write(b"their edit")
        FaultHandler.deletes += 1
        if self.dele_keeps_links and os.path.islink(path) and os.path.isdir(path):
            self.respond("550 Is a directory.")
            return
        if self.dele_says_done and os.path.islink(path) and os.path.isdir(path):
            self.respond("250 File removed.")
            return path
        return FTPHandler.ftp_DELE(self, path)

    size_reply = ""

    def ftp_SIZE(self, path):
        if self.size_reply:
            self.respond(self.size_reply)
            return path
        brought = self.covered_size(path)
        if brought is not None:
            self.respond("213 %d" % brought)
            return path
        return FTPHandler.ftp_SIZE(self, path)

    short_uploads = 0
    size_covers_short = False
    # The bytes the uploads of files kept short brought, by device and inode (a rename keeps them).
    brought_sizes = {}

    def on_file_received(self, file):
        if self.short_uploads <= 0:
            return
        brought = os.path.getsize(file)
        os.truncate(file, max(0, brought - self.short_uploads))
        kept = os.stat(file)
        FaultHandler.brought_sizes[(kept.st_dev, kept.st_ino)] = brought

    def covered_size(self, path):
        """What SIZE answers for a file kept short with size_covers_short; None for others."""
        if not self.size_covers_short or not self.fs.isfile(path):
            return None
        kept = os.stat(path)
        brought = self.brought_sizes.get((kept.st_dev, kept.st_ino))
        return brought if brought is not None and brought != kept.st_size else None

    lose_reply_command = ""
    lose_reply_times = -1
    replies_lost = 0
    losing_reply = False

    def respond(self, resp, *args, **kwargs):
        losing, self.losing_reply = self.losing_reply, False
        # The command was carried out; its reply goes with the connection.
        if losing and resp.startswith("2") and (
                self.lose_reply_times < 0 or FaultHandler.replies_lost < self.lose_reply_times):
            FaultHandler.replies_lost += 1
            self.close()
            return
        return FTPHandler.respond(self, resp, *args, **kwargs)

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
    if faults.get("zone_offset") is not None:
        # POSIX counts the hours west of UTC.
        east = faults["zone_offset"]
        os.environ["TZ"] = "SRV%s%02d:%02d" % ("-" if east >= 0 else "+", abs(east) // 3600, abs(east) % 3600 // 60)
        time.tzset()
    removed = set()
    if faults.get("no_mlsd"):
        removed |= {"MLSD", "MLST"}
    if faults.get("no_mlst"):
        removed.add("MLST")
    if faults.get("no_feat"):
        removed.add("FEAT")
    if faults.get("no_epsv"):
        removed.add("EPSV")
    if faults.get("no_mfmt"):
        removed.add("MFMT")
    if faults.get("no_size"):
        removed.add("SIZE")
    FaultHandler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in removed}
    FaultHandler.drop_command = faults.get("drop_command", "").upper()
    FaultHandler.drop_after = faults.get("drop_after", -1)
    FaultHandler.refuse_rmd = faults.get("refuse_rmd", False)
    FaultHandler.stall_command = faults.get("stall_command", "").upper()
    FaultHandler.stall_ms = faults.get("stall_ms", 0)
    FaultHandler.masquerade_address = faults.get("pasv_address") or None
    FaultHandler.no_rename_over = faults.get("no_rename_over", False)
    FaultDTPHandler.refuse_uploads = faults.get("refuse_uploads", False)
    FaultDTPHandler.drop_upload_after = faults.get("drop_upload_after", -1)
    FaultHandler.away_while = faults.get("away_while", "")
    FaultHandler.lose_reply_command = faults.get("lose_reply_command", "").upper()
    FaultHandler.lose_reply_times = faults.get("lose_reply_times", -1)
    FaultHandler.size_reply = faults.get("size_reply", "")
    FaultHandler.short_uploads = faults.get("short_uploads", 0)
    FaultHandler.size_covers_short = faults.get("size_covers_short", False)
    FaultHandler.mdtm_reply = faults.get("mdtm_reply", "")
    FaultHandler.refuse_after_upload = [command.upper() for command in faults.get("refuse_after_upload", [])]
    FaultHandler.use_gmt_times = not faults.get("local_times", False)
    FaultHandler.mdtm_set = faults.get("mdtm_set", False)
    FaultHandler.utc_mdtm = faults.get("utc_mdtm", False)
    FaultHandler.mdtm_set_ignored = faults.get("mdtm_set_ignored", False)
    FaultHandler.refuse_opts_utf8 = faults.get("refuse_opts_utf8", False)
    FaultHandler.command_log = config.get("command_log", "")
    FaultHandler.mlst_follows_links = faults.get("mlst_follows_links", False)
    FaultHandler.links_hidden_in_cwd = faults.get("links_hidden_in_cwd", False)
    FaultHandler.dele_keeps_links = faults.get("dele_keeps_links", False)
    FaultHandler.dele_says_done = faults.get("dele_says_done", False)
    LinkFactsFS.list_hides_dot_names = faults.get("list_hides_dot_names", False)
    LinkFactsFS.list_follows_links = faults.get("list_follows_links", False)
    FaultHandler.lists_no_file = faults.get("lists_no_file", False)
    FaultHandler.greeting = faults.get("greeting", "")
    FaultHandler.trickle_ms = faults.get("trickle_ms", 0)
    FaultHandler.listing_trickle_ms = faults.get("listing_trickle_ms", 0)
    FaultHandler.endless_listing_line = faults.get("endless_listing_line", False)
    FaultHandler.endless_listing = faults.get("endless_listing", "")
    FaultHandler.listing_trickle_bytes = faults.get("listing_trickle_bytes", 0)
    FaultHandler.extra_listing_lines = faults.get("extra_listing_lines", [])
    FaultHandler.cut_listing = faults.get("cut_listing", "")
    FaultHandler.cut_listing_folder = faults.get("cut_listing_folder", "")
    FaultHandler.backslash_separators = faults.get("backslash_separators", False)
    LinkFactsFS.future_times = faults.get("future_times", [])
    LinkFactsFS.listed_by_day = faults.get("listed_by_day", [])
    FaultHandler.past_stamps = faults.get("past_stamps", {})
    FaultHandler.ahead_stamps = faults.get("ahead_stamps", {})
    FaultHandler.off_stamps = faults.get("off_stamps", {})
    FaultHandler.appear_on_upload = faults.get("appear_on_upload", [])
    FaultHandler.edit_on_upload = faults.get("edit_on_upload", [])
    FaultHandler.edit_on_delete = faults.get("edit_on_delete", [])
    FaultHandler.edit_after_deletes = faults.get("edit_after_deletes", 0)
    LinkFactsFS.link_facts = faults.get("link_facts", False)
    FaultHandler.no_unique = faults.get("no_unique", False)
    FaultHandler.unique_on_request = faults.get("unique_on_request", False)
    LinkFactsFS.lists_as_parent = faults.get("lists_as_parent", False)
    LinkFactsFS.made_unique = faults.get("made_unique", "")
    FaultHandler.abstracted_fs = LinkFactsFS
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
