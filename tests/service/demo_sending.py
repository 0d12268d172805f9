"""Demo answers of the SMS send pages: GetBalanceInfo lists the demo account's send types with
their balances, and SendSms sends a batch: numbers that are not 11 digits starting with 1 fail,
each sent number costs the parts of its text, the kind's balance and the account's drop by that,
and the batch joins the store of sent batches the record pages read (demo_records)."""
import datetime
import math
import re

import demo_records
from demo_registry import demo_answer, reply

# BalanceType, GateTypeName, MsgLength, starting balance
SEND_TYPES = [("101", "普通短信", 70, 5000), ("810", "网址短信", 70, 3000), ("809", "彩信", 0, 2000)]

_CDATA_RE = re.compile(r"<!\[CDATA\[(.*?)\]\]>", re.S)
_SIM_RE = re.compile(r"<sim>(.*?)</sim>", re.S)
_MOBILE_RE = re.compile(r"1\d{10}")


def balances(account):
    """BalanceType -> the administrator's count, which the sends lower (the sub-account quota
    assignment moves counts between it and the sub-accounts)."""
    with account.lock:
        if "send_type_balances" not in account.state:
            account.state["send_type_balances"] = {kind: count for kind, _, _, count in SEND_TYPES}
        return account.state["send_type_balances"]


@demo_answer("GetBalanceInfo")
def balance_info(req):
    left = balances(req.account)
    with req.account.lock:
        items = [{"name": "Balance", "fields": [("BalanceType", kind), ("BalanceCount", str(left[kind])),
                                                ("GateTypeName", name), ("MsgLength", str(length))]}
                 for kind, name, length, _ in SEND_TYPES]
    return reply(items=items)


def parts(length, limit):
    """Message parts of a text: one up to the limit, then limit (60) or limit - 4 characters each."""
    if length <= limit or length <= 0:
        return 1
    per_part = limit if limit == 60 else limit - 4
    if per_part <= 0:
        per_part = max(limit, 1)
    return math.ceil(length / per_part)


def _unescape(text):
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&")


def read_batches(req):
    """[(text, [numbers])] of the request's Batch elements (a CDATA text split at "]]>" joined)."""
    batches = []
    for name, value in req.fields:
        if name != "Batch":
            continue
        text = "".join(_CDATA_RE.findall(value))
        sim = _SIM_RE.search(value)
        numbers = [_unescape(n).strip() for n in (sim.group(1) if sim else "").split(",") if n.strip()]
        batches.append((text, numbers))
    return batches


def _charge(account, kind, pay, counter, first_id):
    """Lowers the kind's balance and the account's by `pay`, records the charge, and returns the
    next batch id of the send counter `counter`."""
    left = balances(account)
    with account.lock:
        if kind in left:
            left[kind] = max(left[kind] - pay, 0)
        account.balance = max(account.balance - pay, 0)
        batch_id = str(first_id + account.state.get(counter, 0))
        account.state[counter] = account.state.get(counter, 0) + 1
    import demo_balance  # (it reads the balances of this module)
    demo_balance.record_charge(account, kind, pay)
    return batch_id


@demo_answer("SendSms")
def send_sms(req):
    kind = req.value("SmsKind", "1")
    limit = next((length for k, _, length, _ in SEND_TYPES if k == kind), 60) or 60
    sent, failed, pay = [], [], 0
    for text, numbers in read_batches(req):
        for number in numbers:
            if _MOBILE_RE.fullmatch(number):
                sent.append((number, text))
                pay += parts(len(text), limit)
            else:
                failed.append(number)
    batch_id = _charge(req.account, kind, pay, "sms_sends", 400001)
    send_time, timed = datetime.datetime.now().replace(microsecond=0), False
    try:
        send_time, timed = datetime.datetime.strptime(req.value("SendTime").strip(), "%Y-%m-%d %H:%M"), True
    except ValueError:
        pass
    # Status "1": sent, or, in a timed batch (whose detail reads only "0" as done), still waiting.
    recipients = [{"Sim": number, "Status": "1", "Rev": "0" if timed else "1",
                   "SendTime": demo_records.stamp(send_time), "Content": text} for number, text in sent]
    demo_records.add_batch(req.account, demo_records.Batch(
        demo_records.TIMED if timed else demo_records.SMS, batch_id, "demo",
        send_time, sent[0][1] if sent else "", recipients=recipients))
    fields = [("SuccessCount", str(len(sent))), ("FailCount", str(len(failed))), ("PayCount", str(pay))]
    if failed:
        fields.append(("ErrorMobiles", ",".join(failed)))
    return reply(fields=fields)


_FRAME_RE = re.compile(r"<Frame>")


@demo_answer("SendMms")
def send_mms(req):
    """A colour message: every <sim> of the batch, valid numbers sent (one message each from the
    colour kind's balance), others failed; the batch, with its title and frame count, joins the
    sent colour batches."""
    # (texts in CDATA sections could hold anything, tags included)
    batch = _CDATA_RE.sub("", next((v for n, v in req.fields if n == "Batch"), ""))
    numbers = [_unescape(n).strip() for n in _SIM_RE.findall(batch)]
    sent = [n for n in numbers if _MOBILE_RE.fullmatch(n)]
    failed = [n for n in numbers if not _MOBILE_RE.fullmatch(n)]
    batch_id = _charge(req.account, "809", len(sent), "mms_sends", 500001)
    title = "".join(_CDATA_RE.findall(next((v for n, v in req.fields if n == "MMSTitle"), "")))
    now = datetime.datetime.now().replace(microsecond=0)
    record = demo_records.Batch(demo_records.MMS, batch_id, "demo", now, subject=title,
                                recipients=[{"Sim": n, "Status": "1", "SendTime": demo_records.stamp(now),
                                             "Content": ""} for n in sent])
    record.frames = len(_FRAME_RE.findall(batch))
    demo_records.add_batch(req.account, record)
    return reply(fields=[("SuccessCount", str(len(sent))), ("FailCount", str(len(failed))),
                         ("PayCount", str(len(sent)))])
