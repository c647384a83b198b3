#!/usr/bin/env python3
"""Writes the stock layouts: each one document, compressed into a single zlib stream, and the
assembler source that places the streams in the program (BVStockLayoutsData.cpp).

usage: make_stock_layouts.py OUTPUT_DIR
The output is the same on every run: no clock and no unseeded randomness."""
import os
import random
import sys
import textwrap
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

def triggers(keys, condition="ANY"):
    """RISE sends only when the value goes up (a press), FALL only when it goes down."""
    return ("<triggers>" + "".join(f"<trigger><var>{cdata(k)}</var><condition>{condition}</condition></trigger>"
                                   for k in keys) + "</triggers>")


def midi_value(kind, key, low, high):
    return (f"<value><type>{kind}</type><key>{cdata(key)}</key><scaleMin>{low}</scaleMin>"
            f"<scaleMax>{high}</scaleMax></value>")


def midi(node, kind, channel, data1, key="x", note_from_index=False, value_in_data1=False, high=127,
         condition="ANY"):
    """A message sent when the key changes; channel counts from 0. The value goes to data2 scaled to
    0..high (high 1 leaves an integer value such as a radio's index as it is); with value_in_data1
    it is data1 (a program number, a pitch bend's 14 bits). With note_from_index data1 is data1 plus
    the control's position: each cell of a grid its own note or controller."""
    if value_in_data1:
        first, second = midi_value("VALUE", key, 0, high), midi_value("CONSTANT", "", 0, 127)
    else:
        first = midi_value("INDEX", "", data1, data1 + 1) if note_from_index else midi_value("CONSTANT", "", 0, 127)
        second = midi_value("VALUE", key, 0, high)
    node.messages.append(
        "<midi><enabled>1</enabled><send>1</send><receive>1</receive><feedback>0</feedback><connections>11111</connections>"
        + triggers([key], condition) +
        f"<message><type>{kind}</type><channel>{channel}</channel><data1>{data1}</data1><data2>0</data2></message>"
        "<values>" + midi_value("CONSTANT", "", 0, 15) + first + second + "</values></midi>")


def partial(kind, conversion, value, low=0, high=1):
    return (f"<partial><type>{kind}</type><conversion>{conversion}</conversion><value>{cdata(value)}</value>"
            f"<scaleMin>{low}</scaleMin><scaleMax>{high}</scaleMax></partial>")


def osc(node, path, keys=("x",), conversion="FLOAT", condition="ANY"):
    """A message to the address with one argument per key, sent when any of them changes."""
    osc_parts(node, [partial("CONSTANT", "STRING", path)], [partial("VALUE", conversion, k) for k in keys], keys,
              condition)


def osc_command(node, path, key="x"):
    """A message without arguments, sent once per press: the release sends nothing, so a peer that
    acts on every message it gets acts once."""
    osc_parts(node, [partial("CONSTANT", "STRING", path)], [], [key], "RISE")


def osc_parts(node, path_parts, argument_parts, keys, condition="ANY"):
    node.messages.append(
        "<osc><enabled>1</enabled><send>1</send><receive>1</receive><feedback>0</feedback><connections>11111</connections>"
        + triggers(keys, condition) + "<path>" + "".join(path_parts) + "</path><arguments>" + "".join(argument_parts)
        + "</arguments></osc>")


def grid_osc(node, prefix="/", conversion="FLOAT"):
    """Each cell of a grid sends to <prefix><grid name>/<its position from 1>."""
    osc_parts(node, [partial("CONSTANT", "STRING", prefix), partial("PROPERTY", "STRING", "parent.name"),
                     partial("CONSTANT", "STRING", "/"), partial("INDEX", "INTEGER", "", 1, 2)],
              [partial("VALUE", conversion, "x")], ["x"])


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


# The comments dialog shows its text without wrapping: each paragraph is broken into lines that fit
# its width.
COMMENT_COLUMNS = 48


