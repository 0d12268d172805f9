"""Demo answers of the site list: the account's two web sites (GetSites) and the address of each
site's preview picture (GetSitePreview), a small one-colour PNG the double draws and serves."""
import struct
import zlib

from demo_registry import demo_answer, demo_page, reply

SITES = (
    ("1", "演示商城", "http://www.example.com/shop", (45, 125, 210)),
    ("2", "活动报名", "http://www.example.com/signup", (230, 120, 40)),
)


def png(width, height, rgb):
    """A PNG of one colour (8-bit RGB, no filter)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height))
            + chunk(b"IEND", b""))


@demo_answer("GetSites")
def get_sites(req):
    return reply(items=[{"name": "site", "fields": [("id", i), ("name", n), ("url", u)]} for i, n, u, _ in SITES])


@demo_answer("GetSitePreview")
def get_site_preview(req):
    site_id = req.value("SiteId").strip()
    if not any(site_id == i for i, _, _, _ in SITES):
        return reply("1", "站点不存在")
    return reply(fields=[("imgFile", "/demo/site%s.png" % site_id)])


def _register_picture(site_id, rgb):
    @demo_page("/demo/site%s.png" % site_id)
    def picture(account, query):
        return png(240, 180, rgb), "image/png"


for _id, _name, _url, _rgb in SITES:
    _register_picture(_id, _rgb)
