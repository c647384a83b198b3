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

def triggers(keys):
    return ("<triggers>" + "".join(f"<trigger><var>{cdata(k)}</var><condition>ANY</condition></trigger>" for k in keys)
            + "</triggers>")


def midi_value(kind, key, low, high):
    return (f"<value><type>{kind}</type><key>{cdata(key)}</key><scaleMin>{low}</scaleMin>"
            f"<scaleMax>{high}</scaleMax></value>")


def midi(node, kind, channel, data1, key="x", note_from_index=False, value_in_data1=False, unscaled=False):
    """A message sent when the key changes. The value goes to data2 scaled to 0..127, or unscaled (an
    integer value such as a radio's index); with value_in_data1 it is data1 (a program number). With
    note_from_index data1 is data1 plus the control's position: each cell of a grid its own note."""
    high = 1 if unscaled else 127
    if value_in_data1:
        first, second = midi_value("VALUE", key, 0, high), midi_value("CONSTANT", "", 0, 127)
    else:
        first = midi_value("INDEX", "", data1, data1 + 1) if note_from_index else midi_value("CONSTANT", "", 0, 127)
        second = midi_value("VALUE", key, 0, high)
    node.messages.append(
        "<midi><enabled>1</enabled><send>1</send><receive>1</receive><feedback>0</feedback><connections>11111</connections>"
        + triggers([key]) +
        f"<message><type>{kind}</type><channel>{channel}</channel><data1>{data1}</data1><data2>0</data2></message>"
        "<values>" + midi_value("CONSTANT", "", 0, 15) + first + second + "</values></midi>")


def partial(kind, conversion, value, low=0, high=1):
    return (f"<partial><type>{kind}</type><conversion>{conversion}</conversion><value>{cdata(value)}</value>"
            f"<scaleMin>{low}</scaleMin><scaleMax>{high}</scaleMax></partial>")


def osc(node, path, keys=("x",), conversion="FLOAT"):
    """A message to the address with one argument per key, sent when any of them changes."""
    osc_parts(node, [partial("CONSTANT", "STRING", path)], [partial("VALUE", conversion, k) for k in keys], keys)


def osc_parts(node, path_parts, argument_parts, keys):
    node.messages.append(
        "<osc><enabled>1</enabled><send>1</send><receive>1</receive><feedback>0</feedback><connections>11111</connections>"
        + triggers(keys) + "<path>" + "".join(path_parts) + "</path><arguments>" + "".join(argument_parts)
        + "</arguments></osc>")


def grid_osc(node):
    """Each cell of a grid sends to /<grid name>/<its position from 1>."""
    osc_parts(node, [partial("CONSTANT", "STRING", "/"), partial("PROPERTY", "STRING", "parent.name"),
                     partial("CONSTANT", "STRING", "/"), partial("INDEX", "INTEGER", "", 1, 2)],
              [partial("VALUE", "FLOAT", "x")], ["x"])


