#!/usr/bin/env python3
"""Writes the stock layouts: each one document, compressed into a single zlib stream, and the
assembler source that places the streams in the program (BVStockLayoutsData.cpp).

usage: make_stock_layouts.py OUTPUT_DIR
The output is the same on every run: no clock and no unseeded randomness."""
import os
import random
import sys
import zlib

HEADER = "<?xml version='1.0' encoding='UTF-8'?>\n"


def cdata(text):
    return "<![CDATA[" + text.replace("]]>", "]]]]><![CDATA[>") + "]]>"


def prop(kind, key, value):
    if kind == "r":
        x, y, w, h = value
        inner = f"<x>{x}</x><y>{y}</y><w>{w}</w><h>{h}</h>"
    elif kind == "c":
        r, g, b, a = value
        inner = f"<r>{r}</r><g>{g}</g><b>{b}</b><a>{a}</a>"
    elif kind == "s":
        inner = cdata(value)
    else:
        inner = str(value)
    return f"<property type='{kind}'><key>{cdata(key)}</key><value>{inner}</value></property>"


class Node:
    def __init__(self, ident, kind, frame=None, name=None, **extra):
        self.ident, self.kind = ident, kind
        self.props = []
        self.values = []
        self.messages = []
        self.children = []
        if name is not None:
            self.props.append(prop("s", "name", name))
        if frame is not None:
            self.props.append(prop("r", "frame", frame))
        for key, (kind_letter, value) in extra.items():
            self.props.append(prop(kind_letter, key, value))

    def add(self, child):
        self.children.append(child)
        return child

    def script(self, text):
        self.props.append(prop("s", "script", text))
        return self

    def default(self, key, value):
        self.values.append(f"<value><key>{cdata(key)}</key><locked>0</locked><lockedDefaultCurrent>0</lockedDefaultCurrent>"
                           f"<default>{cdata(str(value))}</default><defaultPull>0</defaultPull></value>")
        return self

    def xml(self, out):
        out.append(f"<node ID='{self.ident}' type='{self.kind}'>")
        if self.props:
            out.append("<properties>" + "".join(self.props) + "</properties>")
        if self.values:
            out.append("<values>" + "".join(self.values) + "</values>")
        if self.messages:
            out.append("<messages>" + "".join(self.messages) + "</messages>")
        if self.children:
            out.append("<children>")
            for child in self.children:
                child.xml(out)
            out.append("</children>")
        out.append("</node>\n")


# --- the four message kinds

def midi(node, kind, channel, data1, key="x"):
    node.messages.append(
        "<midi><enabled>1</enabled><send>1</send><receive>1</receive><feedback>0</feedback><connections>11111</connections>"
        f"<message><type>{kind}</type><channel>{channel}</channel><data1>{data1}</data1><data2>0</data2></message>"
        "<values><value><type>CONSTANT</type><key><![CDATA[]]></key><scaleMin>0</scaleMin><scaleMax>15</scaleMax></value>"
        f"<value><type>CONSTANT</type><key><![CDATA[]]></key><scaleMin>0</scaleMin><scaleMax>127</scaleMax></value>"
        f"<value><type>VALUE</type><key>{cdata(key)}</key><scaleMin>0</scaleMin><scaleMax>127</scaleMax></value></values></midi>")


def osc(node, path, key="x"):
    node.messages.append(
        "<osc><enabled>1</enabled><send>1</send><receive>1</receive><feedback>0</feedback><connections>11111</connections>"
        f"<path><partial><type>CONSTANT</type><conversion>STRING</conversion><value>{cdata(path)}</value>"
        "<scaleMin>0</scaleMin><scaleMax>1</scaleMax></partial></path>"
        f"<arguments><partial><type>VALUE</type><conversion>FLOAT</conversion><value>{cdata(key)}</value>"
        "<scaleMin>0</scaleMin><scaleMax>1</scaleMax></partial></arguments></osc>")


def local(node, target_id, source="x", target="x"):
    node.messages.append(
        f"<local><enabled>1</enabled><triggers><trigger><var>{cdata(source)}</var><condition>ANY</condition></trigger></triggers>"
        f"<type>VALUE</type><conversion>FLOAT</conversion><value>{cdata(source)}</value><scaleMin>0</scaleMin><scaleMax>1</scaleMax>"
        f"<dstType>VALUE</dstType><dstVar>{cdata(target)}</dstVar><dstID>{cdata(target_id)}</dstID></local>")