def comment_text(paragraphs):
    return "\n".join(textwrap.fill(paragraph, COMMENT_COLUMNS, break_on_hyphens=False) for paragraph in paragraphs)


def document(version, root, meta=None):
    out = [HEADER, f"<brevml version='{version}'>\n"]
    if meta:
        root.props.append(prop("s", "metaCreator", meta[0]))
        root.props.append(prop("s", "metaComments", comment_text(meta[1])))
    root.xml(out)
    out.append("</brevml>\n")
    return "".join(out)


# A control draws its face in its colour and its unlit parts in a quarter of it: on this near-black
# background only light, saturated colours read as controls.
BACKGROUND = (0.05, 0.05, 0.07, 1)
ORANGE = (1.0, 0.55, 0.1, 1)
AMBER = (1.0, 0.72, 0.3, 1)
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
SQUARE_KINDS = ("RADIAL", "ENCODER", "RADAR")
MOMENTARY, TOGGLE = 0, 1
EAST = 1


def colour(c):
    return ("c", c)


def root_group(prefix, width, height):
    return Node(f"{prefix}-root", "GROUP", (0, 0, width, height), prefix, color=colour(BACKGROUND))


def caption(parent, ident, name, frame, text, tint=WHITE, size=14, background=True):
    """A label with its own text: the file gives it a default and clears lockedDefaultCurrent, so a
    script or a message that writes the text changes only its current value."""
    extra = {"textSize": ("i", size)}
    if not background:
        extra["background"] = ("b", 0)
    node = parent.add(Node(ident, "LABEL", frame, name, color=colour(tint), **extra))
    node.default("text", text)
    return node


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
        size = min(strip - 10, 70)
        knob = root.add(Node(f"{prefix}-pan{i + 1}", "RADIAL", (x + (strip - 10 - size) // 2, 10, size, size),
                             f"pan{i + 1}", color=colour(CYAN), centered=("b", 1)))
        knob.default("x", 0.5)
        midi(knob, "CONTROLCHANGE", channel, 10)
        osc(knob, f"/{address}/{i + 1}/pan")
        mute = root.add(Node(f"{prefix}-mute{i + 1}", "BUTTON", (x, height - 100, strip - 10, 40), f"mute{i + 1}",
                             color=colour(RED), buttonType=("i", TOGGLE)))
        midi(mute, "CONTROLCHANGE", channel, 9)
        osc(mute, f"/{address}/{i + 1}/mute")
        caption(root, f"{prefix}-label{i + 1}", f"label{i + 1}", (x, height - 50, strip - 10, 40), f"Ch {i + 1}")
    return root


def pads(prefix, columns, rows, width=1024, height=768, channel=9, first_note=36, accent=ORANGE):
    """A grid of pads, one note each from first_note up, starting at the bottom left as on a pad
    controller, sent as OSC to /<grid name>/<pad> too."""
    root = root_group(prefix, width, height)
    grid = root.add(Node(f"{prefix}-grid", "GRID", (10, 10, width - 20, height - 20), prefix,
                         color=colour(accent), gridType=("i", 1), gridX=("i", columns), gridY=("i", rows),
                         gridStart=("i", 2)))
    midi(grid, "NOTE_ON", channel, first_note, note_from_index=True)
    grid_osc(grid)
    return root


def keyboard(prefix, first_note=48, octaves=2, width=1400, height=400):
    """A piano keyboard from first_note (a C) over whole octaves and the C above: each key a note on
    MIDI channel 1, velocity 127 pressed and 0 released, and /keyboard/<note> over OSC."""
    root = root_group(prefix, width, height)
    whites = [0, 2, 4, 5, 7, 9, 11]
    blacks = {1: 0, 3: 1, 6: 3, 8: 4, 10: 5}  # semitone: the white key it stands right of
    white_count = 7 * octaves + 1
    white_w = (width - 20) // white_count
    black_w, black_h = white_w * 6 // 10, (height - 20) * 6 // 10

    def key(note, frame, tint):
        button = root.add(Node(f"{prefix}-{note}", "BUTTON", frame, f"key{note}", color=colour(tint)))
        midi(button, "NOTE_ON", 0, note)
        osc(button, f"/keyboard/{note}")

    for w in range(white_count):
        octave, step = divmod(w, 7)
        key(first_note + 12 * octave + whites[step], (10 + w * white_w, 10, white_w - 4, height - 20), WHITE)
    # Added after the white keys: drawn over them and found first under the pointer.
    for octave in range(octaves):
        for semitone, left in blacks.items():
            x = 10 + (octave * 7 + left + 1) * white_w - black_w // 2 - 2
            key(first_note + 12 * octave + semitone, (x, 10, black_w, black_h), SLATE)
    for octave in range(octaves + 1):
        note = first_note + 12 * octave
        caption(root, f"{prefix}-c{octave}", f"c{note}", (10 + octave * 7 * white_w, height - 50, white_w - 4, 30),
                f"C{note // 12 - 1}", (0.2, 0.2, 0.25, 1), 13, background=False)
    return root


def step_sequencer(prefix, steps=16, width=1600, height=520):
    """Rows of toggled steps, one drum each. A step sends /steps/<row>/<step> (1 on, 0 off) and, on the
    row's MIDI channel, controller 102 + step - 1 (127 on, 0 off). Play sends MIDI Start and Stop."""
    root = root_group(prefix, width, height)
    play = root.add(Node(f"{prefix}-play", "BUTTON", (10, 10, 110, 60), "play", color=colour(GREEN),
                         buttonType=("i", TOGGLE)))
    osc(play, "/steps/play")
    midi(play, "START", 0, 0, condition="RISE")
    midi(play, "STOP", 0, 0, condition="FALL")
    caption(root, f"{prefix}-play-label", "playlabel", (10, 75, 110, 24), "Play", GREEN)
    rows = [("kick", "Kick", ORANGE), ("snare", "Snare", CYAN), ("hat", "Closed Hat", YELLOW),
            ("openhat", "Open Hat", PINK)]
    for r, (name, text, tint) in enumerate(rows):
        y = 110 + r * 100
        caption(root, f"{prefix}-{name}-label", f"{name}label", (10, y, 110, 90), text, tint)
        grid = root.add(Node(f"{prefix}-{name}", "GRID", (130, y, width - 140, 90), name, color=colour(tint),
                             gridType=("i", 1), gridX=("i", steps), gridY=("i", 1)))
        # The other cells are made as copies of the first, so its button type makes every step a toggle.
        grid.add(Node(f"{prefix}-{name}-1", "BUTTON", (3, 3, 10, 10), "1", buttonType=("i", TOGGLE)))
        grid_osc(grid, "/steps/", "INTEGER")
        midi(grid, "CONTROLCHANGE", r, 102, note_from_index=True)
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
        midi(control, "PROGRAMCHANGE", channel, 0, value_in_data1=True, high=1)
    elif kind == "BUTTON":
        osc(control, address)
        midi(control, "NOTE_ON", channel, number % 128)
    elif kind in ("FADER", "RADIAL", "ENCODER"):
        osc(control, address)
        midi(control, "CONTROLCHANGE", channel, number % 128)


def percent_lua(expression):
    return f"string.format('%d %%', math.floor({expression} * 100 + 0.5))"


SCRIPTING_COMMENTS = [
    "Play it (Ctrl+E) to see its scripts at work.",
    "Move the orange level fader: its script writes its position, in percent, into the readout beside it "
    "(the readout's own script shows the position when play starts).",
    "The violet text box counts the frames played and shows the count every 60 frames.",
    "Press the red button above \"Reset\": its script notifies the root's script, which sets the level fader "
    "back to 0 and writes \"reset\" to the script log.",
    "The level fader also sends /script/level over OSC and CC 1 on MIDI channel 1, and follows the left "
    "stick's vertical axis.",
]


def scripted(prefix, width=1024, height=768):
    root = root_group(prefix, width, height)
    fader = root.add(Node(f"{prefix}-fader", "FADER", (20, 20, 80, 500), "level", color=colour(ORANGE)))
    readout = caption(root, f"{prefix}-readout", "readout", (120, 20, 300, 60), "", CYAN, 24)
    readout.script("-- Shows the level fader's position when play starts; the fader's script keeps it up to date.\n"
                   "-- A layout opened in play mode runs init as each control is read, before it has a parent,\n"
                   "-- and again once the whole layout is there.\n"
                   "function init()\n"
                   "  local fader = self.parent and self.parent:findByName('level')\n"
                   f"  if fader then self.values.text = {percent_lua('fader.values.x')} end\n"
                   "end\n")
    fader.script("-- Writes the fader's position, in percent, into the readout whenever it moves.\n"
                 "function onValueChanged(key)\n"
                 "  if key == 'x' then\n"
                 "    local label = self.parent:findByName('readout')\n"
                 f"    if label then label.values.text = {percent_lua('self.values.x')} end\n"
                 "  end\n"
                 "end\n")
    counter = root.add(Node(f"{prefix}-counter", "TEXT", (120, 100, 300, 200), "counter", color=colour(VIOLET)))
    counter.default("text", "frames: 0")
    counter.script("-- Counts the frames played and shows the count every 60 frames.\n"
                   "local frames = 0\n"
                   "function update()\n"
                   "  frames = frames + 1\n"
                   "  if frames % 60 == 0 then self.values.text = 'frames: ' .. frames end\n"
                   "end\n")
    button = root.add(Node(f"{prefix}-reset", "BUTTON", (440, 20, 120, 60), "reset", color=colour(RED)))
    button.script("-- A press notifies the root's script. notify delivers to the script of the control it is\n"
                  "-- called on, so the call goes to root, not to self.\n"
                  "function onValueChanged(key)\n"
                  "  if key == 'x' and self.values.x == 1 then\n"
                  "    root:notify('reset')\n"
                  "  end\n"
                  "end\n")
    caption(root, f"{prefix}-reset-label", "resetlabel", (440, 85, 120, 30), "Reset", RED)
    root.script("-- Sets the level fader back to 0 when the Reset button's script notifies it.\n"
                "function onReceiveNotify(key)\n"
                "  if key == 'reset' then\n"
                "    local fader = self:findByName('level')\n"
                "    if fader then fader.values.x = 0 end\n"
                "    print('reset')\n"
                "  end\n"
                "end\n")
    gamepad(fader, "STICK_LEFT_Y")
    midi(fader, "CONTROLCHANGE", 0, 1)
    osc(fader, "/script/level")
    return root


def xy_surface(prefix, count, width=1024, height=768):
    root = root_group(prefix, width, height)
    size = (width - 10 * (count + 1)) // count
    for i in range(count):
        pad = root.add(Node(f"{prefix}-xy{i + 1}", "XY", (10 + i * (size + 10), 10, size, size), f"xy{i + 1}",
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
        caption(root, f"{prefix}-{name}-label", f"{name}label", (10 + i * 110, 115, 100, 30), name.capitalize(), tint)
    encoder = root.add(Node(f"{prefix}-jog", "ENCODER", (600, 10, 200, 200), "jog", color=colour(ORANGE)))
    midi(encoder, "CONTROLCHANGE", 0, 60)
    osc(encoder, "/transport/jog")
    caption(root, f"{prefix}-jog-label", "joglabel", (600, 215, 200, 30), "Jog", ORANGE)
    return root


DJ_COMMENTS = [
    "Two decks and a two-channel mixer.",
    "MIDI: deck 1 on channel 1, deck 2 on channel 2. Play note 11, cue note 12, sync note 13 (127 pressed, "
    "0 released), jog wheel CC 22, pitch as pitch bend (centre 8192), volume CC 7, EQ high, mid and low "
    "CC 16, 17 and 18. The crossfader is CC 8 on channel 3.",
    "OSC, each with a value from 0 to 1: /deck/<1 or 2>/play, /cue, /sync, /jog, /pitch, /volume, /eq/high, "
    "/eq/mid, /eq/low, and /mixer/crossfader.",
]


def dj(prefix, width=1280, height=560):
    """Two decks either side of a mixer; see DJ_COMMENTS for the messages."""
    root = root_group(prefix, width, height)
    for deck in (1, 2):
        x0 = 10 if deck == 1 else width - 450
        channel = deck - 1
        base = f"/deck/{deck}"

        def control(name, kind, frame, tint, **extra):
            node = root.add(Node(f"{prefix}-{name}{deck}", kind, frame, f"{name}{deck}", color=colour(tint), **extra))
            osc(node, f"{base}/{name}")
            return node

        caption(root, f"{prefix}-deck{deck}", f"deck{deck}label", (x0, 10, 440, 30), f"Deck {deck}", WHITE, 16)
        # The pitch faders stand at the outer edges, as on a controller.
        jog_x, pitch_x = (x0 + 130, x0 + 10) if deck == 1 else (x0 + 10, x0 + 350)
        jog = control("jog", "ENCODER", (jog_x, 50, 300, 300), YELLOW)
        midi(jog, "CONTROLCHANGE", channel, 22)
        pitch = control("pitch", "FADER", (pitch_x, 50, 80, 300), CYAN, centered=("b", 1))
        pitch.default("x", 0.5)
        midi(pitch, "PITCHBEND", channel, 0, value_in_data1=True, high=16383)
        caption(root, f"{prefix}-pitch{deck}-label", f"pitch{deck}label", (pitch_x, 355, 80, 24), "Pitch", CYAN, 12)
        for i, (name, note, tint) in enumerate([("cue", 12, ORANGE), ("play", 11, GREEN), ("sync", 13, CYAN)]):
            button = control(name, "BUTTON", (x0 + 10 + i * 110, 400, 100, 100), tint)
            midi(button, "NOTE_ON", channel, note)
            caption(root, f"{prefix}-{name}{deck}-label", f"{name}{deck}label", (x0 + 10 + i * 110, 505, 100, 24),
                    name.capitalize(), tint, 12)
        # The mixer's channel of this deck: EQ knobs on the outside, the volume fader inside.
        knobs_x = 470 if deck == 1 else width - 540
        fader_x = 555 if deck == 1 else width - 615
        for i, (band, number) in enumerate([("high", 16), ("mid", 17), ("low", 18)]):
            knob = root.add(Node(f"{prefix}-eq{band}{deck}", "RADIAL", (knobs_x, 50 + i * 95, 70, 70),
                                 f"eq{band}{deck}", color=colour(GREEN), centered=("b", 1)))
            knob.default("x", 0.5)
            osc(knob, f"{base}/eq/{band}")
            midi(knob, "CONTROLCHANGE", channel, number)
            caption(root, f"{prefix}-eq{band}{deck}-label", f"eq{band}{deck}label", (knobs_x, 122 + i * 95, 70, 20),
                    band.capitalize(), GREEN, 11)
        volume = control("volume", "FADER", (fader_x, 50, 60, 290), ORANGE)
        midi(volume, "CONTROLCHANGE", channel, 7)
        caption(root, f"{prefix}-volume{deck}-label", f"volume{deck}label", (fader_x - 5, 345, 70, 20),
                f"Vol {deck}", ORANGE, 11)
    crossfader = root.add(Node(f"{prefix}-crossfader", "FADER", (width // 2 - 150, 400, 300, 70), "crossfader",
                               color=colour(WHITE), orientation=("i", EAST), centered=("b", 1)))
    crossfader.default("x", 0.5)
    osc(crossfader, "/mixer/crossfader")
    midi(crossfader, "CONTROLCHANGE", 2, 8)
    caption(root, f"{prefix}-crossfader-label", "crossfaderlabel", (width // 2 - 150, 475, 300, 24), "Crossfader",
            WHITE, 12)
    return root


LIGHTING_GROUPS = ["Front", "Back", "Side L", "Side R", "Top", "Cyc", "Floor", "Spot 1", "Spot 2", "Spot 3",
                   "Spot 4", "House"]
LIGHTING_COMMENTS = [
    "Twelve group faders with flash buttons, a grand master with blackout, and GO and BACK for the cue list.",
    "OSC:",
    "/sub/1 to /sub/12: the group's level from 0 to 1",
    "/sub/<n>/flash: 1 while the flash button is held, 0 when it is let go",
    "/grandmaster: 0 to 1 (it starts at full)",
    "/blackout: 1 on, 0 off",
    "/go and /back: no arguments, once per press",
    "MIDI channel 1:",
    "group faders CC 20 to 31, grand master CC 14",
    "flash buttons notes 36 to 47, GO note 48, BACK note 49 (velocity 127 pressed, 0 released)",
    "blackout note 50 (127 on, 0 off)",
]


def lighting(prefix, width=1280, height=600):
    """A lighting desk: group intensity faders with flash buttons, a master section. See
    LIGHTING_COMMENTS for the messages."""
    root = root_group(prefix, width, height)
    strip = 80
    for i, name in enumerate(LIGHTING_GROUPS):
        n = i + 1
        x = 10 + i * strip
        caption(root, f"{prefix}-name{n}", f"name{n}", (x, 10, strip - 10, 30), f"{n} {name}", AMBER, 12)
        fader = root.add(Node(f"{prefix}-sub{n}", "FADER", (x, 45, strip - 10, 420), f"sub{n}", color=colour(AMBER)))
        osc(fader, f"/sub/{n}")
        midi(fader, "CONTROLCHANGE", 0, 19 + n)
        flash = root.add(Node(f"{prefix}-flash{n}", "BUTTON", (x, 475, strip - 10, 80), f"flash{n}",
                              color=colour(WHITE), buttonType=("i", MOMENTARY)))
        osc(flash, f"/sub/{n}/flash", conversion="INTEGER")
        midi(flash, "NOTE_ON", 0, 35 + n)
        caption(root, f"{prefix}-flash{n}-label", f"flash{n}label", (x, 560, strip - 10, 24), "Flash", WHITE, 11)

    master_x = 10 + len(LIGHTING_GROUPS) * strip + 20
    caption(root, f"{prefix}-gm-label", "grandmasterlabel", (master_x - 10, 10, 110, 30), "Grand Master", RED, 12)
    grand = root.add(Node(f"{prefix}-gm", "FADER", (master_x, 45, 90, 420), "grandmaster", color=colour(RED)))
    grand.default("x", 1.0)
    osc(grand, "/grandmaster")
    midi(grand, "CONTROLCHANGE", 0, 14)
    blackout = root.add(Node(f"{prefix}-blackout", "BUTTON", (master_x, 475, 90, 80), "blackout", color=colour(RED),
                             buttonType=("i", TOGGLE)))
    osc(blackout, "/blackout", conversion="INTEGER")
    midi(blackout, "NOTE_ON", 0, 50)
    caption(root, f"{prefix}-blackout-label", "blackoutlabel", (master_x - 10, 560, 110, 24), "Blackout", RED, 11)

    cue_x = master_x + 120
    cue_w = width - cue_x - 10
    go = root.add(Node(f"{prefix}-go", "BUTTON", (cue_x, 45, cue_w, 250), "go", color=colour(GREEN)))
    osc_command(go, "/go")
    midi(go, "NOTE_ON", 0, 48)
    caption(root, f"{prefix}-go-label", "golabel", (cue_x, 300, cue_w, 34), "GO", GREEN, 20)
    back = root.add(Node(f"{prefix}-back", "BUTTON", (cue_x, 355, cue_w, 200), "back", color=colour(YELLOW)))
    osc_command(back, "/back")
    midi(back, "NOTE_ON", 0, 49)
    caption(root, f"{prefix}-back-label", "backlabel", (cue_x, 560, cue_w, 24), "BACK", YELLOW, 12)
    return root


def selector(prefix, steps, noun, width=1024, height=400):
    """A radio group of scenes or presets sending program changes; the number of the chosen one is
    shown."""
    root = root_group(prefix, width, height)
    radio = root.add(Node(f"{prefix}-radio", "RADIO", (10, 10, width - 20, 80), noun, color=colour(YELLOW),
                          steps=("i", steps)))
    midi(radio, "PROGRAMCHANGE", 0, 0, value_in_data1=True, high=1)
    osc(radio, f"/{noun}", ("x",), "INTEGER")
    caption(root, f"{prefix}-number", f"{noun}number", (10, 100, 200, 80), "1", YELLOW, 40)
    local(radio, f"{prefix}-number", "x", "text", "INTEGER", 1, 2)
    text = root.add(Node(f"{prefix}-notes", "TEXT", (220, 100, width - 230, height - 110), "notes",
                         color=colour(VIOLET)))
    text.default("text", f"Choose a {noun} above: its number shows on the left. {noun.capitalize()} n is sent as "
                         f"program change n - 1 on MIDI channel 1 and as /{noun} with n - 1.")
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
                # Dials and radars are drawn round: their frames are square.
                frame = ((i % 12) * 170 + 5, 45 + (i // 12) * 175, 160, 160 if kind in SQUARE_KINDS else 165)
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


STEPS_COMMENTS = [
    "Four rows of sixteen steps: kick, snare, closed and open hi-hat.",
    "A step sends /steps/<row>/<step> (1 on, 0 off) and, on the row's MIDI channel (1 to 4), controller 102 "
    "to 117 for steps 1 to 16 (127 on, 0 off).",
    "Play sends /steps/play and MIDI Start; releasing it sends MIDI Stop.",
]

# (file name, display name or None when unlisted, version, builder, meta) in list order.
LAYOUTS = [
    ("Mixer8.qrbl", "Mixer (8 channels)", 2, lambda: mixer("mix8", 8), None),
    ("Pads4x4.qrbl", "Drum Pads", 2, lambda: pads("pads", 4, 4), None),
    ("Transport.qrbl", "Transport", 2, lambda: transport("transport"), None),
    ("XYPads.qrbl", "XY Pads", 3, lambda: xy_surface("xy", 2), None),
    ("Mixer16.qrbl", "Mixer (16 channels)", 2, lambda: mixer("mix16", 16, 1600, 900), None),
    ("ScriptingBasics.qrbl", "Scripting Basics", 3, lambda: scripted("script"), ("Quorbel", SCRIPTING_COMMENTS)),
    ("Pages.qrbl", "Pages", 2, lambda: pager_layout("pages", 4), None),
    ("Scenes.qrbl", "Scene Selector", 2, lambda: selector("scenes", 8, "scene"), None),
    ("Keys.qrbl", "Keyboard", 2, lambda: keyboard("keys"), None),
    ("Mixer4.qrbl", "Mixer (4 channels)", 2, lambda: mixer("mix4", 4, 600, 700), None),
    ("XYQuad.qrbl", "Four XY Pads", 2, lambda: xy_surface("xyquad", 4, 1400, 800), None),
    ("StepSequencer.qrbl", "Step Sequencer", 2, lambda: step_sequencer("steps"), ("Quorbel", STEPS_COMMENTS)),
    ("PagesLarge.qrbl", "Eight Pages", 2, lambda: pager_layout("pages8", 8), None),
    ("Lighting.qrbl", "Lighting Desk", 2, lambda: lighting("light"), ("Quorbel", LIGHTING_COMMENTS)),
    ("Presets.qrbl", "Presets", 2, lambda: selector("presets", 12, "preset", 1280, 500), None),
    ("Pads8x8.qrbl", "Pad Matrix", 2, lambda: pads("matrix", 8, 8, channel=0), None),
    ("DJ.qrbl", "DJ Decks", 3, lambda: dj("dj"), ("Quorbel", DJ_COMMENTS)),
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
