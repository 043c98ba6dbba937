#!/usr/bin/env python3
"""Writes the built-in promotional entry resources: UTF-16LE with a byte-order mark, three
lines per entry (Text=, Tooltip=, Url=), CR LF between lines and none after the last. Run it
from any folder; the files land next to this script."""

import pathlib

URL = "/{App}/More.php?id="

NEUTRAL = [
    ("apps", "More desktop tools", "Small programs that keep your desktop tidy"),
    ("iphone", "Apps for your phone", "Take your shortcuts along on your phone"),
    ("converters", "File converters", "Turn documents, pictures and sound into the format you need"),
    ("tube", "Video tools", "Save online videos and watch them later"),
    ("tune", "Music tools", "Play, tag and sort your music collection"),
    ("antivirus", "Virus protection", "Keep harmful files off your computer"),
    ("antispyware", "Spyware removal", "Find and remove programs that spy on you"),
    ("games", "Free games", ""),
    ("shopping", "Shopping deals", ""),
    ("earn", "Earn with us", ""),
]

CHINESE = [
    ("apps", "更多桌面工具", "让桌面井井有条的小程序"),
    ("converts", "文件格式转换", "把文档、图片和音频转换成需要的格式"),
    ("antivirus", "病毒防护", "把有害文件挡在电脑之外"),
    ("antispyware", "间谍软件清除", "查找并清除窥探隐私的程序"),
    ("games", "免费小游戏", "休息一下，玩几局小游戏"),
    ("shopping", "购物优惠", "精选网上购物优惠"),
    ("netgames", "网络游戏", "和朋友一起在线游戏"),
]


def write(path: pathlib.Path, entries) -> None:
    lines = []
    for ident, text, tooltip in entries:
        lines += [f"Text={text}", f"Tooltip={tooltip}", f"Url={URL}{ident}"]
    path.write_bytes(b"\xff\xfe" + "\r\n".join(lines).encode("utf-16-le"))


def main() -> None:
    folder = pathlib.Path(__file__).resolve().parent
    write(folder / "LINKAD", NEUTRAL)
    write(folder / "LINKAD_ZH_CN", CHINESE)


if __name__ == "__main__":
    main()
