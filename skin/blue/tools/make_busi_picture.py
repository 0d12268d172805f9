#!/usr/bin/python3
"""Draws the main window's default business picture, skin/blue/Image/busi.png (126 x 36).

/usr/bin/python3 skin/blue/tools/make_busi_picture.py
"""
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "Image", "busi.png")
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


def main():
    w, h = 126, 36
    img = Image.new("RGB", (w, h))
    left, right = (33, 92, 160), (77, 149, 220)
    draw = ImageDraw.Draw(img)
    for x in range(w):
        t = x / (w - 1)
        draw.line([(x, 0), (x, h)], fill=tuple(round(a + (b - a) * t) for a, b in zip(left, right)))
    # The quill's feather on the left, the product's name beside it.
    draw.polygon([(8, 30), (20, 8), (24, 10), (12, 31)], fill=(255, 255, 255))
    draw.text((30, 7), "Quillet", font=ImageFont.truetype(FONT, 17), fill=(255, 255, 255))
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    img.save(OUT, optimize=True)


if __name__ == "__main__":
    main()
