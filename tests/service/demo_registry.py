"""The demo service of the double (service_double.py --demo): one in-memory account and its
answers, registered by APIType.

Each area of the client adds its answers in a module of its own named demo_<area>.py beside
this file; the double imports every such module at start. A module registers a function per
APIType:

    from demo_registry import demo_answer, reply

    @demo_answer("GetAccountInfo")
    def account_info(req):
        return reply(fields=[("Balance", str(req.account.balance))])

`req` is a DemoRequest (the decoded request, the account, the session); the function returns
reply(...) with Code, errorDesc, fields and list items. Values are escaped by reply().
Types registered with session=True (the default) are answered only for a logged-in token;
any other token gets Code 50 under the default key, as the real service does.
"""
import secrets
import threading

# APIType -> (function, needs a session)
HANDLERS = {}
# URL path -> function(account, query) giving the HTML of a page the demo serves (GET)
PAGES = {}


def demo_answer(api_type, session=True):
    def register(fn):
        if api_type in HANDLERS:
            raise RuntimeError("two demo answers for %s" % api_type)
        HANDLERS[api_type] = (fn, session)
        return fn
    return register


def demo_page(path):
    """Registers a web page of the demo service (verification pages and the like); the function
    gets the account and the query's values and returns the page's HTML, or a (bytes, content
    type) pair for another file (a picture)."""
    def register(fn):
        if path in PAGES:
            raise RuntimeError("two demo pages for %s" % path)
        PAGES[path] = fn
        return fn
    return register


def escape(value):
    return str(value).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def unescape(value):
    return value.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")


def reply(code="0", desc="", fields=(), items=()):
    """items: [{"name": element name, "fields": [(name, value), ...]}, ...]"""
    return {
        "code": escape(code),
        "desc": escape(desc),
        "fields": [[name, escape(value)] for name, value in fields],
        "items": [{"name": item["name"], "fields": [[n, escape(v)] for n, v in item["fields"]]}
                  for item in items],
    }


class DemoAccount:
    """The one demo company. Areas keep their own data in `state` under a key of their own."""

    company = "演示企业"
    user = "demo"
    password = "demo"
    uid = "10001"

    def __init__(self, client_version):
        self.lock = threading.RLock()
        self.client_version = client_version
        self.password = DemoAccount.password  # ChangePassword changes it for later logins
        self.sign_name = "演示"                # the company's signature (ChangeCpyInfo)
        self.port = 0                         # where the double listens, for addresses it hands out
        self.sessions = {}  # accessToken -> secretKey
        self.balance = 10000  # messages left; the sends lower it
        self.state = {}

    def open_session(self):
        with self.lock:
            token = secrets.token_hex(16)
            key = secrets.token_hex(8)
            self.sessions[token] = key
            return token, key

    def close_session(self, token):
        with self.lock:
            self.sessions.pop(token, None)

    def session_key(self, token):
        with self.lock:
            return self.sessions.get(token)


class DemoRequest:
    def __init__(self, account, api_type, fields, token, logged_in):
        self.account = account
        self.api_type = api_type
        self.fields = fields        # [[name, value as sent], ...] in order
        self.token = token          # the token of the URL path
        self.logged_in = logged_in  # the token names an open session

    def value(self, name, default=""):
        """The first field of that name, unescaped."""
        for n, v in self.fields:
            if n == name:
                return unescape(v)
        return default


UNKNOWN_TYPE = ("99", "演示服务未提供此功能")
SESSION_GONE = ("50", "登录已失效，请重新登录")
