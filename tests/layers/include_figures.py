#!/usr/bin/env python3
"""Figures of the application's include graph, read from the sources alone (no build needed).

Usage: include_figures.py [ROOT] [HEADER]   (ROOT: the checkout, HEADER: Brev.h by default)

Include lines name files only (every folder is on the include path of what sits above it), so an
include resolves by file name: a file of the including file's own folder first, then any project
file of that name. Prints:
- the files of src/, tests/, bench/, fuzz/ and build/ that include HEADER directly;
- the sources (.cpp) of those folders that reach HEADER through any chain of includes: the
  sources a change of HEADER recompiles, counted one by one (batched builds recompile batches);
- the largest include cycle of src/ between classes (a class: the files of one folder sharing a
  name up to the first '.', e.g. BVDocument.h and BVDocument.cpp, and the sources of that folder
  without a header of their own that start with that name, e.g. BVControlGrid.cpp), with its
  classes per folder, then its classes; then the same with every file name a class of its own.
"""
import collections
import os
import re
import sys

FOLDERS = ("src", "tests", "bench", "fuzz", "build", "z", "shader_compiler")
COUNTED = ("src", "tests", "bench", "fuzz", "build")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def project_files(root):
    for top in FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = [d for d in dirs if d not in ("out", ".cache", "corpus")]
            for name in files:
                if name.endswith((".h", ".hpp", ".cpp", ".cc", ".inl")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def include_graph(root):
    files = sorted(project_files(root))
    by_name = collections.defaultdict(list)
    for path in files:
        by_name[os.path.basename(path)].append(path)
    graph = {}
    for path in files:
        text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
        targets = set()
        for included in INCLUDE.findall(text):
            local = os.path.normpath(os.path.join(os.path.dirname(path), included))
            candidates = by_name.get(os.path.basename(included), [])
            if local in candidates:
                targets.add(local)
            elif candidates:
                targets.add(candidates[0])
        graph[path] = targets
    return graph


def counted(path):
    return path.split(os.sep)[0] in COUNTED


def reaching(graph, header_paths):
    reverse = collections.defaultdict(set)
    for path, targets in graph.items():
        for target in targets:
            reverse[target].add(path)
    seen, todo = set(header_paths), list(header_paths)
    while todo:
        for includer in reverse[todo.pop()]:
            if includer not in seen:
                seen.add(includer)
                todo.append(includer)
    return seen


def stem(path):
    return os.path.join(os.path.dirname(path), os.path.basename(path).split(".")[0])


def class_namer(paths, own_files=False):
    """The class of each file: the files of one folder sharing a name up to the first '.'. A source
    without a header of its own is part of the class whose header's name is the longest start of
    its name in the same folder (BVControlGrid.cpp of BVControl, BVRouterSend.cpp of BVRouter).
    own_files: every name is a class of its own, as counted before that rule."""
    headers = {stem(p) for p in paths if p.endswith((".h", ".hpp"))}

    def class_of(path):
        own = stem(path)
        if own_files or own in headers or not path.endswith((".cpp", ".cc")):
            return own
        folder, name = os.path.split(own)
        for end in range(len(name) - 1, 0, -1):
            if os.path.join(folder, name[:end]) in headers:
                return os.path.join(folder, name[:end])
        return own

    return class_of


def class_graph(graph, own_files=False):
    """The includes between classes of src/: {class: {included class: [(file, included file)]}}."""
    class_of = class_namer(graph, own_files)
    nodes = collections.defaultdict(dict)
    for path, targets in graph.items():
        if path.startswith("src" + os.sep):
            nodes.setdefault(class_of(path), {})
            for target in targets:
                if target.startswith("src" + os.sep) and class_of(target) != class_of(path):
                    nodes[class_of(path)].setdefault(class_of(target), []).append((path, target))
    return nodes


def cycles(nodes):
    """The strongly connected components of a class graph: each a set of classes."""
    # Tarjan's algorithm, without recursion.
    index, low, on_stack, stack, components = {}, {}, set(), [], []
    for start in list(nodes):
        if start in index:
            continue
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        work = [(start, iter(nodes[start]))]
        while work:
            node, edges = work[-1]
            advanced = False
            for nxt in edges:
                if nxt not in index:
                    index[nxt] = low[nxt] = len(index)
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(nodes[nxt])))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = set()
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.add(member)
                    if member == node:
                        break
                components.append(component)
    return components


def cycles_by_size(graph, own_files=False):
    """The include cycles of src/ between classes, largest first."""
    return sorted((c for c in cycles(class_graph(graph, own_files)) if len(c) > 1), key=lambda c: (-len(c), sorted(c)))


def largest_cycle(graph, own_files=False):
    components = cycles_by_size(graph, own_files)
    return components[0] if components else set()


def print_cycle(title, cycle):
    per_folder = collections.Counter(c.split(os.sep)[1] for c in cycle)
    print(f"{title}: {len(cycle)} in {len(per_folder)} folders ("
          + ", ".join(f"{folder} {count}" for folder, count in sorted(per_folder.items())) + ")")
    print("  " + " ".join(os.path.relpath(c, "src") for c in sorted(cycle)))


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
    header = sys.argv[2] if len(sys.argv) > 2 else "Brev.h"
    graph = include_graph(root)
    header_paths = [p for p in graph if os.path.basename(p) == header and p.startswith("src" + os.sep)]
    if not header_paths:
        print(f"no {header} in {root}/src")
        return 1
    direct = [p for p in graph if counted(p) and set(header_paths) & graph[p]]
    direct_src = [p for p in direct if p.startswith("src" + os.sep)]
    reached = [p for p in reaching(graph, header_paths) if counted(p) and p.endswith((".cpp", ".cc"))]
    print(f"files including {header} directly: {len(direct)} ({len(direct_src)} in src/)")
    print(f"sources reaching {header} through includes: {len(reached)}")
    for own_files, how in ((False, ""), (True, ", each file name a class of its own")):
        found = cycles_by_size(graph, own_files)
        print_cycle(f"classes in the largest include cycle of src/{how}", found[0] if found else set())
        for cycle in found[1:]:
            print_cycle("  then", cycle)
    return 0


if __name__ == "__main__":
    sys.exit(main())
