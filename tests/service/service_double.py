#!/usr/bin/python3
"""A double of the messaging web service, for tests over loopback.

It listens on 127.0.0.1 on a free port and prints {"port": N} as its first line on stdout.
The test drives it with one JSON command per line on stdin and reads one JSON answer per
line on stdout (see COMMANDS below).

--demo answers as the demo service instead (demo_registry.py).

POST /handle/<token>?compressed=true|false: the body is base64 text of RC4(key, data), where
data is UTF-8 XML, or a gzip member of it followed by ten zero bytes when compressed. Every
request is recorded (request line, headers, credentials, token, APIType, fields in order,
the text) and answered from the script for its APIType: base64 of RC4(key, UTF-8 reply),
with the key that decoded the request. Absolute-form request lines (the double acting as a
proxy) are handled the same way. GET serves the files the test registered.

RC4 is written here; base64 and gzip come from Python's standard library: nothing of the
client's code is used.
"""
import base64
import binascii
import hashlib
import json
import os
import re
import socket
import struct
import sys
import threading
import time
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

DEFAULT_KEY = "c4e1a97b2d05f386"


def rc4(key: bytes, data: bytes) -> bytes:
    s = list(range(256))
    j = 0
    klen = len(key)
    for i in range(256):
        j = (j + s[i] + key[i % klen]) & 0xFF
        s[i], s[j] = s[j], s[i]
    out = bytearray(len(data))
    i = j = 0
    for n in range(len(data)):
        i = (i + 1) & 0xFF
        si = s[i]
        j = (j + si) & 0xFF
        sj = s[j]
        s[i] = sj
        s[j] = si
        out[n] = s[(si + sj) & 0xFF]
    # XOR the keystream in one go.
    return (int.from_bytes(out, "big") ^ int.from_bytes(data, "big")).to_bytes(len(data), "big")


BASE64_RE = re.compile(rb"[A-Za-z0-9+/]*={0,2}")
FIELD_RE = re.compile(r"<([A-Za-z_][\w.-]*)>(.*?)</\1>", re.S)


def parse_fields(text: str):
    """Top-level elements inside <Request>, in order, values as they stand (no unescaping)."""
    start = text.find("<Request>")
    end = text.rfind("</Request>")
    if start < 0 or end < 0:
        return None
    inner = text[start + len("<Request>"):end]
    return [[m.group(1), m.group(2)] for m in FIELD_RE.finditer(inner)]


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.keys = [DEFAULT_KEY]
        self.default_key = DEFAULT_KEY
        self.scripts = {}
        self.faults = []      # [{"mode", "count", ...}], the first live one applies
        self.released = threading.Event()  # what the replies a "hold" fault keeps wait for
        self.released.set()
        self.records = []
        self.files = {}
        self.decode = True

    def take_fault(self):
        with self.lock:
            for fault in self.faults:
                if fault.get("count", -1) != 0:
                    if fault.get("count", -1) > 0:
                        fault["count"] -= 1
                    return dict(fault)
        return None


STATE = State()


def build_reply_text(script):
    if "raw" in script:
        return script["raw"]
    parts = ["<Response>", "<Code>%s</Code>" % script.get("code", "0"),
             "<errorDesc>%s</errorDesc>" % script.get("desc", "")]
    for name, value in script.get("fields", []):
        parts.append("<%s>%s</%s>" % (name, value, name))
    for item in script.get("items", []):
        parts.append("<%s>" % item["name"])
        for name, value in item.get("fields", []):
            parts.append("<%s>%s</%s>" % (name, value, name))
        parts.append("</%s>" % item["name"])
    parts.append("</Response>")
    return "".join(parts)


