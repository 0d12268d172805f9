"""Demo answers of the start-up and login: Login opens a session of the demo account."""
from demo_registry import DemoAccount, demo_answer, reply


@demo_answer("Login", session=False)
def login(req):
    account = req.account
    given = (req.value("CpyNickname"), req.value("LoginName"), req.value("Password"))
    if given != (DemoAccount.company, DemoAccount.user, account.password):
        return reply("1", "用户名或密码错误")
    token, key = account.open_session()
    return reply(fields=[
        ("accessToken", token),
        ("secretKey", key),
        ("LoginedUid", DemoAccount.uid),
        ("IsAdmin", "1"),
        ("CpyId", "1"),
        ("SupportMoSms", "Y"),
        ("ClientVersion", account.client_version),
        ("DoNotDisturbTime", "22:00-08:00"),
        ("ClientURL", ""),
        ("UpdateURL", ""),
        ("BalanceMsg", ""),
        ("MoMsg", ""),
        ("IsViewReceipt", "Y"),
        ("NewsMsgTitle", "欢迎"),
        ("NewsMsgContext", "这是本地演示服务，数据均为示例。"),
        ("NewsLink", ""),
        ("SignName", account.sign_name),
    ])


@demo_answer("Logout")
def logout(req):
    req.account.close_session(req.token)
    return reply()
