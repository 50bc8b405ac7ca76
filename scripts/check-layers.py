#!/usr/bin/env python3
"""Checks that the include lines of the engine's sources follow the layer table (scripts/layers.txt).

Fails, printing each offending include with its file and line, on:
  - an include from a lower level into a higher one;
  - a two-way edge between two areas of a band that the table does not list;
  - any other cycle between areas (only the bands may hold cycles);
  - an include of a graphics back-end folder from outside that folder and the device factory;
  - a file under Runtime/, Modules/, Platform/ or Tools/ that no area of the table claims;
  - an include of a header at a path it has moved from (--fix-moved rewrites those includes).
Test sources (the table's test patterns) are not checked: tests may reach any area.

  scripts/check-layers.py              check the tree (exit 1 on any finding)
  scripts/check-layers.py --graph      print the area graph (edge, include count)
  scripts/check-layers.py --fix-moved  rewrite includes of moved headers in place, then check
  scripts/check-layers.py --root DIR   check another tree (its own scripts/layers.txt)
Standard library only; runs in well under a second.
"""
import fnmatch
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SOURCE_TOPS = ("Runtime", "Modules", "Platform", "Tools")
SOURCE_EXTENSIONS = (".h", ".hpp", ".inl", ".cpp", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Table:
    def __init__(self):
        self.levels = []  # [(name, is_band)]
        self.areas = []  # [(pattern, level index)]
        self.both = set()  # frozenset({a, b})
        self.backends = []  # folder names
        self.factories = []  # path patterns allowed to include back ends
        self.tests = []  # file-name patterns of test sources
        self.moved = {}  # old path -> new path


def read_table(path):
    table = Table()
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].split()
            if not line:
                continue
            word, args = line[0], line[1:]
            if word in ("level", "band") and len(args) == 1:
                table.levels.append((args[0], word == "band"))
            elif word == "area" and args and table.levels:
                table.areas.extend((a, len(table.levels) - 1) for a in args)
            elif word == "both" and len(args) == 2:
                table.both.add(frozenset(args))
            elif word == "backend" and args:
                table.backends.extend(args)
            elif word == "factory" and args:
                table.factories.extend(args)
            elif word == "test" and args:
                table.tests.extend(args)
            elif word == "moved" and len(args) == 2:
                table.moved[args[0]] = args[1]
            else:
                sys.exit(f"{path}:{number}: cannot read: {raw.strip()}")
    return table


def area_of(table, path):
    """(area name, level) of a source path: the longest matching entry wins. An entry ending in "/*" makes
    each folder below it an area of its own; a folder entry ends in "/"; anything else names one file."""
    best = None
    for pattern, level in table.areas:
        if pattern.endswith("/*"):
            base = pattern[:-1]
            if path.startswith(base) and "/" in path[len(base):]:
                name = base + path[len(base):].split("/", 1)[0]
                key = len(base) + 1
            else:
                continue
        elif pattern.endswith("/"):
            if not path.startswith(pattern):
                continue
            name, key = pattern.rstrip("/"), len(pattern)
        elif path == pattern:
            name, key = pattern, len(pattern) + 1
        else:
            continue
        if best is None or key > best[0]:
            best = (key, name, level)
    return (best[1], best[2]) if best else (None, None)


def is_test_source(table, path):
    name = os.path.basename(path)
    return any(fnmatch.fnmatchcase(name, p) for p in table.tests)


def source_files(root):
    for top in SOURCE_TOPS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_EXTENSIONS):
                    yield os.path.relpath(os.path.join(folder, name), root)


def backend_of(table, path):
    parts = path.split("/")
    for i, part in enumerate(parts[:-1]):
        if part in table.backends:
            return "/".join(parts[: i + 1]) + "/"
    return None