def decode_request_body(raw: bytes, compressed: bool, record: dict, keys=None):
    """Fills the record with what the body says; returns the key that decoded it or None.
    Tries `keys` in order, or the keys set by the test."""
    if not BASE64_RE.fullmatch(raw) or len(raw) % 4 != 0:
        record["error"] = "body is not base64"
        return None
    try:
        packed = base64.b64decode(raw, validate=True)
    except binascii.Error as e:
        record["error"] = "base64: %s" % e
        return None
    record["packed_len"] = len(packed)
    if keys is None:
        with STATE.lock:
            keys = list(STATE.keys)
    for key in keys:
        data = rc4(key.encode("utf-8"), packed)
        if compressed:
            if data[:2] != b"\x1f\x8b":
                continue
            d = zlib.decompressobj(16 + 15)
            try:
                plain = d.decompress(data)
            except zlib.error:
                continue
            if not d.eof:
                continue
            record["gzip_header"] = data[:10].hex()
            record["gzip_trailing"] = d.unused_data.hex()
        else:
            plain = data
        try:
            text = plain.decode("utf-8")
        except UnicodeDecodeError:
            continue
        if "<Request>" not in text:
            continue
        record["text"] = text
        record["key"] = key
        fields = parse_fields(text) or []
        record["fields"] = fields
        record["api_type"] = next((v for n, v in fields if n == "APIType"), None)
        record.pop("error", None)
        return key
    record["error"] = "no key decodes the body"
    return None


