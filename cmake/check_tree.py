#!/usr/bin/env python3
"""Checks the tree's layering; run at configure time and as a test.

usage: check_tree.py SOURCE_DIR

1. Qt stays inside platform/: no Qt include (nor a platform/*/detail/ header) in a file outside
   platform/ (tests/ and bench/ may), nor a Qt include in a platform header outside a detail/ folder.
2. The CMake library graph (vantrel_library DEPS and PRIVATE_DEPS) has no cycle.
3. The libraries' include graph has no cycle: a file belongs to the library whose SOURCES list it
   (a header without its own entry to the library of its .cpp, else of its folder's sources).
Prints each fault and exits 1 when there is one.
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
SKIP_TOP = {"tests", "bench", "docs", "scripts", "cmake", "tools"}
SOURCE = (".h", ".hpp", ".cpp", ".cc", ".inl")
QT_INCLUDE = re.compile(r'^\s*#\s*include\s*[<"](Q[A-Za-z]*|Qt[A-Za-z]*/[^>"]*)[>"]', re.M)
# platform/'s detail headers carry Qt too.
DETAIL_INCLUDE = re.compile(r'^\s*#\s*include\s*"(platform/[^"]*/detail/[^"]*)"', re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)

# Files outside platform/ still to be moved onto platform/ functions; the list only shrinks.
QT_STILL_OUTSIDE = set()
allow = os.path.join(root, "cmake", "qt_outside_platform.txt")
if os.path.exists(allow):
    QT_STILL_OUTSIDE = {l.strip() for l in open(allow) if l.strip() and not l.startswith("#")}


def sources():
    for d, dirs, files in os.walk(root):
        rel = os.path.relpath(d, root)
        top = rel.split(os.sep)[0]
        dirs[:] = [x for x in dirs if not x.startswith(".") and not x.startswith("build")]
        if top in SKIP_TOP:
            dirs[:] = []
            continue
        for f in files:
            if f.endswith(SOURCE):
                yield os.path.normpath(os.path.join(rel, f)).replace(os.sep, "/")


faults = []
includes = {}
for path in sources():
    text = open(os.path.join(root, path), encoding="utf-8", errors="replace").read()
    inside = path.startswith("platform/")
    qt = QT_INCLUDE.findall(text) + ([] if inside else DETAIL_INCLUDE.findall(text))
    if qt:
        public_header = inside and path.endswith((".h", ".hpp")) and "/detail/" not in path
        if (not inside and path not in QT_STILL_OUTSIDE) or public_header:
            faults.append(f"Qt include <{qt[0]}> in {path}: only platform/ .cpp files and detail/ headers may include Qt")
    includes[path] = [i for i in INCLUDE.findall(text) if os.path.exists(os.path.join(root, i))]
for path in sorted(QT_STILL_OUTSIDE):
    if not os.path.exists(os.path.join(root, path)) or not (QT_INCLUDE.search(open(os.path.join(root, path)).read())
                                                           or DETAIL_INCLUDE.search(open(os.path.join(root, path)).read())):
        faults.append(f"{path} no longer includes Qt: take it off cmake/qt_outside_platform.txt")


def cycles(graph):
    """One cycle through each strongly connected part of more than one node (or a self loop)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in list(graph):
        if v not in index:
            visit(v)
    return out


# Library graph, and which library each source file belongs to.
deps, owner = {}, {}
for d, dirs, files in os.walk(root):
    dirs[:] = [x for x in dirs if not x.startswith(".") and not x.startswith("build")]
    if "CMakeLists.txt" not in files:
        continue
    here = os.path.relpath(d, root).replace(os.sep, "/")
    here = "" if here == "." else here + "/"
    text = open(os.path.join(d, "CMakeLists.txt")).read()
    # Source lists kept in sources.cmake files of subfolders (paths relative to this folder).
    lists = {}
    for sub, _, subfiles in os.walk(d):
        if "sources.cmake" in subfiles and sub != d:
            t = open(os.path.join(sub, "sources.cmake")).read()
            for m in re.finditer(r"list\(APPEND\s+(\w+)(.*?)\)", t, re.S):
                lists.setdefault(m.group(1), []).extend(m.group(2).split())
    for m in re.finditer(r"vantrel_library\(\s*(\w+)(.*?)\n\)", text, re.S):
        name, body = m.group(1), m.group(2)
        found = set()
        for k in re.finditer(r"\b(?:PRIVATE_DEPS|DEPS)\b((?:\s+[A-Za-z_0-9:]+)*)", body):
            found |= {x for x in k.group(1).split() if re.fullmatch(r"[a-z][a-z_0-9]*", x)}
        deps.setdefault(name, set()).update(found)
        src = re.search(r"\bSOURCES\b(.*?)(?:\b(?:DEPS|PRIVATE_DEPS|SHARED|PCH)\b|$)", body, re.S)
        for tok in (src.group(1).split() if src else []):
            for f in lists.get(tok[2:-1], []) if tok.startswith("${") else [tok]:
                if f.endswith(SOURCE):
                    owner.setdefault(here + f, name)
libs = {n: {m for m in ds if m in deps} for n, ds in deps.items()}
for part in cycles(libs):
    faults.append("library cycle among: " + ", ".join(part))

# Headers without an entry: the library of their .cpp, else the one most of their folder's files join.
by_dir = {}
for f, lib in owner.items():
    by_dir.setdefault(os.path.dirname(f), []).append(lib)


def library_of(path):
    if path in owner:
        return owner[path]
    stem = os.path.splitext(path)[0]
    for ext in (".cpp", ".cc"):
        if stem + ext in owner:
            return owner[stem + ext]
    near = by_dir.get(os.path.dirname(path))
    return max(set(near), key=near.count) if near else None


graph, example = {}, {}
for path, incs in includes.items():
    a = library_of(path)
    for inc in incs:
        b = library_of(inc)
        if a and b and a != b:
            graph.setdefault(a, set()).add(b)
            example.setdefault((a, b), path + " -> " + inc)
for part in cycles(graph):
    inside = set(part)
    shown = [example[(a, b)] for a in part for b in graph.get(a, ()) if b in inside]
    faults.append("include cycle among libraries " + ", ".join(part) + "; e.g. " + "; ".join(shown[:4]))

for f in faults:
    print("check_tree: " + f)
sys.exit(1 if faults else 0)
