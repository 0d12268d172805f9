"""Demo answers of the sub-account page: the company's accounts (the administrator demo and the
sub-accounts zhangsan and the blocked lisi), their creation, change, blocking and deletion, and
the message quotas the administrator hands to them (GetCpyUserSmsNum, UpdateSubAccount).

The record pages' filter (GetCpyUserBaseInfo in demo_records.py) lists the same accounts."""
import demo_sending
from demo_registry import DemoAccount, demo_answer, reply

# The message kinds a quota is given in: (SmsKind, SmsKindName).
KINDS = (("101", "普通短信"), ("810", "网址短信"), ("809", "彩信"))
KIND_NAMES = dict(KINDS)


class User:
    def __init__(self, uid, login, name, department="", tel="", sub_number="0", blocked="0",
                 password="", counts=None):
        self.uid = uid
        self.login = login
        self.name = name
        self.department = department
        self.tel = tel
        self.sub_number = sub_number
        self.blocked = blocked
        self.password = password
        self.counts = counts or {kind: 0 for kind, _ in KINDS}


def _store(account):
    """The company's accounts in list order, made on first use. The administrator's counts are
    the send pages' balances (demo_sending, lowered by the sends); the sub-accounts' are kept here."""
    with account.lock:
        store = account.state.get("users")
        if store is None:
            store = {
                "next_uid": 4,
                "users": [
                    User("1", DemoAccount.user, "管理员"),
                    User("2", "zhangsan", "张三", "销售部", "13800000001", "101",
                         counts={"101": 200, "810": 50, "809": 0}),
                    User("3", "lisi", "李四", blocked="1", counts={"101": 0, "810": 0, "809": 10}),
                ],
            }
            account.state["users"] = store
        return store


def users(account):
    """(CpyUid, UserName, LoginName) of every account, for the record pages' filter."""
    with account.lock:
        return [(u.uid, u.name, u.login) for u in _store(account)["users"]]


def _find(account, login):
    for user in _store(account)["users"]:
        if user.login.lower() == login.lower():
            return user
    return None


def _count(account, user, kind):
    if user.login == DemoAccount.user:
        return demo_sending.balances(account).get(kind, 0)
    return user.counts.get(kind, 0)


def _add(account, user, kind, amount):
    if user.login == DemoAccount.user:
        admin = demo_sending.balances(account)
        admin[kind] = admin.get(kind, 0) + amount
    else:
        user.counts[kind] = user.counts.get(kind, 0) + amount


def _account_info(account, user):
    return "，".join("%s:%d" % (name, _count(account, user, kind)) for kind, name in KINDS)


@demo_answer("ListCpyUsers")
def list_users(req):
    account = req.account
    with account.lock:
        items = [{"name": "CpyUser", "fields": [
            ("LoginName", u.login), ("UserName", u.name), ("Department", u.department), ("UserTel", u.tel),
            ("SubNumber", u.sub_number), ("AccountInfo", _account_info(account, u)), ("Blocked", u.blocked)]}
            for u in _store(account)["users"]]
    return reply(items=items)


@demo_answer("ChangeCpyUserStatus")
def change_status(req):
    with req.account.lock:
        user = _find(req.account, req.value("LoginName"))
        if user is None or user.login == DemoAccount.user:
            return reply("1", "子账号不存在")
        status = req.value("Status")
        if status not in ("block", "unblock"):
            return reply("1", "状态无效")
        user.blocked = "1" if status == "block" else "0"
    return reply()


@demo_answer("DeleteCpyUser")
def delete_user(req):
    with req.account.lock:
        store = _store(req.account)
        user = _find(req.account, req.value("LoginName"))
        if user is None or user.login == DemoAccount.user:
            return reply("1", "子账号不存在")
        store["users"].remove(user)
    return reply()


@demo_answer("CreateCpyUser")
def create_user(req):
    with req.account.lock:
        store = _store(req.account)
        login = req.value("LoginName")
        if _find(req.account, login) is not None:
            return reply("1", "登录名称已存在")
        store["users"].append(User(str(store["next_uid"]), login, req.value("UserName"), req.value("Department"),
                                   req.value("UserTel"), req.value("SubNumber") or "0",
                                   password=req.value("UserPwd")))
        store["next_uid"] += 1
    return reply()


@demo_answer("UpdateCpyUser")
def update_user(req):
    with req.account.lock:
        user = _find(req.account, req.value("LoginName"))
        if user is None:
            return reply("1", "子账号不存在")
        user.name = req.value("UserName")
        user.department = req.value("Department")
        user.tel = req.value("UserTel")
        user.sub_number = req.value("SubNumber") or "0"
        if req.value("UserPwd"):  # empty: the password stays
            if user.login == DemoAccount.user:
                req.account.password = req.value("UserPwd")
            else:
                user.password = req.value("UserPwd")
    return reply()


@demo_answer("GetCpyUserSmsNum")
def quota(req):
    account = req.account
    with account.lock:
        admin = _find(account, DemoAccount.user)
        user = _find(account, req.value("LoginName"))
        if user is None:
            return reply("1", "子账号不存在")
        items = [{"name": "SmsNumInfo", "fields": [
            ("SmsKind", kind), ("SmsKindName", name), ("LeftNum", str(_count(account, user, kind))),
            ("AdminLeftNum", str(_count(account, admin, kind)))]} for kind, name in KINDS]
    return reply(items=items)


@demo_answer("UpdateSubAccount")
def assign_quota(req):
    account = req.account
    with account.lock:
        admin = _find(account, DemoAccount.user)
        user = _find(account, req.value("SubAccountLoginName"))
        kind = req.value("SmsKind")
        if user is None or user is admin:
            return reply("1", "子账号不存在")
        if kind not in KIND_NAMES:
            return reply("1", "信息类型无效")
        try:
            amount = int(req.value("HandNum"))
        except ValueError:
            return reply("1", "条数无效")
        giver, taker = (admin, user) if amount >= 0 else (user, admin)
        if _count(account, giver, kind) < abs(amount):
            return reply("1", "可分配条数不足")
        _add(account, giver, kind, -abs(amount))
        _add(account, taker, kind, abs(amount))
    return reply()
