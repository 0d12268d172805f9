"""Demo answers of the detail dialogs of the record pages, over the demo account's store of sent
batches.

The store lives in account.state["sent_batches"]: a list of Batch objects, oldest first, seeded
with a few samples on first use. Sends of the demo service append to it with add_batch(), and the
record pages read it with batches(); the detail requests page through one batch's recipients.
"""
import datetime
import math

import demo_subaccounts
from demo_registry import demo_answer, reply

SMS, MMS, TIMED = "sms", "mms", "timed"
DEFAULT_PAGE_SIZE = 20


class Batch:
    """One batch: `kind` SMS, MMS or TIMED; `send_time` when it went out (or is due, TIMED);
    recipients as dicts with Sim, Status, Rev (SMS), SendTime and Content."""

    def __init__(self, kind, send_id, sender, send_time, content="", subject="", recipients=()):
        self.kind = kind
        self.send_id = send_id
        self.sender = sender
        self.send_time = send_time
        self.content = content
        self.subject = subject
        self.recipients = list(recipients)


def stamp(when):
    return when.strftime("%Y-%m-%d %H:%M:%S")


def _recipients(count, first_sim, when, content, status_cycle, rev_cycle=None):
    rows = []
    for i in range(count):
        row = {
            "Sim": str(first_sim + i),
            "Status": status_cycle[i % len(status_cycle)],
            "SendTime": stamp(when + datetime.timedelta(seconds=i)),
            "Content": content,
        }
        if rev_cycle:
            row["Rev"] = rev_cycle[i % len(rev_cycle)]
        rows.append(row)
    return rows


def _samples(now):
    day = datetime.timedelta(days=1)
    at_ten = now.replace(hour=10, minute=0, second=0, microsecond=0)
    notice = "【演示】尊敬的客户，您预订的商品已发货，请注意查收。"
    meeting = "【演示】周五下午三点在二楼会议室开会，请准时参加。"
    greeting = "【演示】祝您生日快乐，万事如意！"
    reminder = "【演示】您的会员积分将于月底清零，请及时使用。"
    return [
        Batch(SMS, "100003", "demo", at_ten - 10 * day, greeting,
              recipients=_recipients(3, 13700000001, at_ten - 10 * day, greeting, ["1"], ["1"])),
        Batch(SMS, "100002", "zhangsan", at_ten - 2 * day, meeting,
              recipients=_recipients(8, 13600000001, at_ten - 2 * day, meeting, ["1", "1", "0"], ["1", "0"])),
        Batch(SMS, "100001", "demo", at_ten - day, notice,
              recipients=_recipients(45, 13800000001, at_ten - day, notice, ["1", "0", "2"], ["1", "0", "2", "3"])),
        Batch(MMS, "200001", "demo", at_ten - day, subject="新品发布",
              recipients=_recipients(12, 13900000001, at_ten - day, "", ["1", "1", "0", "2"])),
        Batch(TIMED, "300001", "demo", at_ten + day, reminder,
              recipients=_recipients(25, 13500000001, at_ten + day, reminder, ["1"])),  # all waiting
    ]


def _store(account):
    with account.lock:
        if "sent_batches" not in account.state:
            account.state["sent_batches"] = _samples(datetime.datetime.now())
        return account.state["sent_batches"]


def add_batch(account, batch):
    """Appends a batch a demo send made; the record pages and the detail dialogs then show it."""
    with account.lock:
        _store(account).append(batch)


def batches(account, kind):
    """The account's batches of one kind, newest first."""
    with account.lock:
        return [b for b in reversed(_store(account)) if b.kind == kind]


def find_batch(account, kind, send_id):
    for batch in batches(account, kind):
        if batch.send_id == send_id:
            return batch
    return None


def leading_int(text, default):
    """Leading blanks, a sign and digits, as the client reads numbers; `default` without digits."""
    text = text.lstrip()
    sign = 1
    if text[:1] in ("+", "-"):
        sign = -1 if text[0] == "-" else 1
        text = text[1:]
    digits = ""
    for ch in text:
        if not ch.isdigit() or not ch.isascii():
            break
        digits += ch
    return sign * int(digits) if digits else default


def page_of(req, rows):
    """(cur, total, size, the rows of the page): PageSize not positive -> 20, CurPage clamped."""
    size = leading_int(req.value("PageSize"), DEFAULT_PAGE_SIZE)
    if size <= 0:
        size = DEFAULT_PAGE_SIZE
    total = math.ceil(len(rows) / size)
    cur = min(max(leading_int(req.value("CurPage"), 1), 1), max(total, 1))
    return cur, total, size, rows[(cur - 1) * size: cur * size]