def basic_credentials(value):
    if not value or not value.startswith("Basic "):
        return None
    try:
        user, _, password = base64.b64decode(value[6:]).decode("utf-8").partition(":")
    except Exception:
        return None
    return [user, password]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle(self):
        fault = STATE.take_fault()
        if fault and fault["mode"] == "refuse":
            self.reset_connection()
            return
        self.fault = fault
        self.close_connection = True
        self.handle_one_request()

    def reset_connection(self):
        try:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        except OSError:
            pass
        self.connection.close()

    def target(self):
        split = urllib.parse.urlsplit(self.path)
        absolute = bool(split.scheme)
        return split.path, urllib.parse.parse_qs(split.query), absolute

    def read_body(self, record):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            record["chunked"] = True
            body = bytearray()
            while True:
                size = int(self.rfile.readline().strip().split(b";")[0], 16)
                if size == 0:
                    self.rfile.readline()
                    return bytes(body)
                body += self.rfile.read(size)
                self.rfile.readline()
        length = int(self.headers.get("Content-Length", "0"))
        if self.fault and self.fault["mode"] == "drop_request":
            self.rfile.read(length // 2)
            return None
        return self.rfile.read(length)

    def new_record(self):
        path, query, absolute = self.target()
        return {
            "method": self.command,
            "request_line": self.requestline,
            "path": path,
            "absolute_form": absolute,
            "query": {k: v[0] for k, v in query.items()},
            "headers": [[k, v] for k, v in self.headers.items()],
            "auth": basic_credentials(self.headers.get("Authorization")),
            "proxy_auth": basic_credentials(self.headers.get("Proxy-Authorization")),
            "time": time.time(),
        }

    def do_POST(self):
        record = self.new_record()
        raw = self.read_body(record)
        if raw is None:
            record["error"] = "dropped mid-body"
            self.save(record)
            self.reset_connection()
            return
        record["raw_len"] = len(raw)
        record["raw_sha256"] = hashlib.sha256(raw).hexdigest()
        m = re.fullmatch(r"/handle/([^/]*)", record["path"])
        record["token"] = urllib.parse.unquote(m.group(1)) if m else None
        compressed = record["query"].get("compressed") == "true"
        if DEMO is not None:
            self.answer_demo(record, raw, compressed)
            return
        key = None
        if STATE.decode:
            key = decode_request_body(raw, compressed, record)
        self.save(record)
        with STATE.lock:
            script = STATE.scripts.get(record.get("api_type")) or STATE.scripts.get("*") or {}
            reply_key = key or STATE.keys[0]
            default_key = STATE.default_key
        self.answer(script, reply_key, default_key)

    def answer_demo(self, record, raw, compressed):
        """The demo service: the session of the URL's token decides the key; scripts set by a
        test come first, then the registered demo answers."""
        if not record["absolute_form"] and record["auth"] != list(DEMO_CREDENTIALS):
            self.save(record)
            self.send_bytes(401, b"", [["WWW-Authenticate", 'Basic realm="demo"']])
            return
        session_key = DEMO.session_key(record["token"] or "")
        keys = ([session_key] if session_key else []) + [DEFAULT_KEY]
        key = decode_request_body(raw, compressed, record, keys)
        self.save(record)
        api_type = record.get("api_type")
        with STATE.lock:
            script = STATE.scripts.get(api_type) or STATE.scripts.get("*")
        if script is None:
            handler, needs_session = demo_registry.HANDLERS.get(api_type, (None, False))
            logged_in = session_key is not None and key == session_key
            if key is None and session_key is None:
                # Sealed with a key this double never gave out, or no longer knows.
                script, key = demo_registry.reply(*demo_registry.SESSION_GONE), DEFAULT_KEY
            elif key is None or handler is None:
                script = demo_registry.reply(*demo_registry.UNKNOWN_TYPE)
            elif needs_session and not logged_in:
                script, key = demo_registry.reply(*demo_registry.SESSION_GONE), DEFAULT_KEY
            else:
                request = demo_registry.DemoRequest(DEMO, api_type, record["fields"], record["token"], logged_in)
                script = handler(request)
        self.answer(script, key or DEFAULT_KEY, DEFAULT_KEY)

    def do_GET(self):
        record = self.new_record()
        self.save(record)
        with STATE.lock:
            entry = STATE.files.get(self.target()[0])
        if entry is None and DEMO is not None and self.target()[0] in demo_registry.PAGES:
            query = {k: v[0] for k, v in self.target()[1].items()}
            page = demo_registry.PAGES[self.target()[0]](DEMO, query)
            if isinstance(page, tuple):  # (bytes, content type): a picture or another file
                self.send_bytes(200, page[0], [["Content-Type", page[1]]])
                return
            self.send_bytes(200, page.encode("utf-8"), [["Content-Type", "text/html; charset=utf-8"]])
            return
        if entry is None:
            self.send_bytes(404, b"<html>not found</html>", [["Content-Type", "text/html"]])
            return
        if "body_file" in entry:
            self.send_file(entry["body_file"])
            return
        body = base64.b64decode(entry.get("body_b64", ""))
        self.wait_as_faulted()
        if entry.get("drop"):
            self.send_half_and_drop(entry.get("status", 200), body)
            return
        if self.send_hostile_body(entry.get("status", 200)):
            return
        self.send_bytes(entry.get("status", 200), body, entry.get("headers", []))

    def save(self, record):
        with STATE.lock:
            record["index"] = len(STATE.records)
            STATE.records.append(record)

    def send_bytes(self, status, body, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def send_file(self, path):
        """A served file's bytes streamed from the disk in blocks, for bodies too large to hold."""
        with open(path, "rb") as source:
            self.send_response(200)
            self.send_header("Content-Length", str(os.fstat(source.fileno()).st_size))
            self.send_header("Connection", "close")
            self.end_headers()
            try:
                while block := source.read(1 << 20):
                    self.wfile.write(block)
            except OSError:
                pass  # the client gave up

    def send_hostile_body(self, status):
        """The "huge" and "endless" faults: a body of fault["bytes"] bytes, or a chunked body
        that never ends, streamed in blocks so the double holds none of it. True when sent."""
        mode = self.fault["mode"] if self.fault else None
        if mode not in ("huge", "endless"):
            return False
        block = b"A" * (1 << 20)  # base64 text, so a cut reply still decodes as far as it goes
        self.send_response(status)
        try:
            if mode == "huge":
                left = int(self.fault["bytes"])
                self.send_header("Content-Length", str(left))
                self.end_headers()
                while left > 0:
                    n = min(left, len(block))
                    self.wfile.write(block[:n])
                    left -= n
            else:
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                chunk = b"%x\r\n" % len(block) + block + b"\r\n"
                while True:
                    self.wfile.write(chunk)
        except OSError:
            pass  # the client gave up, as it should
        return True

    def send_half_and_drop(self, status, body):
        """Announces the whole body, sends half of it and resets the connection."""
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body[: len(body) // 2])
        self.wfile.flush()
        self.reset_connection()

    def wait_as_faulted(self):
        """Before a reply: "delay" sleeps its seconds, "hold" waits until the test releases it."""
        mode = self.fault["mode"] if self.fault else None
        if mode == "delay":
            time.sleep(self.fault.get("seconds", 1))
        elif mode == "hold":
            STATE.released.wait()

    def answer(self, script, key, default_key):
        mode = self.fault["mode"] if self.fault else None
        self.wait_as_faulted()
        text = build_reply_text(script)
        if mode == "trailing":
            text += self.fault.get("text", "<Extra>after the end</Extra>")
        if mode == "no_end":
            text = text.replace("</Response>", "")
        if mode == "default_key":
            key = default_key
        body = base64.b64encode(rc4(key.encode("utf-8"), text.encode("utf-8")))
        if mode == "broken":
            # Blanks, CR and LF at every few characters, and around the text.
            pieces = [body[i:i + 7] for i in range(0, len(body), 7)]
            body = b"\r\n " + b" \r\n".join(pieces) + b"\n \r\n"
        elif mode == "garbage":
            body = b"%%this is not a reply%%\x01\x02\xff"
        elif mode == "empty":
            body = b""
        status = 200
        if mode == "status500":
            status = 500
        elif mode == "status501":
            status = 501
        elif mode == "status":
            status = self.fault.get("status", 200)
        if mode == "drop_reply":
            self.send_half_and_drop(status, body)
            return
        if self.send_hostile_body(status):
            return
        self.send_bytes(status, body)


# COMMANDS: each answers {"ok": true, ...} or {"ok": false, "error": ...}.
def run_command(cmd):
    name = cmd.get("cmd")
    with STATE.lock:
        if name == "keys":
            STATE.keys = list(cmd["keys"])
        elif name == "default_key":
            STATE.default_key = cmd["key"]
        elif name == "script":
            STATE.scripts[cmd["api"]] = cmd["reply"]
        elif name == "clear_scripts":
            STATE.scripts = {}
        elif name == "fault":
            STATE.faults.append({k: v for k, v in cmd.items() if k != "cmd"})
            if cmd.get("mode") == "hold":
                STATE.released.clear()
        elif name == "release":
            STATE.released.set()
        elif name == "clear_faults":
            STATE.faults = []
            STATE.released.set()
        elif name == "decode":
            STATE.decode = bool(cmd["on"])
        elif name == "file":
            STATE.files[cmd["path"]] = {k: v for k, v in cmd.items() if k not in ("cmd", "path")}
        elif name == "count":
            return {"ok": True, "count": len(STATE.records)}
        elif name == "requests":
            return {"ok": True, "requests": STATE.records[cmd.get("since", 0):]}
        elif name == "clear":
            STATE.records = []
        elif name == "rc4":  # lets a test check this RC4 against published vectors
            out = rc4(cmd["key"].encode("latin-1"), bytes.fromhex(cmd["hex"]))
            return {"ok": True, "hex": out.hex()}
        else:
            return {"ok": False, "error": "unknown command %r" % name}
    return {"ok": True}


# The demo account (service_double.py --demo), or None when the double only answers scripts.
DEMO = None
DEMO_CREDENTIALS = ("sms", "297305")  # the HTTP Basic credentials the client sends by default
demo_registry = None


def load_demo(client_version):
    """Imports demo_registry and every demo_<area>.py beside this file."""
    global DEMO, demo_registry
    import importlib
    import os
    folder = os.path.dirname(os.path.abspath(__file__))
    sys.path.insert(0, folder)
    demo_registry = importlib.import_module("demo_registry")
    for name in sorted(os.listdir(folder)):
        if name.startswith("demo_") and name.endswith(".py") and name != "demo_registry.py":
            importlib.import_module(name[:-3])
    DEMO = demo_registry.DemoAccount(client_version)


def main():
    import argparse
    parser = argparse.ArgumentParser(description="Web-service double over loopback.")
    parser.add_argument("--demo", action="store_true",
                        help="answer as the demo service (account 演示企业 / demo / demo) until killed")
    parser.add_argument("--client-version", default="0.1", help="ClientVersion of the demo Login reply")
    parser.add_argument("--control", action="store_true",
                        help="with --demo: also take commands on stdin and end when it closes")
    args = parser.parse_args()
    if args.demo:
        load_demo(args.client_version)
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.request_queue_size = 128
    threading.Thread(target=server.serve_forever, daemon=True).start()
    if DEMO is not None:
        DEMO.port = server.server_address[1]
    print(json.dumps({"port": server.server_address[1]}), flush=True)
    if args.demo and not args.control:
        threading.Event().wait()
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            answer = run_command(json.loads(line))
        except Exception as e:  # a bad command must not stop the double
            answer = {"ok": False, "error": repr(e)}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()
    # stdin closed: the test is done. The server threads are daemons and end with the process.


if __name__ == "__main__":
    main()
