"""Demo answers of the received-message page: three messages from phones, kept per account in
account.state["received"], which the deletes change."""
import datetime

from demo_registry import demo_answer, reply


def _store(account):
    store = account.state.get("received")
    if store is None:
        today = datetime.datetime.now().strftime("%Y-%m-%d")
        store = [
            {"Id": "1", "Sim": "13800138000", "Context": "收到，谢谢", "MoTime": today + " 09:12:05", "To": "demo"},
            {"Id": "2", "Sim": "13912345678", "Context": "TD", "MoTime": today + " 10:30:41", "To": "zhangsan"},
            {"Id": "3", "Sim": "15012345678", "Context": "请回电", "MoTime": today + " 11:02:17", "To": "demo"},
        ]
        account.state["received"] = store
    return store


@demo_answer("ReceiveSmsMo")
def receive_sms_mo(req):
    target = req.value("TargetLoginName")
    with req.account.lock:
        chosen = [m for m in _store(req.account) if target in ("", "0") or m["To"] == target]
    return reply(items=[{"name": "Record", "fields": [
        ("Id", m["Id"]), ("Context", m["Context"]), ("Sim", m["Sim"]), ("MoTime", m["MoTime"]), ("ReadFlag", "0")]}
        for m in chosen])


@demo_answer("DeleteSmsMo")
def delete_sms_mo(req):
    with req.account.lock:
        store = _store(req.account)
        if req.value("ClearAll").lower() == "true":
            store.clear()
            return reply()
        for i, message in enumerate(store):
            if message["Id"] == req.value("Id"):
                del store[i]
                return reply()
    return reply("1", "记录不存在")