def gamepad(node, kind, key="x"):
    node.messages.append(
        f"<gamepad><enabled>1</enabled><connections>11111</connections><type>{kind}</type><conversion>FLOAT</conversion>"
        f"<scaleMin>0</scaleMin><scaleMax>1</scaleMax><targetType>VALUE</targetType><targetVar>{cdata(key)}</targetVar></gamepad>")


def document(version, root, meta=None):
    out = [HEADER, f"<brevml version='{version}'>\n"]
    if meta:
        root.props.append(prop("s", "metaCreator", meta[0]))
        root.props.append(prop("s", "metaComments", meta[1]))
    root.xml(out)
    out.append("</brevml>\n")
    return "".join(out)


def root_group(prefix, width, height):
    return Node(f"{prefix}-root", "GROUP", (0, 0, width, height), prefix,
                color=("c", (0.12, 0.12, 0.14, 1)))


# --- the layouts

def mixer(prefix, channels, width=1024, height=768):
    root = root_group(prefix, width, height)
    strip = (width - 20) // channels
    for i in range(channels):
        x = 10 + i * strip
        fader = root.add(Node(f"{prefix}-fader{i + 1}", "FADER", (x, 90, strip - 10, height - 200), f"fader{i + 1}"))
        midi(fader, "CONTROLCHANGE", 0, 7 + i)
        osc(fader, f"/mixer/{i + 1}/level")
        knob = root.add(Node(f"{prefix}-pan{i + 1}", "RADIAL", (x, 10, strip - 10, 70), f"pan{i + 1}",
                             centered=("b", "1")))
        osc(knob, f"/mixer/{i + 1}/pan")
        mute = root.add(Node(f"{prefix}-mute{i + 1}", "BUTTON", (x, height - 100, strip - 10, 40), f"mute{i + 1}",
                             buttonType=("i", 1)))
        midi(mute, "NOTE_ON", 0, 36 + i)
        label = root.add(Node(f"{prefix}-label{i + 1}", "LABEL", (x, height - 50, strip - 10, 40), f"label{i + 1}"))
        label.default("text", f"Ch {i + 1}")
        local(fader, f"{prefix}-label{i + 1}", "x", "text")
    return root


def pads(prefix, columns, rows, width=1024, height=768):
    root = root_group(prefix, width, height)
    grid = root.add(Node(f"{prefix}-grid", "GRID", (10, 10, width - 20, height - 20), "pads",
                         gridType=("i", 1), gridX=("i", columns), gridY=("i", rows)))
    midi(grid, "NOTE_ON", 9, 36)
    return root


def pager_layout(prefix, pages, width=1024, height=768):
    root = root_group(prefix, width, height)
    pager = root.add(Node(f"{prefix}-pager", "PAGER", (0, 0, width, height), "pager"))
    kinds = ["FADER", "RADIAL", "ENCODER", "XY", "RADAR", "RADIO", "BUTTON", "BOX"]
    for p in range(pages):
        page = pager.add(Node(f"{prefix}-page{p + 1}", "GROUP", (0, 40, width, height - 40), f"{p + 1}"))
        for i in range(4):
            kind = kinds[(p * 4 + i) % len(kinds)]
            ident = f"{prefix}-p{p + 1}c{i + 1}"
            control = page.add(Node(ident, kind, (20 + i * 250, 60, 230, 230), f"{kind.lower()}{p * 4 + i + 1}"))
            if kind not in ("BOX",):
                osc(control, f"/page{p + 1}/{i + 1}")
    return root


def scripted(prefix, width=1024, height=768):
    root = root_group(prefix, width, height)
    fader = root.add(Node(f"{prefix}-fader", "FADER", (20, 20, 80, 500), "level"))
    readout = root.add(Node(f"{prefix}-readout", "LABEL", (120, 20, 300, 60), "readout"))
    readout.script("function init()\n  self.values.text = 'ready'\nend\n")
    fader.script("function onValueChanged(key)\n"
                 "  if key == 'x' then\n"
                 "    local label = self.parent:findByName('readout')\n"
                 "    if label then label.values.text = string.format('%d %%', math.floor(self.values.x * 100)) end\n"
                 "  end\n"
                 "end\n")
    counter = root.add(Node(f"{prefix}-counter", "TEXT", (120, 100, 300, 200), "counter"))
    counter.script("local frames = 0\n"
                   "function update()\n"
                   "  frames = frames + 1\n"
                   "  if frames % 60 == 0 then self.values.text = 'frames: ' .. frames end\n"
                   "end\n")
    button = root.add(Node(f"{prefix}-reset", "BUTTON", (440, 20, 120, 60), "reset"))
    button.script("function onValueChanged(key)\n"
                  "  if key == 'x' and self.values.x == 1 then\n"
                  "    self:notify('reset')\n"
                  "  end\n"
                  "end\n")
    root.script("function onReceiveNotify(key, value)\n"
                "  if key == 'reset' then\n"
                "    local fader = self:findByName('level')\n"
                "    if fader then fader.values.x = 0 end\n"
                "  end\n"
                "end\n")
    gamepad(fader, "STICK_LEFT_Y")
    midi(fader, "CONTROLCHANGE", 0, 1)
    return root


