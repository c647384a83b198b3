#!/usr/bin/python3
"""Writes the legacy layouts (ZIP archives holding "index.xml") that the import tests load.

usage: make_layouts.py OUTPUT_FOLDER

Every archive is authored here; the output is the same on every run (fixed dates), so small ones
can also seed the fuzz corpus.
"""
import base64
import os
import struct
import sys
import zipfile
from xml.sax.saxutils import quoteattr

DATE = (2020, 1, 1, 0, 0, 0)

# Text that must survive into documents and scripts unchanged and never run as code.
HOSTILE = 'q"uote \'single\' back\\slash\nnew]]line]==]nul\0end"); os.exit() --'


def b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def element(name, attributes, children=()):
    text = "<" + name + "".join(" %s=%s" % (k, quoteattr(str(v))) for k, v in attributes.items())
    if not children:
        return text + "/>"
    return text + ">" + "".join(children) + "</" + name + ">"


def midi(var, type_, channel=1, data1=0, data2f=0, data2t=127, sysex=None):
    attributes = {"var": var, "type": type_, "channel": channel, "data1": data1, "data2f": data2f, "data2t": data2t}
    if sysex is not None:
        attributes["sysex"] = sysex
    return element("midi", attributes)


def control(version, name, type_, x, y, w, h, color, mappings=(), osc=None, **extra):
    attributes = {"name": b64(name) if version >= 9 else name, "type": type_, "x": x, "y": y, "w": w, "h": h,
                  "color": color}
    if osc is not None:
        attributes["osc_cs"] = b64(osc) if version >= 13 else osc
    if "text" in extra and version >= 5:
        extra["text"] = b64(extra["text"])
    attributes.update(extra)
    return element("control", attributes, mappings)


def page(version, name, controls, osc=None, **extra):
    attributes = {"name": b64(name) if version >= 9 else name}
    if osc is not None:
        attributes["osc_cs"] = b64(osc) if version >= 13 else osc
    for key in ("li_t", "la_t"):
        if key in extra:
            extra[key] = b64(extra[key])
    attributes.update(extra)
    return element("tabpage", attributes, controls)


def layout(attributes, pages):
    return '<?xml version="1.0" encoding="UTF-8"?>' + element("layout", attributes, pages)


def every_control(version):
    """One control of every legacy type, with every MIDI type and colour the format names."""
    v = version
    first = [
        control(v, "push1", "push", 10, 20, 100, 50, "red",
                [midi("x", 1, 1, 60), midi("z", 0, 1, 1), midi("c", 1, 1, 61)],
                sp="true", sr="false", velocity="true", velocity_invert="true", local_off="true"),
        control(v, "toggle1", "toggle", 120, 20, 60, 60, "green", [midi("x", 0, 2, 7, 0, 127)],
                osc="/custom/toggle", scalef="0", scalet="10"),
        control(v, "led1", "led", 190, 20, 30, 30, "blue", [midi("x", 9, sysex="F0 7E 7F 06 01 F7")]),
        control(v, "enc1", "encoder", 230, 20, 80, 80, "yellow", [midi("x", 0, 3, 20), midi("z", 0, 3, 21)]),
        control(v, "rot1", "rotaryh", 10, 120, 80, 80, "purple", [midi("x", 8, 4, 0, 0, 16383)],
                inverted="true", centered="true", response="relative"),
        control(v, "rot2", "rotaryv", 100, 120, 80, 80, "gray", [midi("x", 3)]),
        control(v, "fad1", "faderh", 190, 120, 200, 40, "orange", [midi("x", 6, 5, 40)], inverted="true"),
        control(v, "fad2", "faderv", 400, 120, 40, 200, "brown", [midi("x", 7, 6)], centered="true"),
        control(v, "xy1", "xy", 10, 220, 150, 150, "pink",
                [midi("x", 0, 1, 30), midi("y", 0, 1, 31), midi("z", 0, 1, 32), midi("c", 2, 7)],
                inverted_x="true", rev_xy="true", outline="false"),
        control(v, "mxy1", "multixy", 170, 220, 150, 150, "red",
                [midi("x%d" % k, 0, 1, 40 + k) for k in range(1, 6)] +
                [midi("y%d" % k, 0, 1, 50 + k) for k in range(1, 6)] + [midi("z3", 0, 1, 60)],
                inverted_y="true"),
    ]
    second = [
        control(v, "mf1", "multifaderh", 10, 20, 200, 160, "green",
                [midi("x%d" % k, 0, 1, 9 + k) for k in range(1, 9)] + [midi("z", 0, 1, 1)], number="8"),
        control(v, "mf2", "multifaderv", 220, 20, 160, 100, "blue",
                [midi("x1", 0, 1, 10), midi("x2", 0, 1, 11), midi("x4", 0, 1, 13), midi("c1", 1, 2, 5)],
                number="4", centered="true", osc="/custom/mf"),
        control(v, "mt1", "multitoggle", 10, 200, 160, 80, "purple",
                [midi("x1", 0, 1, 10), midi("x2", 0, 1, 30), midi("z", 0, 1, 2)],
                number_x="4", number_y="2", ex_mode="true"),
        control(v, "mp1", "multipush", 180, 200, 120, 120, "yellow",
                [midi("x%d" % k, 1, 9, 36 + k) for k in range(1, 10)], number_x="3", number_y="3"),
        control(v, "lab1", "labelh", 10, 330, 200, 30, "orange", [midi("x", 0, 1, 90)], text="Hello", size="20"),
        control(v, "lab2", "labelv", 220, 330, 30, 100, "pink", background="false", outline="false"),
        control(v, "time1", "timeh", 260, 330, 100, 30, "gray", seconds="true"),
        control(v, "time2", "timev", 370, 330, 30, 100, "red"),
        control(v, "bat1", "batteryh", 410, 330, 60, 30, "green"),
        control(v, "bat2", "batteryv", 480, 330, 30, 60, "blue"),
        control(v, "weird1", "slider", 10, 440, 50, 50, "mauve"),
    ]
    return [
        page(v, "1", first, midi_type="0", midi_channel="1", midi_data1="12", midi_data2t="127",
             li_t="One", li_c="red", li_b="true", li_s="12", la_c="green", la_b="true", la_s="16"),
        page(v, "mix", second, osc="/page/mix", scalet="0.3", midi_type="1", midi_channel="2", midi_data1="60",
             midi_data2t="100", la_t="Mix"),
    ]


