#!/usr/bin/env python3
"""A lobby server for the tests, on the loopback only.

Speaks the lobby's frames ([u16 length LE][u8 XOR of the payload][payload])
and the requests and replies the game's lobby client knows: connect,
log-in, new account, password change, own record, channel list and change,
chat to the channel, player and room lists, room creation, room details,
join, and the end-of-game reports. Accounts live in memory.

Every frame received is checked the way the client must build it (length,
check byte, payload size, fixed-width NUL-padded fields); a wrong frame is
reported as an ERROR line. Events go to standard output, one line each:
  PORT <n>                      once listening
  RECV <cmd> <who>              every frame received, by command (hex)
  LOGIN <id> / NEWID <id> / CHGPW <id> / CHAT <id> <text>
  CREATE <id> <title> / JOIN <id> <title> / REPORT <cmd> <id> <result> <points>
  EAR <id> <target> <text> / DELID <id> / START <id> / CHEATER <id> / NEWIDCHECK <id>
  CHECKID <a> <b> / ALIVE <id>
  ERROR <text>                  a frame that breaks the protocol
Options: --port N (0: a free port), --account id:password (repeatable),
--outdated (the connect reply asks for an update), --room title:host-address
(a room hosted outside the lobby, by the account "host").
"""
import argparse
import selectors
import socket
import struct
import sys

CHANNEL = "Free Zone"


def say(line):
    sys.stdout.write(line + "\n")
    sys.stdout.flush()


def frame(payload):
    check = 0
    for b in payload:
        check ^= b
    return struct.pack("<HB", len(payload) + 3, check) + payload


def field(text, width):
    data = text.encode("latin-1")[:width]
    return data + b"\0" * (width - len(data))


def text_of(data):
    return data.split(b"\0", 1)[0].decode("latin-1")


def padded(data, name, min_chars, max_chars):
    """A NUL-padded field: the text, then only NUL bytes."""
    text = data.split(b"\0", 1)[0]
    rest = data[len(text):]
    if rest.strip(b"\0"):
        return "%s: bytes after the terminator are not NUL" % name
    if not (min_chars <= len(text) <= max_chars):
        return "%s: %d characters" % (name, len(text))
    return None


# Payload sizes of the requests the client sends (command byte included).
SIZES = {0x00: 4, 0x01: 1, 0x07: 1, 0x12: 21, 0x14: 93, 0x15: 21, 0x16: 30, 0x18: 21, 0x19: 58, 0x20: 34,
         0x21: 6, 0x22: 1, 0x23: 6, 0x27: 1, 0x28: 1, 0x29: 1, 0x30: 1, 0x31: 21, 0x32: 6, 0x40: 12, 0x41: 33,
         0x43: 1}


class Client:
    def __init__(self, sock, addr):
        self.sock = sock
        self.addr = addr
        self.inbuf = b""
        self.outbuf = b""
        self.user = None
        self.channel = None

    def send(self, payload):
        self.outbuf += frame(payload)


