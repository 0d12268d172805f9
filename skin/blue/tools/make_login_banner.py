#!/usr/bin/python3
"""Draws the login window's default banner, skin/blue/Image/login.png (440 x 110).

/usr/bin/python3 skin/blue/tools/make_login_banner.py
"""
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Image", "login.png")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def main():
    w, h = 440, 110
    img = Image.new("RGB", (w, h))
    top, bottom = (77, 149, 220), (33, 92, 160)
    for y in range(h):
        t = y / (h - 1)
        row = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        ImageDraw.Draw(img).line([(0, y), (w, y)], fill=row)
    draw = ImageDraw.Draw(img)
    # Soft circles on the right, the quill's feather strokes on the left.
    for i, r in enumerate((70, 52, 34)):
        draw.ellipse([w - 90 - r, 60 - r, w - 90 + r, 60 + r], outline=(255, 255, 255, 40 + 20 * i), width=2)
    draw.polygon([(34, 88), (70, 30), (76, 34), (42, 90)], fill=(255, 255, 255))
    draw.line([(30, 94), (40, 86)], fill=(255, 255, 255), width=3)
    draw.text((92, 34), "Quillet", font=ImageFont.truetype(FONT, 30), fill=(255, 255, 255))
    draw.text((94, 72), "企业短信客户端", font=ImageFont.truetype(FONT, 15), fill=(224, 238, 252))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    img.save(OUT, optimize=True)


if __name__ == "__main__":
    main()
