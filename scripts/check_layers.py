#!/usr/bin/env python3
"""Reads the #include lines of src/ and fails on any include that runs up
the layers or closes a circle between folders.

The layers, top to bottom:

    interface -> revised -> engine -> {branch, reports} -> simplex -> model
    -> matrix -> zsolver/types.h

A folder may include its own files and those of any folder below it. Sub-
folders belong to their top folder (simplex/safeguards is simplex). From
src/, only interface/ may include the exported class's headers; every layer
may include zsolver/types.h. Two upward references are part of the design
and are allowed in the files listed in BACK_REFERENCES only: the tableau
reads its owning engine while it builds itself, and the branch-and-bound
search refers to the engine that owns it.

Usage: check_layers.py SRC_DIR [--graph] [--plant FILE:HEADER ...]
--graph prints the folder graph; --plant adds an include to a file as if it
were written there (the test that shows the check fails on one).
"""
import argparse
import os
import re
import sys

RANK = {
    "interface": 7,
    "revised": 6,
    "engine": 5,
    "branch": 4,
    "reports": 4,
    "simplex": 3,
    "model": 2,
    "matrix": 1,
}

# (including file, included header): the two back references.
BACK_REFERENCES = {
    # SimplexTableau::initialize reads the owner's preprocessed model.
    ("simplex/standard_form.cpp", "engine/ZLinearEngine.h"),
    # The tree drives subproblem engines loaded from its owner, and the
    # branching and integrality tests ask the owner which variables are
    # integer.
    ("branch/BranchTree.cpp", "engine/ZLinearEngine.h"),
    ("branch/BranchNode.cpp", "engine/ZLinearEngine.h"),
    ("branch/integrality.cpp", "engine/ZLinearEngine.h"),
}

PUBLIC_OK = {"zsolver/types.h"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder(path):
    return path.split("/", 1)[0]


def read_includes(src, planted):
    edges = []  # (file, header)
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp", ".c")):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            with open(full, encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if m:
                        edges.append((rel, m.group(1)))
    edges.extend(planted)
    return edges


def find_cycle(graph):
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("src")
    parser.add_argument("--graph", action="store_true")
    parser.add_argument("--plant", action="append", default=[])
    args = parser.parse_args()
    planted = [tuple(p.split(":", 1)) for p in args.plant]
    edges = read_includes(args.src, planted)

    errors = []
    graph = {}
    for source, header in edges:
        a = folder(source)
        if a not in RANK:
            errors.append(f"{source}: folder {a}/ has no layer")
            continue
        if header.startswith("zsolver/"):
            if header not in PUBLIC_OK and a != "interface":
                errors.append(f"{source}: includes {header}; outside "
                              "interface/ only zsolver/types.h")
            continue
        b = folder(header)
        if b not in RANK:
            continue  # a generated or system header in quotes
        if a == b:
            continue
        back = (source, header) in BACK_REFERENCES
        if not back:
            graph.setdefault(a, set()).add(b)
        if RANK[b] >= RANK[a] and not back:
            errors.append(f"{source}: includes {header}, {a}/ -> {b}/ "
                          "does not run down the layers")
    cycle = find_cycle(graph)
    if cycle:
        errors.append("folders include each other: " + " -> ".join(cycle))
    if args.graph:
        for a in sorted(graph, key=lambda x: (-RANK[x], x)):
            print(f"{a} -> {', '.join(sorted(graph[a], key=lambda x: (-RANK[x], x)))}")
        for source, header in sorted(BACK_REFERENCES):
            print(f"back reference: {source} -> {header}")
    for e in errors:
        print("layers: " + e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
