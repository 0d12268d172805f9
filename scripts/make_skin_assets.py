#!/usr/bin/python3
"""Draws the skin pictures the client's own controls use and writes them into a skin folder.

    /usr/bin/python3 scripts/make_skin_assets.py [SKIN_FOLDER]     (default: skin/blue)

Writes:
  loading.gif, sending.gif, downloading.gif  the busy dialog's animations, 272 x 92, 12 frames
  listview/headerctrl.bmp                    the report lists' header: 40 x 26; its top-left
                                             30 x 22 fill the header, each column is cut into
                                             ends of 10 pixels and a stretched middle
  treectrl/treestate.bmp                     tree check-box states, 4 images of 16 x 16:
                                             none, unchecked, checked, partly checked
  checkbox/tick.png, checkbox/tick_disabled.png
                                             the tick of a ticked check box, 12 x 12 on
                                             transparent (style.qss draws the square)

Needs python3-pil and fonts-wqy-microhei. The output is the same on every run.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FRAME = (150, 198, 226)
TEXT = (35, 99, 133)

BUSY_SIZE = (272, 92)
BUSY_FRAMES = 12
BUSY_DELAY_MS = 80
BUSY_TEXTS = {
    "loading.gif": "正在加载数据，请稍候",
    "sending.gif": "正在发送短信，请稍候",
    "downloading.gif": "正在下载升级包，请稍候",
}


def vertical_gradient(size, top, bottom):
    width, height = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(height):
        t = y / max(height - 1, 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
        draw.line([(0, y), (width - 1, y)], fill=colour)
    return image


def busy_frame(text, step, font):
    image = vertical_gradient(BUSY_SIZE, (250, 253, 255), (222, 238, 250))
    draw = ImageDraw.Draw(image)
    draw.rectangle([0, 0, BUSY_SIZE[0] - 1, BUSY_SIZE[1] - 1], outline=FRAME)
    # A ring of dots; the bright one moves round one place per frame.
    cx, cy, radius = 40, 46, 16
    for dot in range(BUSY_FRAMES):
        angle = 2 * math.pi * dot / BUSY_FRAMES - math.pi / 2
        x = cx + radius * math.cos(angle)
        y = cy + radius * math.sin(angle)
        age = (step - dot) % BUSY_FRAMES
        shade = min(age * 18, 170)
        colour = (40 + shade // 2, 120 + shade // 3, 200 + shade // 5)
        size = 4 if age == 0 else 3
        draw.ellipse([x - size, y - size, x + size, y + size], fill=colour)
    draw.text((72, 46), text, font=font, fill=TEXT, anchor="lm")
    # Three trailing dots that fill in as the ring turns.
    end = 72 + draw.textlength(text, font=font) + 4
    for i in range((step // 3) % 4):
        draw.ellipse([end + i * 6, 50, end + i * 6 + 2, 52], fill=TEXT)
    return image


def write_busy_gif(path, text, font):
    frames = [busy_frame(text, step, font).convert("P", palette=Image.ADAPTIVE, colors=64)
              for step in range(BUSY_FRAMES)]
    frames[0].save(path, save_all=True, append_images=frames[1:], duration=BUSY_DELAY_MS,
                   loop=0, disposal=1, optimize=False)


def write_header_bitmap(path):
    image = vertical_gradient((40, 26), (253, 254, 255), (220, 236, 249))
    draw = ImageDraw.Draw(image)
    draw.line([(0, 0), (39, 0)], fill=(255, 255, 255))
    draw.line([(0, 25), (39, 25)], fill=FRAME)
    # Column separator at the right end, with a light edge beside it.
    draw.line([(38, 4), (38, 21)], fill=(176, 208, 230))
    draw.line([(39, 4), (39, 21)], fill=(255, 255, 255))
    image.save(path, "BMP")


def write_tree_states(path):
    image = Image.new("RGB", (64, 16), (255, 255, 255))
    draw = ImageDraw.Draw(image)
    for state in (1, 2, 3):
        left = state * 16
        draw.rectangle([left + 2, 2, left + 13, 13], fill=(255, 255, 255), outline=(80, 130, 170))
        if state == 2:
            draw.line([(left + 4, 8), (left + 6, 11), (left + 11, 4)], fill=(30, 90, 140), width=2)
        elif state == 3:
            draw.rectangle([left + 5, 5, left + 10, 10], fill=(70, 140, 200))
    image.save(path, "BMP")


def write_tick(path, colour):
    scale = 4  # drawn large and scaled down for smooth edges
    image = Image.new("RGBA", (12 * scale, 12 * scale), (0, 0, 0, 0))
    draw = ImageDraw.Draw(image)
    points = [(2.5 * scale, 6 * scale), (5 * scale, 8.5 * scale), (9.5 * scale, 3 * scale)]
    draw.line(points, fill=colour, width=2 * scale, joint="curve")
    image.resize((12, 12), Image.LANCZOS).save(path, "PNG")


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = argv[1] if len(argv) > 1 else os.path.join(root, "skin", "blue")
    os.makedirs(os.path.join(folder, "listview"), exist_ok=True)
    os.makedirs(os.path.join(folder, "treectrl"), exist_ok=True)
    os.makedirs(os.path.join(folder, "checkbox"), exist_ok=True)
    font = ImageFont.truetype(FONT_PATH, 14)
    for name, text in BUSY_TEXTS.items():
        write_busy_gif(os.path.join(folder, name), text, font)
    write_header_bitmap(os.path.join(folder, "listview", "headerctrl.bmp"))
    write_tree_states(os.path.join(folder, "treectrl", "treestate.bmp"))
    write_tick(os.path.join(folder, "checkbox", "tick.png"), (30, 90, 140, 255))
    write_tick(os.path.join(folder, "checkbox", "tick_disabled.png"), (160, 170, 180, 255))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
