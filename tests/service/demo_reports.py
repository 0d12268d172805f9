"""Demo answers of the four report pages. Each reply points at a chart the double draws (a bar
per day, month or account, from the demo's sent batches) and at a CSV file of the same counts,
both served by the double under /smsreport/."""
import datetime
import io
import urllib.parse

from demo_registry import demo_answer, demo_page, escape, reply
import demo_records

SUB_ACCOUNTS = ["demo", "zhangsan", "lisi"]


def _parse(text, default):
    try:
        return datetime.datetime.strptime(text.strip(), "%Y-%m-%d").date()
    except ValueError:
        return default


def _range(query):
    today = datetime.date.today()
    begin = _parse(query.get("begin", ""), today.replace(day=1))
    end = _parse(query.get("end", ""), today)
    return begin, end


def _sent_on(account, day, target):
    """(sent, delivered) of the demo's SMS batches on `day` for `target` ("0": everyone), plus a
    steady made-up base so the chart is never empty."""
    sent = delivered = 0
    for batch in demo_records.batches(account, demo_records.SMS):
        if batch.send_time.date() == day and target in ("", "0", batch.sender):
            sent += len(batch.recipients)
            delivered += sum(1 for r in batch.recipients if r["Status"] == "1")
    base = 20 + (day.toordinal() * 37) % 60
    return sent + base, delivered + base * 9 // 10


def _days(begin, end):
    day = begin
    while day <= end and (end - begin).days < 400:
        yield day
        day += datetime.timedelta(days=1)


def _months_back(count):
    first = datetime.date.today().replace(day=1)
    months = []
    for _ in range(count):
        months.insert(0, first)
        first = (first - datetime.timedelta(days=1)).replace(day=1)
    return months


def _series(account, report, query):
    """[(label, value)] of a report."""
    target = query.get("target", "0")
    if report == "MonthSendAmount":
        rows = []
        for month in _months_back(3):
            nxt = (month + datetime.timedelta(days=32)).replace(day=1)
            total = sum(_sent_on(account, d, target)[0] for d in _days(month, nxt - datetime.timedelta(days=1)))
            rows.append(("%d年%d月" % (month.year, month.month), total))
        return rows
    begin, end = _range(query)
    if report == "ChildSendAmount":
        return [(name, sum(_sent_on(account, d, name)[0] for d in _days(begin, end)) // (i + 1))
                for i, name in enumerate(SUB_ACCOUNTS)]
    rows = []
    for day in _days(begin, end):
        sent, delivered = _sent_on(account, day, target)
        value = round(delivered * 100 / sent) if report == "SendSuccRate" else sent
        rows.append((day.strftime("%m-%d"), value))
    return rows


TITLES = {"SendSuccRate": "发送成功率（%）", "MonthSendAmount": "月发送量", "DaySendAmount": "日发送量",
          "ChildSendAmount": "各账号发送量"}


def _chart(report, rows):
    from PIL import Image, ImageDraw, ImageFont
    width, height = 760, 400
    image = Image.new("RGB", (width, height), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    try:
        font = ImageFont.truetype("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 13)
        title_font = ImageFont.truetype("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 16)
    except OSError:
        font = title_font = ImageFont.load_default()
    draw.text((20, 10), TITLES[report], fill=(35, 99, 133), font=title_font)
    left, top, bottom = 50, 50, height - 40
    draw.line([(left, top), (left, bottom), (width - 20, bottom)], fill=(120, 120, 120))
    peak = max([v for _, v in rows] + [1])
    slot = (width - 20 - left) / max(len(rows), 1)
    bar = max(2, int(slot * 0.6))
    step = max(1, len(rows) // 12)
    for i, (label, value) in enumerate(rows):
        x = left + int(slot * i + (slot - bar) / 2)
        y = bottom - int((bottom - top - 20) * value / peak)
        draw.rectangle([x, y, x + bar, bottom - 1], fill=(66, 139, 202))
        if len(rows) <= 12:
            draw.text((x, y - 16), str(value), fill=(60, 60, 60), font=font)
        if i % step == 0:
            draw.text((x, bottom + 6), label, fill=(60, 60, 60), font=font)
    out = io.BytesIO()
    image.save(out, "PNG")
    return out.getvalue()


def _csv(rows):
    text = "".join("%s,%s\r\n" % (label, value) for label, value in rows)
    return (text.encode("utf-8"), "text/csv; charset=utf-8")


def _register_files(report):
    @demo_page("/smsreport/%s.png" % report)
    def chart(account, query):
        return (_chart(report, _series(account, report, query)), "image/png")

    @demo_page("/smsreport/%s.csv" % report)
    def csv(account, query):
        return _csv(_series(account, report, query))


for _name in TITLES:
    _register_files(_name)


def _address(report, ext, **query):
    return "/smsreport/%s.%s?%s" % (report, ext, urllib.parse.urlencode(query))


def _dated(req, report):
    query = {"begin": req.value("BeginDate"), "end": req.value("EndDate"), "target": req.value("TargetLoginName", "0")}
    return reply(fields=[("Description", TITLES[report]), ("BeginDate", query["begin"]), ("EndDate", query["end"]),
                         ("csvFile", _address(report, "csv", **query)), ("imgFile", _address(report, "png", **query))])


@demo_answer("GetSendSuccRateReport")
def send_succ_rate(req):
    return _dated(req, "SendSuccRate")


@demo_answer("GetSendDailyReport")
def send_daily(req):
    return _dated(req, "DaySendAmount")


@demo_answer("GetSendUsersReport")
def send_users(req):
    return _dated(req, "ChildSendAmount")


@demo_answer("GetSendMonthReport")
def send_month(req):
    target = req.value("TargetLoginName", "0")
    links = []
    for i, month in enumerate(_months_back(3)):
        caption = "%d年%d月报表" % (month.year, month.month)
        path = _address("MonthSendAmount", "csv", target=target, month=month.strftime("%Y-%m"))
        links.append('<csv%dFile desc="%s">%s</csv%dFile>' % (i + 1, escape(caption), escape(path), i + 1))
    img = escape(_address("MonthSendAmount", "png", target=target))
    return {"raw": "<Response><Code>0</Code><errorDesc></errorDesc><Description>月发送量</Description>%s"
                   "<imgFile>%s</imgFile></Response>" % ("".join(links), img)}