def xy_surface(prefix, count, width=1024, height=768):
    root = root_group(prefix, width, height)
    size = (width - 30) // count
    for i in range(count):
        pad = root.add(Node(f"{prefix}-xy{i + 1}", "XY", (10 + i * (size + 10), 10, size - 10, size - 10), f"xy{i + 1}"))
        osc(pad, f"/xy/{i + 1}/x", "x")
        osc(pad, f"/xy/{i + 1}/y", "y")
        gamepad(pad, "STICK_LEFT_X" if i % 2 == 0 else "STICK_RIGHT_X", "x")
        gamepad(pad, "STICK_LEFT_Y" if i % 2 == 0 else "STICK_RIGHT_Y", "y")
    radar = root.add(Node(f"{prefix}-radar", "RADAR", (10, height - 250, 240, 240), "radar"))
    osc(radar, "/radar")
    return root


def transport(prefix, width=1024, height=300):
    root = root_group(prefix, width, height)
    names = ["rewind", "play", "stop", "record", "forward"]
    for i, name in enumerate(names):
        button = root.add(Node(f"{prefix}-{name}", "BUTTON", (10 + i * 110, 10, 100, 100), name))
        midi(button, "NOTE_ON", 0, 91 + i)
        caption = root.add(Node(f"{prefix}-{name}-label", "LABEL", (10 + i * 110, 115, 100, 30), f"{name}label"))
        caption.default("text", name.capitalize())
    encoder = root.add(Node(f"{prefix}-jog", "ENCODER", (600, 10, 200, 200), "jog"))
    midi(encoder, "CONTROLCHANGE", 0, 60)
    gamepad(encoder, "BUTTON_A")
    return root


def selector(prefix, steps, width=1024, height=400):
    root = root_group(prefix, width, height)
    radio = root.add(Node(f"{prefix}-radio", "RADIO", (10, 10, width - 20, 80), "scene", steps=("i", steps)))
    midi(radio, "PROGRAMCHANGE", 0, 0)
    osc(radio, "/scene")
    text = root.add(Node(f"{prefix}-notes", "TEXT", (10, 100, width - 20, height - 110), "notes"))
    text.default("text", "Choose a scene above.")
    local(radio, f"{prefix}-notes", "x", "text")
    return root


