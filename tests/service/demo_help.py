"""Demo answers of the system-notice page: two notices of the service."""
from demo_registry import demo_answer, reply

NOTICES = [
    ("1", "欢迎使用", "欢迎使用企业短信客户端。", "2026-12-01 09:00"),
    ("2", "系统维护通知", "本周六 00:00 至 06:00 系统维护，期间暂停发送。\n维护期间提交的短信将在维护结束后发出。\n"
     "如有疑问请联系客服：400-000-0000。", "2026-12-10 18:30"),
]


@demo_answer("GetNews")
def get_news(req):
    return reply(items=[{"name": "Item", "fields": [("id", nid), ("Title", title), ("Context", context),
                                                    ("Time", time), ("TopFlag", "0")]}
                        for nid, title, context, time in NOTICES])
