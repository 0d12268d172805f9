#!/usr/bin/python3
"""Draws the updater window's pictures.

    /usr/bin/python3 updater/images/make_images.py [FOLDER]     (default: this script's folder)

Writes:
  icon133.png     the program's icon, 32 x 32: a blue disc with a white arrow pointing up
  picture142.bmp  the picture beside the steps, 200 x 300, 24-bit: a sky gradient, a large
                  arrow rising out of a box, and the words "客户端升级"

Needs python3-pil and fonts-wqy-microhei. The output is the same on every run.
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
BLUE = (38, 112, 186)
DEEP = (23, 74, 128)
WHITE = (255, 255, 255)


def gradient(size, top, bottom):
    width, height = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(height - 1, 1)
        draw.line([(0, y), (width - 1, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    return image


def arrow(draw, cx, top, width, height, fill):
    head = height * 0.45
    shaft = width * 0.36
    draw.polygon([(cx, top), (cx + width / 2, top + head), (cx + shaft / 2, top + head),
                  (cx + shaft / 2, top + height), (cx - shaft / 2, top + height),
                  (cx - shaft / 2, top + head), (cx - width / 2, top + head)], fill=fill)


def write_icon(path):
    image = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    draw.ellipse([1, 1, 30, 30], fill=BLUE + (255,), outline=DEEP + (255,))
    arrow(draw, 16, 6, 16, 20, WHITE + (255,))
    image.save(path, optimize=False)


def write_picture(path):
    image = gradient((200, 300), (214, 232, 248), (120, 172, 222))
    draw = ImageDraw.Draw(image)
    # A box the arrow rises from.
    draw.rectangle([50, 190, 150, 250], fill=(245, 249, 253), outline=DEEP, width=2)
    draw.line([(50, 205), (150, 205)], fill=DEEP, width=2)
    arrow(draw, 100, 60, 90, 150, BLUE)
    font = ImageFont.truetype(FONT_PATH, 24)
    draw.text((100, 278), "客户端升级", font=font, fill=DEEP, anchor="mm")
    image.save(path, format="BMP")


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    write_icon(os.path.join(folder, "icon133.png"))
    write_picture(os.path.join(folder, "picture142.bmp"))


if __name__ == "__main__":
    main()