def local(node, target_id, source="x", target="x", conversion="FLOAT", low=0, high=1):
    node.messages.append(
        f"<local><enabled>1</enabled>{triggers([source])}"
        f"<type>VALUE</type><conversion>{conversion}</conversion><value>{cdata(source)}</value>"
        f"<scaleMin>{low}</scaleMin><scaleMax>{high}</scaleMax>"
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


# A control draws its face in its colour and its unlit parts in a quarter of it: on this near-black
# background only light, saturated colours read as controls.
BACKGROUND = (0.05, 0.05, 0.07, 1)
ORANGE = (1.0, 0.55, 0.1, 1)
CYAN = (0.1, 0.8, 0.95, 1)
GREEN = (0.35, 0.9, 0.3, 1)
YELLOW = (1.0, 0.85, 0.2, 1)
PINK = (1.0, 0.35, 0.65, 1)
RED = (1.0, 0.25, 0.2, 1)
VIOLET = (0.7, 0.5, 1.0, 1)
WHITE = (0.9, 0.9, 0.9, 1)
SLATE = (0.45, 0.5, 0.6, 1)
PALETTE = [ORANGE, CYAN, GREEN, YELLOW, PINK, VIOLET, RED, WHITE]
# A box is a plain panel: a quieter colour than the controls around it.
KIND_COLOURS = {"FADER": ORANGE, "BUTTON": CYAN, "RADIAL": GREEN, "ENCODER": YELLOW, "LABEL": PINK, "XY": VIOLET,
                "RADIO": RED, "BOX": SLATE, "TEXT": ORANGE, "RADAR": CYAN}


def colour(c):
    return ("c", c)


def root_group(prefix, width, height):
    return Node(f"{prefix}-root", "GROUP", (0, 0, width, height), prefix, color=colour(BACKGROUND))


def pager(prefix, name, frame, labels, accent):
    """A pager with its tab bar on top; the pages are transparent, so their controls stand on the
    document's background."""
    node = Node(f"{prefix}-{name}", "PAGER", frame, name, color=colour(accent), background=("b", 0),
                tabbar=("b", 1), tabbarSize=("i", 40), tabLabels=("b", 1), outline=("b", 0))
    osc(node, f"/{name}", ("page",), "INTEGER")
    pages = []
    for index, label in enumerate(labels):
        x, y, w, h = frame
        page = node.add(Node(f"{prefix}-{name}-page{index + 1}", "GROUP", (0, 40, w, h - 40), f"{index + 1}",
                             color=colour((0, 0, 0, 0)), outline=("b", 0), tabLabel=("s", label),
                             tabColorOff=colour((0.22, 0.22, 0.26, 1)), tabColorOn=colour(accent),
                             textColorOff=colour((0.85, 0.85, 0.85, 1)), textColorOn=colour((0.05, 0.05, 0.07, 1))))
        pages.append(page)
    return node, pages


# --- the layouts

def mixer(prefix, channels, width=1024, height=768, address="mixer", accent=ORANGE):
    """Channel strips: pan (CC 10), level (CC 7) and mute (CC 9 as a toggle) on the strip's MIDI
    channel, the same as OSC under /<address>/<strip>/."""
    root = root_group(prefix, width, height)
    strip = (width - 20) // channels
    for i in range(channels):
        x = 10 + i * strip
        channel = i % 16
        fader = root.add(Node(f"{prefix}-fader{i + 1}", "FADER", (x, 90, strip - 10, height - 200), f"fader{i + 1}",
                              color=colour(accent)))
        midi(fader, "CONTROLCHANGE", channel, 7)
        osc(fader, f"/{address}/{i + 1}/level")
        knob = root.add(Node(f"{prefix}-pan{i + 1}", "RADIAL", (x, 10, strip - 10, 70), f"pan{i + 1}",
                             color=colour(CYAN), centered=("b", 1)))
        knob.default("x", 0.5)
        midi(knob, "CONTROLCHANGE", channel, 10)
        osc(knob, f"/{address}/{i + 1}/pan")
        mute = root.add(Node(f"{prefix}-mute{i + 1}", "BUTTON", (x, height - 100, strip - 10, 40), f"mute{i + 1}",
                             color=colour(RED), buttonType=("i", 1)))
        midi(mute, "CONTROLCHANGE", channel, 9)
        osc(mute, f"/{address}/{i + 1}/mute")
        label = root.add(Node(f"{prefix}-label{i + 1}", "LABEL", (x, height - 50, strip - 10, 40), f"label{i + 1}",
                              color=colour(WHITE)))
        label.default("text", f"Ch {i + 1}")
    return root


def pads(prefix, columns, rows, width=1024, height=768, channel=9, first_note=36, accent=ORANGE, toggles=False):
    """A grid of buttons, one note each from first_note up, sent as OSC to /<grid name>/<pad> too."""
    root = root_group(prefix, width, height)
    extra = {"buttonType": ("i", 1)} if toggles else {}
    grid = root.add(Node(f"{prefix}-grid", "GRID", (10, 10, width - 20, height - 20), prefix,
                         color=colour(accent), gridType=("i", 1), gridX=("i", columns), gridY=("i", rows), **extra))
    midi(grid, "NOTE_ON", channel, first_note, note_from_index=True)
    grid_osc(grid)
    return root


def pager_layout(prefix, pages, width=1024, height=768):
    root = root_group(prefix, width, height)
    node, page_nodes = pager(prefix, "pager", (0, 0, width, height), [f"Page {p + 1}" for p in range(pages)], CYAN)
    root.add(node)
    kinds = ["FADER", "RADIAL", "ENCODER", "XY", "RADAR", "RADIO", "BUTTON", "BOX"]
    for p, page in enumerate(page_nodes):
        for i in range(4):
            kind = kinds[(p * 4 + i) % len(kinds)]
            ident = f"{prefix}-p{p + 1}c{i + 1}"
            control = page.add(Node(ident, kind, (20 + i * 250, 60, 230, 230), f"{kind.lower()}{p * 4 + i + 1}",
                                    color=colour(KIND_COLOURS[kind])))
            add_messages(control, kind, f"/page{p + 1}/{i + 1}", p % 16, i)
    return root


def add_messages(control, kind, address, channel, number):
    """What a user of such a control expects it to send: its value (x and y where it has both) as OSC,
    and as MIDI a controller, a note for a button, a program change for a radio group."""
    if kind in ("XY", "RADAR"):
        osc(control, address, ("x", "y"))
        midi(control, "CONTROLCHANGE", channel, number % 128, "x")
        midi(control, "CONTROLCHANGE", channel, (number + 64) % 128, "y")
    elif kind == "RADIO":
        osc(control, address, ("x",), "INTEGER")
        midi(control, "PROGRAMCHANGE", channel, 0, value_in_data1=True, unscaled=True)
    elif kind == "BUTTON":
        osc(control, address)
        midi(control, "NOTE_ON", channel, number % 128)
    elif kind in ("FADER", "RADIAL", "ENCODER"):
        osc(control, address)
        midi(control, "CONTROLCHANGE", channel, number % 128)


def scripted(prefix, width=1024, height=768):
    root = root_group(prefix, width, height)
    fader = root.add(Node(f"{prefix}-fader", "FADER", (20, 20, 80, 500), "level", color=colour(ORANGE)))
    readout = root.add(Node(f"{prefix}-readout", "LABEL", (120, 20, 300, 60), "readout", color=colour(CYAN),
                            textSize=("i", 24)))
    readout.script("function init()\n  self.values.text = 'ready'\nend\n")
    fader.script("function onValueChanged(key)\n"
                 "  if key == 'x' then\n"
                 "    local label = self.parent:findByName('readout')\n"
                 "    if label then label.values.text = string.format('%d %%', math.floor(self.values.x * 100)) end\n"
                 "  end\n"
                 "end\n")
    counter = root.add(Node(f"{prefix}-counter", "TEXT", (120, 100, 300, 200), "counter", color=colour(VIOLET)))
    counter.script("local frames = 0\n"
                   "function update()\n"
                   "  frames = frames + 1\n"
                   "  if frames % 60 == 0 then self.values.text = 'frames: ' .. frames end\n"
                   "end\n")
    button = root.add(Node(f"{prefix}-reset", "BUTTON", (440, 20, 120, 60), "reset", color=colour(RED)))
    button.script("function onValueChanged(key)\n"
                  "  if key == 'x' and self.values.x == 1 then\n"
                  "    self:notify('reset')\n"
                  "  end\n"
                  "end\n")
    caption = root.add(Node(f"{prefix}-reset-label", "LABEL", (440, 85, 120, 30), "resetlabel", color=colour(RED)))
    caption.default("text", "Reset")
    root.script("function onReceiveNotify(key, value)\n"
                "  if key == 'reset' then\n"
                "    local fader = self:findByName('level')\n"
                "    if fader then fader.values.x = 0 end\n"
                "  end\n"
                "end\n")
    gamepad(fader, "STICK_LEFT_Y")
    midi(fader, "CONTROLCHANGE", 0, 1)
    osc(fader, "/script/level")
    return root


def xy_surface(prefix, count, width=1024, height=768):
    root = root_group(prefix, width, height)
    size = (width - 30) // count
    for i in range(count):
        pad = root.add(Node(f"{prefix}-xy{i + 1}", "XY", (10 + i * (size + 10), 10, size - 10, size - 10), f"xy{i + 1}",
                            color=colour(PALETTE[i % len(PALETTE)])))
        osc(pad, f"/xy/{i + 1}", ("x", "y"))
        midi(pad, "CONTROLCHANGE", i % 16, 16, "x")
        midi(pad, "CONTROLCHANGE", i % 16, 17, "y")
        gamepad(pad, "STICK_LEFT_X" if i % 2 == 0 else "STICK_RIGHT_X", "x")
        gamepad(pad, "STICK_LEFT_Y" if i % 2 == 0 else "STICK_RIGHT_Y", "y")
    radar = root.add(Node(f"{prefix}-radar", "RADAR", (10, height - 250, 240, 240), "radar", color=colour(GREEN)))
    osc(radar, "/radar", ("x", "y"))
    return root


def transport(prefix, width=1024, height=300):
    """Transport buttons on the notes a DAW's control surface protocol uses (rewind 91 to record 95)
    and a jog wheel on controller 60."""
    root = root_group(prefix, width, height)
    buttons = [("rewind", 91, CYAN), ("forward", 92, CYAN), ("stop", 93, WHITE), ("play", 94, GREEN),
               ("record", 95, RED)]
    for i, (name, note, tint) in enumerate(buttons):
        button = root.add(Node(f"{prefix}-{name}", "BUTTON", (10 + i * 110, 10, 100, 100), name, color=colour(tint)))
        midi(button, "NOTE_ON", 0, note)
        osc(button, f"/transport/{name}")
        if name == "play":
            gamepad(button, "BUTTON_A")
        caption = root.add(Node(f"{prefix}-{name}-label", "LABEL", (10 + i * 110, 115, 100, 30), f"{name}label",
                                color=colour(tint)))
        caption.default("text", name.capitalize())
    encoder = root.add(Node(f"{prefix}-jog", "ENCODER", (600, 10, 200, 200), "jog", color=colour(ORANGE)))
    midi(encoder, "CONTROLCHANGE", 0, 60)
    osc(encoder, "/transport/jog")
    return root


def selector(prefix, steps, width=1024, height=400):
    """A radio group of scenes sending program changes; the number of the chosen scene is shown."""
    root = root_group(prefix, width, height)
    radio = root.add(Node(f"{prefix}-radio", "RADIO", (10, 10, width - 20, 80), "scene", color=colour(YELLOW),
                          steps=("i", steps)))
    midi(radio, "PROGRAMCHANGE", 0, 0, value_in_data1=True, unscaled=True)
    osc(radio, "/scene", ("x",), "INTEGER")
    number = root.add(Node(f"{prefix}-number", "LABEL", (10, 100, 200, 80), "scenenumber", color=colour(YELLOW),
                           textSize=("i", 40)))
    number.default("text", "1")
    local(radio, f"{prefix}-number", "x", "text", "INTEGER", 1, 2)
    text = root.add(Node(f"{prefix}-notes", "TEXT", (220, 100, width - 230, height - 110), "notes",
                         color=colour(VIOLET)))
    text.default("text", "Choose a scene above: it is sent as a program change on MIDI channel 1 and to /scene.")
    return root


def large(prefix, target_bytes):
    """Every control type, page after page: sections of a pager, each a pager of pages of controls,
    near target_bytes of XML."""
    rng = random.Random(20261213)
    width, height = 2048, 1536
    root = root_group(prefix, width, height)
    kinds = ["FADER", "BUTTON", "RADIAL", "ENCODER", "LABEL", "XY", "RADIO", "BOX", "TEXT", "RADAR"]
    per_page = 96
    pages_per_section = 10
    sections = []
    out_size = 0
    page_number = 0
    while out_size < target_bytes:
        section_index = len(sections)
        section, pages = pager(prefix, f"section{section_index + 1}", (0, 0, width, height - 40),
                               [f"{section_index * pages_per_section + p + 1}" for p in range(pages_per_section)],
                               PALETTE[section_index % len(PALETTE)])
        sections.append(section)
        for page in pages:
            page_number += 1
            for i in range(per_page):
                kind = kinds[rng.randrange(len(kinds))]
                ident = f"{prefix}-{page_number}-{i}"
                frame = ((i % 12) * 170 + 5, 45 + (i // 12) * 175, 160, 165)
                control = page.add(Node(ident, kind, frame, f"{kind.lower()}{i}", color=colour(KIND_COLOURS[kind])))
                if kind in ("LABEL", "TEXT"):
                    control.default("text", f"{page_number}.{i + 1}")
                add_messages(control, kind, f"/p{page_number}/{kind.lower()}/{i}", page_number % 16, i)
            chunk = []
            page.xml(chunk)
            out_size += sum(len(part) for part in chunk)
    outer, holders = pager(prefix, "sections", (0, 0, width, height),
                           [f"{s * pages_per_section + 1}-{(s + 1) * pages_per_section}" for s in range(len(sections))],
                           WHITE)
    for holder, section in zip(holders, sections):
        holder.add(section)
    root.add(outer)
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
