"""Demo answers of the system settings: the company's details (GetCpyInfo, ChangeCpyInfo), the
password change (ChangePassword) and the two verification pages the details point to."""
from demo_registry import demo_answer, demo_page, reply

# The details the service keeps; ChangeCpyInfo replaces the eleven that the client sends.
SENT_FIELDS = ("CpyMail", "CpyTel", "CpyIm", "CpyAddress", "CpyName", "CpySignName", "CpyInfo",
               "CpyLinkman", "CpyProvince", "CpyVocation", "CpyIDCard")


def company(account):
    """The demo company's details, made on first use."""
    with account.lock:
        details = account.state.get("company")
        if details is None:
            details = {
                "CpyMail": "demo@example.com",
                "CpyTel": "",
                "CpyIm": "",
                "CpyAddress": "",
                "CpyName": "演示科技有限公司",
                "CpySignName": account.sign_name,
                "CpyInfo": "",
                "CpyLinkman": "张三",
                "CpyProvince": "北京",
                "CpyVocation": "",
                "CpyIDCard": "",
                "CpyMobile": "13800000000",
                "IsMailVerify": "N",
            }
            account.state["company"] = details
        return details


@demo_answer("GetCpyInfo")
def get_company_info(req):
    details = dict(company(req.account))
    base = "http://127.0.0.1:%d" % req.account.port
    fields = [(name, details[name]) for name in SENT_FIELDS]
    fields += [
        ("CpyMobile", details["CpyMobile"]),
        ("CpyNickName", req.account.company),
        ("IsMailVerify", details["IsMailVerify"]),
        ("AuthmailURL", base + "/verify/mail?token=%s"),
        ("UserPhoneURL", base + "/verify/phone?token=%s"),
    ]
    return reply(fields=fields)


@demo_answer("ChangeCpyInfo")
def change_company_info(req):
    account = req.account
    with account.lock:
        details = company(account)
        for name in SENT_FIELDS:
            details[name] = req.value(name)
        account.sign_name = details["CpySignName"]
    return reply()


@demo_answer("ChangePassword")
def change_password(req):
    account = req.account
    with account.lock:
        if req.value("oldPassword") != account.password:
            return reply("1", "原密码错误")
        account.password = req.value("newPassword")
    return reply()


def verify_page(account, query, what):
    known = account.session_key(query.get("token", "")) is not None
    return "<html><body><p>演示服务：%s（%s）</p></body></html>" % (what, "会话有效" if known else "会话无效")


@demo_page("/verify/mail")
def mail_page(account, query):
    return verify_page(account, query, "邮箱验证")


@demo_page("/verify/phone")
def phone_page(account, query):
    return verify_page(account, query, "手机验证")


# The safety reminders, in the order the client sends them: (element, caption, Enable, RemindWay).
REMIND_KINDS = (("Balance", "余额提醒", "Y", "1"), ("Expiration", "到期提醒", "Y", "3"),
                ("InChange", "资料变更提醒", "Y", "0"), ("DiffLogin", "异地登录提醒", "Y", "2"),
                ("Subscripe", "订阅提醒", "N", "0"), ("Excess", "超量提醒", "Y", "1"))


def reminders(account):
    """The demo company's reminder ways and excess threshold, made on first use."""
    with account.lock:
        kept = account.state.get("remind")
        if kept is None:
            kept = {"ways": {kind: way for kind, _, _, way in REMIND_KINDS}, "excess": "500"}
            account.state["remind"] = kept
        return kept


@demo_answer("GetCpyRemind")
def get_reminders(req):
    kept = reminders(req.account)
    items = []
    for kind, caption, enable, _ in REMIND_KINDS:
        fields = [("Caption", caption), ("Enable", enable), ("RemindWay", kept["ways"][kind])]
        if kind == "Excess":
            fields += [("Excessnum", "100,500,1000"), ("Excessvalue", kept["excess"])]
        items.append({"name": kind, "fields": fields})
    return reply(items=items)


@demo_answer("ChangeCpyRemind")
def change_reminders(req):
    kept = reminders(req.account)
    with req.account.lock:
        for kind, _, _, _ in REMIND_KINDS:
            kept["ways"][kind] = req.value(kind)
        kept["excess"] = req.value("Excessnum")
    return reply()
