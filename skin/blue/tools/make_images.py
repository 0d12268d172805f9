#!/usr/bin/python3
"""Draws the blue skin's own icons and pictures (run from anywhere; writes beside this folder).

Every picture is drawn here from simple shapes at four times the size and scaled down, so the
skin ships nothing it did not make itself. Run with Debian's python3 and python3-pil.
"""
import os
from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SKIN = os.path.dirname(HERE)
BLUE = (47, 111, 181, 255)
LIGHT = (74, 144, 217, 255)
WHITE = (255, 255, 255, 255)
ORANGE = (232, 142, 38, 255)
GREEN = (56, 160, 84, 255)
RED = (208, 58, 58, 255)
S = 4  # drawing scale


def canvas(size):
    img = Image.new("RGBA", (size * S, size * S), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def save(img, size, path):
    img.resize((size, size), Image.LANCZOS).save(os.path.join(SKIN, path))


def box(d, x0, y0, x1, y1, **kw):
    d.rounded_rectangle([x0 * S, y0 * S, x1 * S, y1 * S], radius=kw.pop("r", 1) * S, **kw)


def icon(name, draw, size=16):
    img, d = canvas(size)
    draw(d, size)
    save(img, size, os.path.join("icon", name))


def address_book(d, n):
    box(d, 2, 1, n - 3, n - 2, fill=BLUE)
    box(d, 4, 3, n - 5, n - 4, fill=WHITE, r=0.5)
    d.ellipse([n / 2 * S - 2 * S, 4.5 * S, n / 2 * S + 2 * S, 8.5 * S], fill=LIGHT)
    d.pieslice([n / 2 * S - 3.5 * S, 8.5 * S, n / 2 * S + 3.5 * S, 15 * S], 180, 360, fill=LIGHT)


def blacklist(d, n):
    d.ellipse([1 * S, 1 * S, (n - 1) * S, (n - 1) * S], outline=RED, width=2 * S)
    d.line([3.5 * S, (n - 3.5) * S, (n - 3.5) * S, 3.5 * S], fill=RED, width=2 * S)


def message(d, n):
    box(d, 1, 3, n - 1, n - 3, fill=BLUE)
    d.line([1.5 * S, 3.5 * S, n / 2 * S, 9 * S, (n - 1.5) * S, 3.5 * S], fill=WHITE, width=S)


def clock(d, n):
    d.ellipse([1 * S, 1 * S, (n - 1) * S, (n - 1) * S], fill=BLUE)
    d.ellipse([2.5 * S, 2.5 * S, (n - 2.5) * S, (n - 2.5) * S], fill=WHITE)
    d.line([n / 2 * S, n / 2 * S, n / 2 * S, 4 * S], fill=BLUE, width=S)
    d.line([n / 2 * S, n / 2 * S, (n - 4.5) * S, n / 2 * S], fill=BLUE, width=S)


def accept(d, n):
    box(d, 1, 8, n - 1, n - 2, fill=BLUE)
    d.polygon([(n / 2 * S, 10 * S), (4 * S, 5 * S), (6.5 * S, 5 * S), (6.5 * S, 1 * S),
               (9.5 * S, 1 * S), (9.5 * S, 5 * S), (12 * S, 5 * S)], fill=GREEN)


def picture(d, n):
    box(d, 1, 2, n - 1, n - 2, fill=BLUE)
    box(d, 2.5, 3.5, n - 2.5, n - 3.5, fill=WHITE, r=0.3)
    d.polygon([(3 * S, 12 * S), (7 * S, 7 * S), (10 * S, 10.5 * S), (11.5 * S, 9 * S), (13 * S, 12 * S)], fill=GREEN)
    d.ellipse([10 * S, 4.5 * S, 12 * S, 6.5 * S], fill=ORANGE)


def gear(d, n):
    c = n / 2 * S
    for k in range(8):
        import math
        a = k * math.pi / 4
        x, y = c + math.cos(a) * 5.8 * S, c + math.sin(a) * 5.8 * S
        d.ellipse([x - 1.6 * S, y - 1.6 * S, x + 1.6 * S, y + 1.6 * S], fill=BLUE)
    d.ellipse([c - 5 * S, c - 5 * S, c + 5 * S, c + 5 * S], fill=BLUE)
    d.ellipse([c - 2 * S, c - 2 * S, c + 2 * S, c + 2 * S], fill=WHITE)


def user(d, n):
    d.ellipse([5 * S, 1 * S, 11 * S, 7 * S], fill=BLUE)
    d.pieslice([2 * S, 8 * S, 14 * S, 22 * S], 180, 360, fill=LIGHT)


def key(d, n):
    d.ellipse([1 * S, 1 * S, 8 * S, 8 * S], fill=ORANGE)
    d.ellipse([3 * S, 3 * S, 6 * S, 6 * S], fill=WHITE)
    d.line([6.5 * S, 6.5 * S, 14 * S, 14 * S], fill=ORANGE, width=2 * S)
    d.line([11 * S, 11 * S, 13 * S, 9 * S], fill=ORANGE, width=2 * S)


def bars(d, n, extra=None):
    d.line([1.5 * S, 1 * S, 1.5 * S, 14.5 * S, 15 * S, 14.5 * S], fill=BLUE, width=S)
    for i, h in enumerate((5, 9, 7)):
        box(d, 3.5 + i * 3.7, 14 - h, 5.8 + i * 3.7, 14, fill=LIGHT, r=0.3)
    if extra:
        extra(d, n)


def check(d, n):
    d.line([8 * S, 4 * S, 10 * S, 6.5 * S, 15 * S, 1 * S], fill=GREEN, width=int(1.6 * S))


def people(d, n):
    d.ellipse([11 * S, 1 * S, 15 * S, 5 * S], fill=ORANGE)


def calendar(d, n, day=False):
    box(d, 1, 2, n - 1, n - 1, fill=BLUE)
    box(d, 2, 5, n - 2, n - 2, fill=WHITE, r=0.3)
    for x in (4, 11):
        box(d, x, 1, x + 1.2, 4, fill=BLUE, r=0.3)
    if day:
        box(d, 6, 8, 10, 12, fill=ORANGE, r=0.5)
    else:
        for gx in range(3):
            for gy in range(2):
                box(d, 3.5 + gx * 3.3, 7 + gy * 3.3, 5.5 + gx * 3.3, 9 + gy * 3.3, fill=LIGHT, r=0.2)


def logo(d, n):
    box(d, 0.5, 0.5, n - 0.5, n - 0.5, fill=WHITE, r=4)
    d.ellipse([4 * S, 4 * S, (n - 4) * S, (n - 4) * S], outline=BLUE, width=int(2.6 * S))
    d.line([(n - 8) * S, (n - 8) * S, (n - 3.5) * S, (n - 3.5) * S], fill=BLUE, width=int(2.6 * S))


def main():
    os.makedirs(os.path.join(SKIN, "icon"), exist_ok=True)
    os.makedirs(os.path.join(SKIN, "images"), exist_ok=True)
    icon("icon_address_book.png", address_book)
    icon("icon_blacklist.png", blacklist)
    icon("icon_message.png", message)
    icon("icon_time.png", clock)
    icon("icon_accept.png", accept)
    icon("icon_multimedia_message.png", picture)
    icon("icon_manage.png", gear)
    icon("icon_user.png", user)
    icon("icon_pwd_change.png", key)
    icon("icon_chart_success.png", lambda d, n: bars(d, n, check))
    icon("icon_calendar_month.png", calendar)
    icon("icon_calendar_day.png", lambda d, n: calendar(d, n, True))
    icon("icon_chart_users.png", lambda d, n: bars(d, n, people))
    icon("icon_address_book_main.png", address_book)
    icon("icon_message_main.png", message)
    icon("icon_manage_main.png", gear)
    icon("icon_chart_main.png", lambda d, n: bars(d, n, None))
    img, d = canvas(24)
    logo(d, 24)
    save(img, 24, os.path.join("images", "logo.png"))


if __name__ == "__main__":
    main()