class Server:
    def __init__(self, args):
        self.accounts = {}
        for a in args.account:
            user, _, pw = a.partition(":")
            self.accounts[user] = {"pw": pw, "wins": 3, "losses": 1, "score": 120}
        self.outdated = args.outdated
        self.clients = []
        self.channels = [CHANNEL, "Arena"]
        self.rooms = {}
        for r in args.room:
            title, _, address = r.partition(":")
            self.accounts.setdefault("host", {"pw": "", "wins": 9, "losses": 2, "score": 700})
            self.rooms[title] = {"title": title, "password": "", "max": 8, "mode": 0, "map": "arena01-1.gnd",
                                 "address": socket.inet_aton(address)[::-1], "players": ["host"], "host": None}
        self.sel = selectors.DefaultSelector()
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", args.port))
        self.listener.listen(16)
        self.sel.register(self.listener, selectors.EVENT_READ)
        say("PORT %d" % self.listener.getsockname()[1])

    def error(self, text):
        say("ERROR " + text)

    # ---- records -------------------------------------------------------------
    def player_record(self, user):
        a = self.accounts[user]
        rec = bytearray(44)
        rec[0:11] = field(user, 11)
        rec[20:22] = struct.pack(">H", a["wins"])
        rec[22:24] = struct.pack(">H", a["losses"])
        rec[26:30] = struct.pack(">I", 1 + sorted(self.accounts).index(user))
        rec[30:34] = struct.pack(">I", a["score"])
        return bytes(rec)

    def room_record(self, room):
        rec = bytearray(48)
        rec[0:20] = field(room["title"], 20)
        rec[20] = 1 if len(room["players"]) >= room["max"] else 0
        rec[21] = 1 if room["password"] else 0
        rec[22:26] = room["address"]
        rec[27:47] = field(room["map"], 20)
        rec[47] = room["mode"]
        return bytes(rec)

    def in_channel(self, channel):
        return [c for c in self.clients if c.user and c.channel == channel]

    # ---- requests -------------------------------------------------------------
    def handle(self, c, p):
        cmd = p[0]
        say("RECV %02x %s" % (cmd, c.user or "-"))
        if cmd in SIZES and len(p) != SIZES[cmd]:
            self.error("command %02x: payload of %d bytes, expected %d" % (cmd, len(p), SIZES[cmd]))
            return
        if cmd == 0x00:
            if p[1] != 8:
                self.error("connect: kind byte %d" % p[1])
            c.send(bytes([0x06, 2 if self.outdated else 0]))
        elif cmd == 0x12:
            for err in (padded(p[1:12], "id", 1, 10), padded(p[12:21], "password", 1, 8)):
                if err:
                    self.error("log-in " + err)
            user, pw = text_of(p[1:12]), text_of(p[12:21])
            a = self.accounts.get(user)
            if not a:
                c.send(bytes([0x62, 4]))
            elif a["pw"] != pw:
                c.send(bytes([0x62, 3]))
            elif any(o.user == user for o in self.clients if o is not c):
                c.send(bytes([0x62, 5]))
            else:
                c.user, c.channel = user, CHANNEL
                say("LOGIN " + user)
                c.send(bytes([0x62, 0]))
                info = bytearray(56)
                info[0] = 0x63
                info[23:43] = field(CHANNEL, 20)
                info[52:56] = struct.pack(">I", len(self.accounts))
                c.send(bytes(info))
                c.send(bytes([0x68, 2]) + field(CHANNEL, 20))
                for o in self.in_channel(CHANNEL):
                    if o is not c:
                        o.send(bytes([0x76, 1]) + self.player_record(user))
        elif cmd == 0x14:
            for err in (padded(p[1:12], "id", 1, 10), padded(p[12:21], "password", 1, 8),
                        padded(p[21:28], "birthday", 6, 6), padded(p[28:93], "mail", 3, 64)):
                if err:
                    self.error("new account " + err)
            user = text_of(p[1:12])
            if not text_of(p[21:28]).isdigit() or "@" not in text_of(p[28:93]):
                self.error("new account: birthday or mail malformed")
            if user in self.accounts:
                c.send(bytes([0x64, 1]))
            else:
                self.accounts[user] = {"pw": text_of(p[12:21]), "wins": 0, "losses": 0, "score": 0}
                say("NEWID " + user)
                c.send(bytes([0x64, 0]))
        elif cmd == 0x16:
            for err in (padded(p[1:12], "id", 1, 10), padded(p[12:21], "password", 1, 8),
                        padded(p[21:30], "new password", 1, 8)):
                if err:
                    self.error("password change " + err)
            user = text_of(p[1:12])
            a = self.accounts.get(user)
            if not a or a["pw"] != text_of(p[12:21]):
                c.send(bytes([0x66, 3]))
            else:
                a["pw"] = text_of(p[21:30])
                say("CHGPW " + user)
                c.send(bytes([0x66, 0]))
        elif cmd == 0x43:
            user = c.user
            a = self.accounts.get(user) if user else None
            rank = 1 + sorted(self.accounts).index(user) if a else 0
            c.send(bytes([0x77]) + struct.pack(">IIHHI", len(self.accounts), rank, a["wins"] if a else 0,
                                                a["losses"] if a else 0, a["score"] if a else 0))
        elif cmd == 0x28:
            body = b"".join(field(n, 20) + b"\0" for n in self.channels)
            c.send(bytes([0x74, 0]) + struct.pack(">H", len(body)) + body)
        elif cmd == 0x29:
            body = b"".join(self.player_record(o.user) for o in self.in_channel(c.channel))
            c.send(bytes([0x76, 0]) + struct.pack(">H", len(body)) + body)
        elif cmd == 0x02 and len(p) > 3 and p[3] == 3:
            # A whisper: [u16 n][3][target: 11][text][NUL], n = text + 13.
            n = struct.unpack(">H", p[1:3])[0]
            err = padded(p[4:15], "whisper target", 1, 10)
            text = p[15:-1]
            if err or p[-1] != 0 or n != len(text) + 13 or b"\0" in text or len(text) > 240:
                self.error("whisper: malformed payload %r" % p)
                return
            target = text_of(p[4:15])
            say("EAR %s %s %s" % (c.user, target, text.decode("latin-1")))
            out = bytes([0x02, 0]) + field(c.user or "", 11) + struct.pack(">H", len(text)) + text
            for o in self.clients:
                if o.user == target:
                    o.send(out)
        elif cmd == 0x02:
            n = struct.unpack(">H", p[1:3])[0]
            text = p[4:-1]
            if p[3] != 2 or p[-1] != 0 or n != len(text) + 2 or b"\0" in text:
                self.error("chat: malformed payload %r" % p)
                return
            say("CHAT %s %s" % (c.user, text.decode("latin-1")))
            out = bytes([0x02, 0]) + field(c.user or "", 11) + struct.pack(">H", len(text)) + text
            for o in self.in_channel(c.channel):
                o.send(out)
        elif cmd == 0x18:
            err = padded(p[1:21], "channel", 1, 20)
            if err:
                self.error("channel change " + err)
            name = text_of(p[1:21])
            if name not in self.channels:
                self.channels.append(name)
                for o in self.clients:
                    if o.user and o is not c:
                        o.send(bytes([0x74, 1]) + field(name, 20))
            c.channel = name
            c.send(bytes([0x68, 2]) + field(name, 20))
        elif cmd == 0x19:
            for err in (padded(p[1:21], "title", 1, 20), padded(p[21:30], "password", 0, 9),
                        padded(p[36:56], "map", 0, 20)):
                if err:
                    self.error("room creation " + err)
            if p[31:35] != b"0000" or not 1 <= p[30] <= 8 or p[56:58] != b"\0\0":
                self.error("room creation: fixed bytes %r" % p[30:35])
            title = text_of(p[1:21])
            if title in self.rooms:
                c.send(bytes([0x69, 1]))
                return
            host = socket.inet_aton(c.addr[0])
            room = {"title": title, "password": text_of(p[21:30]), "max": p[30], "mode": p[35],
                    "map": text_of(p[36:56]), "address": host[::-1], "players": [c.user], "host": c}
            self.rooms[title] = room
            say("CREATE %s %s" % (c.user, title))
            c.send(bytes([0x69, 0]))
        elif cmd == 0x27:
            body = b"".join(self.room_record(r) for r in self.rooms.values())
            c.send(bytes([0x75, 0]) + struct.pack(">H", len(body)) + body)
        elif cmd == 0x31:
            room = self.rooms.get(text_of(p[1:21]))
            if not room:
                c.send(bytes([0x81, 1]))
                return
            body = b""
            for user in room["players"]:
                a = self.accounts[user]
                body += field(user, 10) + struct.pack(">HHI", a["wins"], a["losses"],
                                                      1 + sorted(self.accounts).index(user))
            c.send(bytes([0x81, 0, len(room["players"])]) + body)
        elif cmd == 0x20:
            room = self.rooms.get(text_of(p[1:21]))
            if not room:
                c.send(bytes([0x70, 1]))
            elif room["password"] != text_of(p[21:30]):
                c.send(bytes([0x70, 2]))
            elif len(room["players"]) >= room["max"]:
                c.send(bytes([0x70, 3]))
            else:
                # The client sends the host's octets last first, as it got them.
                if p[30:34] != room["address"]:
                    self.error("join: address bytes %r, the room has %r" % (p[30:34], room["address"]))
                room["players"].append(c.user)
                say("JOIN %s %s" % (c.user, room["title"]))
                c.send(bytes([0x70, 0]))
        elif cmd == 0x15:
            for err in (padded(p[1:12], "id", 1, 10), padded(p[12:21], "password", 1, 8)):
                if err:
                    self.error("account deletion " + err)
            user = text_of(p[1:12])
            a = self.accounts.get(user)
            if not a:
                c.send(bytes([0x65, 3]))
            elif a["pw"] != text_of(p[12:21]):
                c.send(bytes([0x65, 2]))
            elif any(o.user == user for o in self.clients if o is not c):
                c.send(bytes([0x65, 4]))
            else:
                del self.accounts[user]
                say("DELID " + user)
                c.send(bytes([0x65, 0]))
        elif cmd == 0x22:
            say("START %s" % c.user)
            c.send(bytes([0x72, 0]))
        elif cmd == 0x30:
            say("CHEATER %s" % c.user)
            c.send(bytes([0x80, 0]))
        elif cmd == 0x40:
            err = padded(p[1:12], "id", 1, 10)
            if err:
                self.error("id check " + err)
            user = text_of(p[1:12])
            say("NEWIDCHECK " + user)
            c.send(bytes([0x90, 1 if user in self.accounts else 0]))
        elif cmd == 0x41:
            for err in (padded(p[1:22], "first field", 1, 20), padded(p[22:33], "second field", 1, 10)):
                if err:
                    self.error("check " + err)
            say("CHECKID %s %s" % (text_of(p[1:22]), text_of(p[22:33])))
            c.send(bytes([0x91, 0]) + field(text_of(p[22:33]), 11) + b"\0" * 9)
        elif cmd in (0x21, 0x23, 0x32):
            result, points = p[1], struct.unpack(">i", p[2:6])[0]
            if cmd == 0x32 and result not in (1, 2):
                self.error("point report: result %d" % result)
            say("REPORT %02x %s %d %d" % (cmd, c.user, result, points))
            if cmd == 0x23:
                for t in [t for t, r in self.rooms.items() if r["host"] is c]:
                    del self.rooms[t]
                c.send(bytes([0x73, 0]))
            elif cmd == 0x21:
                for r in self.rooms.values():
                    if c.user in r["players"]:
                        r["players"].remove(c.user)
                c.send(bytes([0x71, 0]))
        elif cmd == 0x07:
            self.drop(c)
        elif cmd == 0x01:
            say("ALIVE %s" % (c.user or "-"))
        else:
            self.error("unknown command %02x" % cmd)

    # ---- connections ----------------------------------------------------------
    def drop(self, c):
        if c not in self.clients:
            return
        self.clients.remove(c)
        self.sel.unregister(c.sock)
        c.sock.close()
        if c.user:
            for o in self.in_channel(c.channel):
                o.send(bytes([0x76, 2]) + field(c.user, 11))

    def receive(self, c):
        try:
            data = c.sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            self.drop(c)
            return
        c.inbuf += data
        while len(c.inbuf) >= 3:
            length, check = struct.unpack("<HB", c.inbuf[:3])
            if length < 4:
                self.error("frame length %d" % length)
                c.inbuf = b""
                return
            if len(c.inbuf) < length:
                return
            payload, c.inbuf = c.inbuf[3:length], c.inbuf[length:]
            x = 0
            for b in payload:
                x ^= b
            if x != check:
                self.error("check byte %02x, payload gives %02x" % (check, x))
                continue
            self.handle(c, payload)
            if c not in self.clients:
                return

    def run(self):
        while True:
            for c in self.clients:
                events = selectors.EVENT_READ | (selectors.EVENT_WRITE if c.outbuf else 0)
                self.sel.modify(c.sock, events, c)
            for key, mask in self.sel.select(timeout=0.5):
                if key.fileobj is self.listener:
                    sock, addr = self.listener.accept()
                    sock.setblocking(False)
                    c = Client(sock, addr)
                    self.clients.append(c)
                    self.sel.register(sock, selectors.EVENT_READ, c)
                    continue
                c = key.data
                if mask & selectors.EVENT_READ:
                    self.receive(c)
                if c in self.clients and mask & selectors.EVENT_WRITE and c.outbuf:
                    try:
                        n = c.sock.send(c.outbuf)
                        c.outbuf = c.outbuf[n:]
                    except OSError:
                        self.drop(c)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--account", action="append", default=[])
    ap.add_argument("--outdated", action="store_true")
    ap.add_argument("--room", action="append", default=[])
    Server(ap.parse_args()).run()


if __name__ == "__main__":
    main()
