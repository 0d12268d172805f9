"""Demo answers of the account page, its balance records and the prepaid top-up.

The demo account has three kinds of message (BalanceType 101, 810, 809): what is left is the send
pages' balance of the kind (demo_sending), what was bought is kept here, with the balance records.
A demo send lowers its kind there and calls record_charge() for its "发送扣费" record. One prepaid
card works, once: it raises 普通短信 and the account's balance (GetAccountInfo) by its value.
"""
import datetime

import demo_sending
from demo_registry import demo_answer, reply

DEMO_CARD = ("8888000011112222", "123456")
CARD_VALUE = 1000

# BalanceType, GateTypeName, bought
KINDS = [("101", "普通短信", 10000), ("810", "网址短信", 5000), ("809", "彩信", 3000)]


def stamp(when):
    return when.strftime("%Y-%m-%d %H:%M:%S")


def _seed(now):
    start = now.replace(day=1, hour=9, minute=0, second=0, microsecond=0)
    last_month = (start - datetime.timedelta(days=1)).replace(day=5)
    records = []
    for balance_type, _, bought in KINDS:
        records.append({"type": balance_type, "when": stamp(last_month), "op": "购买", "qty": str(bought)})
    spent = [("101", 1, 3), ("101", 2, 8), ("101", 3, 45), ("809", 3, 12), ("810", 2, 20)]
    for balance_type, days_ago, count in spent:
        when = now.replace(hour=10, minute=0, second=0, microsecond=0) - datetime.timedelta(days=days_ago)
        if when < start:
            when = start
        records.append({"type": balance_type, "when": stamp(when), "op": "发送扣费", "qty": "-%d" % count})
    return records


def _state(account):
    with account.lock:
        if "balances" not in account.state:
            account.state["balances"] = {t: {"name": n, "bought": bought} for t, n, bought in KINDS}
            account.state["balance_records"] = _seed(datetime.datetime.now())
            account.state["used_cards"] = set()
        return account.state


def record_charge(account, balance_type, count):
    """The record of a demo send of `count` messages of a kind (its balance is lowered there)."""
    state = _state(account)
    with account.lock:
        if balance_type in state["balances"] and count > 0:
            state["balance_records"].append({"type": balance_type, "when": stamp(datetime.datetime.now()),
                                             "op": "发送扣费", "qty": "-%d" % count})


@demo_answer("GetPayInfo")
def pay_info(req):
    state = _state(req.account)
    left = demo_sending.balances(req.account)
    with req.account.lock:
        items = [{"name": "Balance", "fields": [("GateTypeName", k["name"]), ("BalanceCount", str(left.get(t, 0))),
                                                ("BalanceGross", str(k["bought"])), ("BalanceType", t)]}
                 for t, k in state["balances"].items()]
    return reply(items=items)


@demo_answer("GetPayDetailed")
def pay_detailed(req):
    state = _state(req.account)
    balance_type = req.value("BalanceType").strip()
    begin = req.value("BeginDate").strip()
    end = req.value("EndDate").strip()
    with req.account.lock:
        # Dates compare as text, so a range that ends on "-02-31" takes the whole of February.
        rows = [r for r in state["balance_records"]
                if r["type"] == balance_type and begin <= r["when"][:10] <= end]
    rows.sort(key=lambda r: r["when"], reverse=True)
    return reply(items=[{"name": "BalancekRecord", "fields": [("DateTime", r["when"]), ("Type", r["op"]),
                                                               ("Quantity", r["qty"])]} for r in rows])


@demo_answer("Mobicarte")
def mobicarte(req):
    state = _state(req.account)
    card = (req.value("PrepaidCard"), req.value("PrepaidCardPWD"))
    if card != DEMO_CARD:
        return reply("1", "充值卡号或密码错误")
    with req.account.lock:
        if card[0] in state["used_cards"]:
            return reply("1", "该充值卡已使用")
        state["used_cards"].add(card[0])
        demo_sending.balances(req.account)["101"] += CARD_VALUE
        req.account.balance += CARD_VALUE
        state["balances"]["101"]["bought"] += CARD_VALUE
        state["balance_records"].append({"type": "101", "when": stamp(datetime.datetime.now()),
                                         "op": "充值卡充值", "qty": str(CARD_VALUE)})
    return reply()
