"""Demo answers of the main window's header: GetAccountInfo gives the logged-in user's name, the
validity of the balance and the balance itself (the demo account's, which the sends lower)."""
from demo_registry import DemoAccount, demo_answer, reply


@demo_answer("GetAccountInfo")
def account_info(req):
    with req.account.lock:
        balance = req.account.balance
    return reply(fields=[
        ("LoginedName", DemoAccount.user),
        ("ExpireTime", "2099-12-31"),
        ("BalanceCount", str(balance)),
    ])
