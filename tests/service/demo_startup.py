"""Demo answer of the login window's start-up request: the demo's versions match, its servers
stay, and no branding picture changes."""
from demo_registry import demo_answer, reply


@demo_answer("GetClientVersion", session=False)
def client_version(req):
    return reply(fields=[
        ("ClientVersion", req.account.client_version),
        ("ClientURL", ""),
        ("StartBanner", "N"),
        ("TopRightBanner", ""),
        ("LoginBanner", ""),
        ("UpdateServerIP", "N"),
    ])