def detail_reply(req, kind, root_fields, item_fields):
    batch = find_batch(req.account, kind, req.value("SendId"))
    if batch is None:
        return reply("1", "批次不存在")
    cur, total, size, rows = page_of(req, batch.recipients)
    fields = [("CurPage", str(cur)), ("TotalPage", str(total)), ("PageSize", str(size))]
    fields += [(name, value(batch)) for name, value in root_fields]
    items = [{"name": "Batch", "fields": [(name, row.get(name, "")) for name in item_fields]} for row in rows]
    return reply(fields=fields, items=items)


@demo_answer("GetSendDetails")
def send_details(req):
    return detail_reply(req, SMS, [], ["Sim", "SendTime", "Content", "Status", "Rev"])


@demo_answer("GetSendMmsDetails")
def send_mms_details(req):
    return detail_reply(req, MMS, [("Subject", lambda b: b.subject), ("SendTime", lambda b: stamp(b.send_time))],
                        ["Sim", "Status"])


@demo_answer("GetWaitSendDetail")
def wait_send_detail(req):
    return detail_reply(req, TIMED, [], ["Sim", "SendTime", "Content", "Status"])


# The record pages' lists over the same store.

_CARRIER_PREFIXES = (("Mobi", ("134", "135", "136", "137", "138", "139", "150", "151", "152", "157", "158",
                               "159", "182", "183", "187", "188")),
                     ("Unic", ("130", "131", "132", "155", "156", "185", "186")),
                     ("Cdma", ("133", "153", "180", "189")))


def _carrier_counts(batch):
    counts = {"Mobi": 0, "Unic": 0, "Cdma": 0}
    for row in batch.recipients:
        for name, prefixes in _CARRIER_PREFIXES:
            if row["Sim"].startswith(prefixes):
                counts[name] += 1
                break
    return counts


def _chosen(req, kind, with_dates):
    target = req.value("TargetLoginName")
    keyword = req.value("Keyword")
    start, end = req.value("StartDate"), req.value("EndDate")
    chosen = []
    for batch in batches(req.account, kind):
        if target not in ("", "0") and batch.sender != target:
            continue
        if keyword and keyword not in (batch.content or batch.subject):
            continue
        day = batch.send_time.strftime("%Y-%m-%d")
        if with_dates and not (start <= day <= end):
            continue
        chosen.append(batch)
    return chosen


def _sent_reports(req, kind):
    items = []
    for batch in _chosen(req, kind, True):
        succ = sum(1 for r in batch.recipients if r["Status"] == "1")
        counts = _carrier_counts(batch)
        fields = [("SendId", batch.send_id), ("SmsKindName", "普通短信" if kind == SMS else "彩信"),
                  ("Context" if kind == SMS else "Subject", batch.content if kind == SMS else batch.subject),
                  ("SendNum", str(len(batch.recipients))), ("SuccNum", str(succ)),
                  ("FailNum", str(len(batch.recipients) - succ)), ("State", "发送完成"),
                  ("SendTime", stamp(batch.send_time)), ("UpdateTime", stamp(batch.send_time)),
                  ("MobiNum", str(counts["Mobi"])), ("UnicNum", str(counts["Unic"]))]
        if kind == SMS:
            fields.append(("CdmaNum", str(counts["Cdma"])))
        fields.append(("SenderName", batch.sender))
        items.append({"name": "SendRecord", "fields": fields})
    return reply(items=items)


@demo_answer("GetSendReports")
def send_reports(req):
    return _sent_reports(req, SMS)


@demo_answer("GetSendMmsReports")
def send_mms_reports(req):
    return _sent_reports(req, MMS)


@demo_answer("GetWaitSendReports")
def wait_send_reports(req):
    items = []
    for batch in _chosen(req, TIMED, False):
        reminder = getattr(batch, "reminder", False)
        items.append({"name": "SendRecord", "fields": [
            ("SendId", batch.send_id), ("SendTime", stamp(batch.send_time)), ("Context", batch.content),
            ("SmsKindName", "提醒短信" if reminder else "普通短信"), ("IsTiming", "2" if reminder else "1"),
            ("SendNum", str(len(batch.recipients))), ("SuccNum", "0"), ("SenderName", batch.sender)]})
    return reply(items=items)


def _delete(req, kind):
    with req.account.lock:
        store = _store(req.account)
        for i, batch in enumerate(store):
            if batch.kind == kind and batch.send_id == req.value("SendId"):
                del store[i]
                return reply()
    return reply("1", "记录不存在")


@demo_answer("DeleteSendReport")
def delete_send_report(req):
    return _delete(req, SMS)


@demo_answer("DeleteSendMmsReport")
def delete_send_mms_report(req):
    return _delete(req, MMS)


@demo_answer("DeleteWaitSmsReport")
def delete_wait_sms_report(req):
    return _delete(req, TIMED)


@demo_answer("GetCpyUserBaseInfo")
def cpy_user_base_info(req):
    return reply(items=[{"name": "CpyUser", "fields": [("CpyUid", uid), ("UserName", name), ("LoginName", login)]}
                        for uid, name, login in demo_subaccounts.users(req.account)])