def strongly_connected(nodes, edges):
    """Tarjan's algorithm, iterative: the components with more than one node."""
    index, low, on_stack, stack, result = {}, {}, set(), [], []
    counter = [0]
    for root in sorted(nodes):
        if root in index:
            continue
        work = [(root, iter(sorted(edges.get(root, ()))))]
        index[root] = low[root] = counter[0]
        counter[0] += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(edges.get(nxt, ())))))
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
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    result.append(sorted(component))
    return result


def main(argv):
    root = argv[argv.index("--root") + 1] if "--root" in argv else ROOT
    table = read_table(os.path.join(root, "scripts", "layers.txt"))
    fix_moved = "--fix-moved" in argv
    problems = []
    edges = {}  # (from area, to area) -> [(file, line, include)]
    levels = {}  # area -> level index
    unclaimed = {}  # folder -> files no area claims

    for path in source_files(root):
        area, level = area_of(table, path)
        if area is None:
            unclaimed.setdefault(os.path.dirname(path) + "/", []).append(path)
        else:
            levels[area] = level
        test_source = is_test_source(table, path)
        full = os.path.join(root, path)
        with open(full, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
        rewritten = False
        for number, text in enumerate(lines, 1):
            match = INCLUDE.match(text)
            if not match:
                continue
            target = match.group(1)
            if target in table.moved:
                if fix_moved:
                    lines[number - 1] = text.replace(target, table.moved[target])
                    rewritten = True
                    target = table.moved[target]
                else:
                    problems.append(f"{path}:{number}: includes {target}, which moved to {table.moved[target]}")
                    continue
            if area is None or test_source or not target.startswith(tuple(t + "/" for t in SOURCE_TOPS)):
                continue
            backend = backend_of(table, target)
            if backend and not path.startswith(backend) and not any(
                fnmatch.fnmatchcase(path, p) for p in table.factories
            ):
                problems.append(f"{path}:{number}: includes the graphics back end {target} outside the device factory")
            to_area, to_level = area_of(table, target)
            if to_area is None or to_area == area:
                continue
            levels[to_area] = to_level
            edges.setdefault((area, to_area), []).append((path, number, target))
        if rewritten:
            with open(full, "w", encoding="utf-8") as f:
                f.writelines(lines)

    for folder, paths in unclaimed.items():
        problems.append(f"{folder}: no area of scripts/layers.txt claims its {len(paths)} source file(s)")

    if "--graph" in argv:
        for (a, b), uses in sorted(edges.items()):
            print(f"{a} -> {b}  ({len(uses)})")
        return 0

    names = [name for name, _ in table.levels]
    for (a, b), uses in sorted(edges.items()):
        la, lb = levels[a], levels[b]
        if lb > la:
            for path, number, target in uses:
                problems.append(
                    f"{path}:{number}: includes {target}: {a} ({names[la]}) may not reach up into {b} ({names[lb]})"
                )
        elif la == lb and table.levels[la][1] and (b, a) in edges and frozenset((a, b)) not in table.both and a < b:
            for path, number, target in uses + edges[(b, a)]:
                problems.append(
                    f"{path}:{number}: includes {target}: {a} and {b} include each other; list "
                    f"'both {a} {b}' in scripts/layers.txt only if the band really needs it"
                )

    # Upward edges are reported above; any other cycle stays within one level.
    graph = {}
    for a, b in edges:
        if levels[a] == levels[b]:
            graph.setdefault(a, set()).add(b)
    for component in strongly_connected(set(levels), graph):
        if table.levels[levels[component[0]]][1]:
            continue  # a cycle inside an acknowledged band
        for a in component:
            for b in component:
                for path, number, target in edges.get((a, b), []):
                    problems.append(f"{path}:{number}: includes {target}: cycle between {', '.join(component)}")

    for problem in sorted(set(problems)):
        print(problem)
    if problems:
        print(f"check-layers: {len(set(problems))} finding(s); the table is scripts/layers.txt", file=sys.stderr)
        return 1
    print(f"check-layers: {len(edges)} area edges follow scripts/layers.txt")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