def large(prefix, target_bytes):
    """A generated layout of many pages of many controls, near target_bytes of XML."""
    rng = random.Random(20261213)
    root = root_group(prefix, 2048, 1536)
    pager = root.add(Node(f"{prefix}-pager", "PAGER", (0, 0, 2048, 1536), "pages"))
    kinds = ["FADER", "BUTTON", "RADIAL", "ENCODER", "LABEL", "XY", "RADIO", "BOX", "TEXT", "RADAR"]
    out_size = 0
    page_number = 0
    per_page = 120
    while out_size < target_bytes:
        page_number += 1
        page = pager.add(Node(f"{prefix}-page{page_number}", "GROUP", (0, 40, 2048, 1496), f"{page_number}"))
        for i in range(per_page):
            kind = kinds[rng.randrange(len(kinds))]
            ident = f"{prefix}-{page_number}-{i}"
            control = page.add(Node(ident, kind, ((i % 12) * 170, 40 + (i // 12) * 145, 160, 135), f"{kind.lower()}{i}"))
            osc(control, f"/p{page_number}/{kind.lower()}/{i}")
            midi(control, "CONTROLCHANGE", page_number % 16, i % 128)
        chunk = []
        page.xml(chunk)
        out_size += sum(len(part) for part in chunk)
    return root


# (file name, display name or None when unlisted, version, builder, meta) in list order.
LAYOUTS = [
    ("Mixer8.qrbl", "Mixer (8 channels)", 2, lambda: mixer("mix8", 8), None),
    ("Pads4x4.qrbl", "Drum Pads", 2, lambda: pads("pads", 4, 4), None),
    ("Transport.qrbl", "Transport", 2, lambda: transport("transport"), None),
    ("XYPads.qrbl", "XY Pads", 3, lambda: xy_surface("xy", 2), None),
    ("Mixer16.qrbl", "Mixer (16 channels)", 2, lambda: mixer("mix16", 16, 1600, 900), None),
    ("ScriptingBasics.qrbl", "Scripting Basics", 3, lambda: scripted("script"),
     ("Quorbel", "Shows a script per control: a readout, a frame counter and a reset that notifies the root.")),
    ("Pages.qrbl", "Pages", 2, lambda: pager_layout("pages", 4), None),
    ("Scenes.qrbl", "Scene Selector", 2, lambda: selector("scenes", 8), None),
    ("Keys.qrbl", "Keyboard", 2, lambda: pads("keys", 12, 2, 1400, 400), None),
    ("Mixer4.qrbl", "Mixer (4 channels)", 2, lambda: mixer("mix4", 4, 600, 700), None),
    ("XYQuad.qrbl", "Four XY Pads", 2, lambda: xy_surface("xyquad", 4, 1400, 800), None),
    ("StepSequencer.qrbl", "Step Sequencer", 2, lambda: pads("steps", 16, 4, 1600, 500), None),
    ("PagesLarge.qrbl", "Eight Pages", 2, lambda: pager_layout("pages8", 8), None),
    ("Lighting.qrbl", "Lighting Desk", 2, lambda: mixer("light", 12, 1280, 720), None),
    ("Presets.qrbl", "Presets", 2, lambda: selector("presets", 12, 1280, 500), None),
    ("Pads8x8.qrbl", "Pad Matrix", 2, lambda: pads("matrix", 8, 8), None),
    ("DJ.qrbl", "DJ Decks", 3, lambda: transport("dj", 1280, 400), None),
    ("Faders2.qrbl", "Two Faders", 2, lambda: mixer("fade2", 2, 320, 600), None),
    ("Showcase.qrbl", "Everything", 2, lambda: large("big", 9 * 1024 * 1024), None),
    ("Blank.qrbl", None, 2, lambda: root_group("blank", 1024, 768), None),
]


def main():
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    asm = ["// Generated by make_stock_layouts.py: the stock layouts' zlib streams, placed by the assembler.",
           '#include "BVStockLayouts.h"', ""]
    table = []
    for index, (file_name, _display, version, build, meta) in enumerate(LAYOUTS):
        text = document(version, build(), meta)
        stream_path = os.path.join(out_dir, f"stock{index}.zlib")
        data = zlib.compress(text.encode("utf-8"), 9)
        old = open(stream_path, "rb").read() if os.path.exists(stream_path) else None
        if old != data:
            with open(stream_path, "wb") as f:
                f.write(data)
        symbol = f"bv_stock_layout_{index}"
        asm.append(f'__asm__(".section .rodata\\n.balign 16\\n.global {symbol}\\n.type {symbol}, @object\\n{symbol}:\\n'
                   f'.incbin \\"{stream_path}\\"\\n.global {symbol}_end\\n{symbol}_end:\\n.previous\\n");')
        asm.append(f'extern "C" const unsigned char {symbol}[], {symbol}_end[];')
        table.append(f'    {{"{file_name}", {symbol}, {symbol}_end}},')
    asm.append("")
    asm.append("const BVStockLayouts::Stored BVStockLayouts::kStored[BVStockLayouts::kCount] = {")
    asm.extend(table)
    asm.append("};")
    asm.append("")
    asm.append("std::vector<std::pair<std::string, std::string>> BVStockLayouts::GetList()")
    asm.append("{")
    asm.append("    return {")
    for file_name, display, *_ in LAYOUTS:
        if display is not None:
            asm.append(f'        {{"{display}", "{file_name}"}},')
    asm.append("    };")
    asm.append("}")
    source = "\n".join(asm) + "\n"
    source_path = os.path.join(out_dir, "BVStockLayoutsData.cpp")
    if not os.path.exists(source_path) or open(source_path).read() != source:
        with open(source_path, "w") as f:
            f.write(source)


if __name__ == "__main__":
    main()
