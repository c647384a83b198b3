#!/usr/bin/env python3
"""Checks that every source of src/ includes only its own layer and the layers below it.

The layers are read from src/CMakeLists.txt: each quorbel_app_layer(NAME FOLDERS ... USES ...)
may include the folders of the quorbel_* libraries it uses, directly or through them, and within
its own FOLDERS, which list them bottom-up, a folder and those before it. Prints each offending
include as file:line and exits 1 when there is one.

Classes of different folders may include each other in a cycle only within one of the folder sets
of CYCLES_ALLOWED. Any other cycle between folders (the router in one with the document and its
controls, say) fails the check too, printed as the shortest chain of includes that closes it, and
so does any cycle holding a class of OUTSIDE_CYCLES. A class is counted as include_figures.py
counts it.

A cycle of model and script classes may hold only CONTROL_SCRIPT_CYCLE and the classes of script/:
any other class in it fails the check, named with the include that brings it in and the chain
that closes the cycle.
"""
import collections
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_figures  # noqa: E402

CYCLES_ALLOWED = (
    # Controls own their scripts; scripts and their proxies reach back into controls.
    {"model", "script"},
)

# Classes in no include cycle at all: the document holds its router, the router delivers to
# controls, and the connections deliver to the document's router; controls and scripts reach the
# document and the connections only through interfaces of their own.
OUTSIDE_CYCLES = ("document/BVDocument", "routing/BVRouter", "routing/BVConnections")


# The only classes of model/ that may share a cycle with the scripts: the control (with all of its
# own sources) owns its scripts and its message descriptions, and scripts reach back into both.
CONTROL_SCRIPT_CYCLE = ("model/BVControl", "model/BVGamePadMessageDesc", "model/BVLocalMessageDesc",
                        "model/BVMIDIMessageDesc", "model/BVOSCMessageDesc")


def read_layers(cmake_file):
    text = re.sub(r"#[^\n]*", "", open(cmake_file, encoding="utf-8").read())
    layers = {}
    for call in re.finditer(r"quorbel_app_layer\(([^)]*)\)", text):
        words = call.group(1).split()
        if not words or words[0] == "name":
            continue
        name, folders, uses, current = words[0], [], [], None
        for word in words[1:]:
            if word in ("FOLDERS", "USES"):
                current = folders if word == "FOLDERS" else uses
            elif current is not None:
                current.append(word)
        layers[name] = (folders, uses)
    return layers


def visible_folders(layers, name, seen=None):
    seen = set() if seen is None else seen
    if name in seen or name not in layers:
        return set()
    seen.add(name)
    folders, uses = layers[name]
    result = set(folders)
    for used in uses:
        result |= visible_folders(layers, used, seen)
    return result


def folder_of_class(name):
    return name.split(os.sep)[1]


def crosses_folders(chain):
    return len({path.split(os.sep)[1] for path, _ in chain}) > 1


def shortest_cycle(nodes, component, start):
    """The includes of the shortest chain from start back to start inside component."""
    before, todo = {start: None}, collections.deque([start])
    while todo:
        node = todo.popleft()
        for nxt, includes in sorted(nodes[node].items()):
            if nxt not in component:
                continue
            if nxt == start:
                chain = [includes[0]]
                while before[node] is not None:
                    node, include = before[node]
                    chain.append(include)
                return list(reversed(chain))
            if nxt not in before:
                before[nxt] = (node, includes[0])
                todo.append(nxt)
    return []


def cycles_between_folders(root):
    nodes = include_figures.class_graph(include_figures.include_graph(root))
    errors = 0
    for component in include_figures.cycles(nodes):
        caught = sorted(os.path.join("src", name) for name in OUTSIDE_CYCLES) if len(component) > 1 else []
        for name in (c for c in caught if c in component):
            print(f"{name} is in an include cycle of {len(component)} classes:")
            for path, target in shortest_cycle(nodes, component, name):
                print(f"  {path} includes {os.path.basename(target)}")
            errors += 1
        folders = {folder_of_class(name) for name in component}
        if len(folders) < 2 or any(folders <= allowed for allowed in CYCLES_ALLOWED):
            continue
        # Show a chain through a folder that no allowed cycle explains.
        nearest = max(CYCLES_ALLOWED, key=lambda allowed: len(folders & allowed))
        chains = [shortest_cycle(nodes, component, name) for name in sorted(component)
                  if folder_of_class(name) not in nearest]
        print(f"include cycle of {len(component)} classes across {', '.join(sorted(folders))}:")
        # A chain that crosses folders names the include to look at.
        for path, target in min(chains, key=lambda chain: (not crosses_folders(chain), len(chain))):
            print(f"  {path} includes {os.path.basename(target)}")
        errors += 1
    return errors