def write_zip(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            archive.writestr(zipfile.ZipInfo(name, DATE), data, zipfile.ZIP_DEFLATED)


def patch_declared_sizes(path, size):
    """Makes every entry of the archive claim to inflate to size bytes."""
    with open(path, "rb") as f:
        data = bytearray(f.read())
    offset = 0
    while True:
        offset = data.find(b"PK\x03\x04", offset)
        if offset < 0:
            break
        struct.pack_into("<I", data, offset + 22, size)
        offset += 4
    offset = 0
    while True:
        offset = data.find(b"PK\x01\x02", offset)
        if offset < 0:
            break
        struct.pack_into("<I", data, offset + 24, size)
        offset += 4
    with open(path, "wb") as f:
        f.write(data)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    v = 16
    write_zip(os.path.join(out, "controls-vertical.quorbel"),
              [("index.xml", layout({"version": v, "mode": 1}, every_control(v)))])
    write_zip(os.path.join(out, "controls-horizontal.quorbel"),
              [("index.xml", layout({"version": v, "mode": 3, "orientation": "horizontal", "w": 768, "h": 1024},
                                    every_control(v)))])
    # Archives made by zipping a folder keep the layout inside it.
    write_zip(os.path.join(out, "Live.quorbel"),
              [("Live.quorbel/index.xml",
                layout({"version": v, "mode": 0, "orientation": "horizontal"},
                       [page(v, "1", [control(v, "fader1", "faderv", 10, 10, 40, 200, "red",
                                              [midi("x", 0, 1, 7)])])]))])
    # Before version 5 nothing was Base64-encoded.
    old = 4
    write_zip(os.path.join(out, "old.quorbel"),
              [("index.xml", layout({"version": old, "mode": 2},
                                    [page(old, "1", [control(old, "old label", "labelh", 0, 0, 100, 30, "red",
                                                             text="Plain text")]),
                                     page(old, "2", [control(old, "push 2", "push", 0, 0, 50, 50, "blue")])]))])
    write_zip(os.path.join(out, "hostile.quorbel"),
              [("index.xml", layout({"version": v, "mode": 1, "orientation": "horizontal"},
                                    [page(v, HOSTILE, [control(v, HOSTILE, "labelh", 0, 0, 100, 30, "red",
                                                               osc=HOSTILE, text=HOSTILE),
                                                       control(v, "p", "push", 0, 40, 50, 50, "red", osc=HOSTILE)],
                                          osc=HOSTILE, scalet="0.1"),
                                     page(v, "2", [], osc="/two]]'\\", scalet="nan")]))])
    write_zip(os.path.join(out, "no-index.quorbel"), [("other.xml", layout({"version": v}, []))])
    write_zip(os.path.join(out, "malformed.quorbel"),
              [("index.xml", '<?xml version="1.0"?><layout version="16"><tabpage name="MQ=="></layout>')])
    write_zip(os.path.join(out, "deep.quorbel"),
              [("index.xml", "<layout>" + "<a>" * 5000 + "</a>" * 5000 + "</layout>")])
    # Honest about its size, but far too large.
    write_zip(os.path.join(out, "bomb-declared.quorbel"),
              [("index.xml", "<layout>" + " " * (17 * 1024 * 1024) + "</layout>")])
    write_zip(os.path.join(out, "bomb-lying.quorbel"),
              [("index.xml", "<layout>" + " " * (17 * 1024 * 1024) + "</layout>")])
    patch_declared_sizes(os.path.join(out, "bomb-lying.quorbel"), 100)
    with open(os.path.join(out, "not-zip.quorbel"), "w") as f:
        f.write(layout({"version": v}, []))


if __name__ == "__main__":
    main()