def include_line(root, path, target):
    """The line of path that includes target's file name, 0 when none does."""
    wanted = os.path.basename(target)
    for number, line in enumerate(open(os.path.join(root, path), encoding="utf-8", errors="replace"), 1):
        match = re.match(r'^\s*#\s*include\s+"([^"]+)"', line)
        if match and os.path.basename(match.group(1)) == wanted:
            return number
    return 0


def control_script_cycle(root):
    """Fails each class in a cycle of model and script classes other than those it may hold."""
    nodes = include_figures.class_graph(include_figures.include_graph(root))
    allowed = {os.path.join("src", name) for name in CONTROL_SCRIPT_CYCLE}
    errors = 0
    for component in include_figures.cycles(nodes):
        if {"model", "script"} - {folder_of_class(name) for name in component}:
            continue
        for name in sorted(component):
            if name in allowed or folder_of_class(name) == "script":
                continue
            chain = shortest_cycle(nodes, component, name)
            path, target = chain[-1]
            print(f"{path}:{include_line(root, path, target)}: includes {os.path.basename(target)}, which puts "
                  f"{os.path.relpath(name, 'src')} in the include cycle of controls and scripts; only "
                  f"{', '.join(CONTROL_SCRIPT_CYCLE)} and the classes of script/ may be in it:")
            for path, target in chain:
                print(f"  {path} includes {os.path.basename(target)}")
            errors += 1
    return errors


def above_in_layer(folders, folder, target):
    """Whether target comes after folder in its layer's FOLDERS, which list them bottom-up, and
    the two are no pair of CYCLES_ALLOWED."""
    if target == folder or target not in folders or {folder, target} in CYCLES_ALLOWED:
        return False
    return folders.index(target) > folders.index(folder)


def main():
    src = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../src"))
    layers = read_layers(os.path.join(src, "CMakeLists.txt"))
    if not layers:
        print(f"no layers found in {src}/CMakeLists.txt")
        return 1
    owner = {folder: name for name, (folders, _) in layers.items() for folder in folders}
    # Include lines name files only: every folder of a layer is on the include path above it.
    folder_of = {}
    for folder in owner:
        for entry in os.listdir(os.path.join(src, folder)):
            if entry.endswith((".h", ".hpp")):
                folder_of.setdefault(entry, folder)
    include = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
    errors = 0
    for folder, name in sorted(owner.items()):
        allowed = visible_folders(layers, name)
        for entry in sorted(os.listdir(os.path.join(src, folder))):
            if not entry.endswith((".h", ".cpp")):
                continue
            path = os.path.join(src, folder, entry)
            for number, line in enumerate(open(path, encoding="utf-8", errors="replace"), 1):
                match = include.match(line)
                if not match:
                    continue
                target = folder_of.get(os.path.basename(match.group(1)))
                if target is not None and target not in allowed:
                    print(f"{os.path.relpath(path, os.path.dirname(src))}:{number}: includes "
                          f"{target}/{match.group(1)}: {owner[target]} is not below {name}")
                    errors += 1
                elif target is not None and above_in_layer(layers[name][0], folder, target):
                    print(f"{os.path.relpath(path, os.path.dirname(src))}:{number}: includes "
                          f"{target}/{match.group(1)}: {target} is above {folder} in {name}")
                    errors += 1
    if errors:
        print(f"{errors} include(s) of a higher layer")
    cycles = cycles_between_folders(os.path.dirname(src))
    cycles += control_script_cycle(os.path.dirname(src))
    if errors or cycles:
        return 1
    print(f"{len(owner)} folders in {len(layers)} layers include only the folders below them, "
          "no include cycle joins other folders than the allowed ones, and none holds "
          + ", ".join(OUTSIDE_CYCLES))
    print("the include cycle of controls and scripts holds only " + ", ".join(CONTROL_SCRIPT_CYCLE)
          + " and classes of script/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
