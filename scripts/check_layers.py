#!/usr/bin/env python3
"""Fails on an include that runs up a floor or across to another tower of the tree.

Each include is resolved as the compiler resolves it: a quoted name first beside the including
file, then under the include root (the top of the tree, the one root every target adds); a name in
angle brackets only under the root. Any spacing around "#" and "include" counts, and ".." is
followed. An include that names no file of the tree (Qt, the system, a generated .moc) is not
ranked.

The floors, bottom up: contract < platform < engine/storage and engine/windows < engine/model <
engine/operations; on them stand two towers that never include each other: the plug-ins
(plugins/common < plugins/filesystem, plugins/ftp, the two plug-ins apart) and the program
(app/controls < app/program < app/views < app/dialogs, app/settings < app/mainwindow <
app/controller < app/main.cpp). tests/ and bench/ may include anything; nothing else includes them.
A folder of a ranked part that has no floor here fails as soon as it includes or is included.
"""
import os
import pathlib
import re
import sys

BASE = [['contract'], ['platform'], ['engine/storage', 'engine/windows'], ['engine/model'],
        ['engine/operations']]
# Each ladder is one chain of libraries as the build links them; an include may run down its own
# ladder or stay on its floor.
LADDERS = [
    BASE + [['plugins/common'], ['plugins/filesystem']],
    BASE + [['plugins/common'], ['plugins/ftp']],
    BASE + [['app/controls'], ['app/program'], ['app/views'], ['app/dialogs', 'app/settings'],
            ['app/mainwindow'], ['app/controller'], ['app']],
]
# Parts that stand above everything: they include what they test or measure.
FREE = {'tests', 'bench'}
SOURCE_SUFFIXES = {'.h', '.hpp', '.cpp', '.cc', '.cxx', '.c', '.inl'}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def floors(ladder):
    return {part: level for level, parts in enumerate(ladder) for part in parts}


RANKS = [floors(ladder) for ladder in LADDERS]
RANKED = {part for ranks in RANKS for part in ranks}
SCANNED = {part.split('/')[0] for part in RANKED} | FREE


def part_of(relative):
    """The part of the tree a file belongs to: its top folder for contract, platform, tests and
    bench; its first two folders elsewhere (app/dialogs); the top folder itself for a file at its
    top (app/main.cpp)."""
    folders = relative.split('/')[:-1]
    if not folders:
        return ''
    if folders[0] in ('contract', 'platform') or folders[0] in FREE or len(folders) == 1:
        return folders[0]
    return '/'.join(folders[:2])


def allowed(own, other):
    if own in FREE:
        return True
    if own == other and own in RANKED:
        return True
    return any(own in ranks and other in ranks and ranks[other] <= ranks[own] for ranks in RANKS)


def resolve(root, including, bracket, name):
    """The tree-relative path the compiler takes for the include, or None outside the tree."""
    candidates = []
    if bracket == '"':
        candidates.append(os.path.join(os.path.dirname(including), name))
    candidates.append(name)
    for candidate in candidates:
        normal = os.path.normpath(candidate)
        if normal.startswith('..') or os.path.isabs(normal):
            continue
        if (root / normal).is_file():
            return pathlib.PurePosixPath(normal).as_posix()
    return None


def sources(root):
    for top in sorted(SCANNED):
        for path in sorted((root / top).rglob('*')):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path.relative_to(root).as_posix()


def escaping_includes(root):
    root = pathlib.Path(root)
    found = set()
    for name in sources(root):
        own = part_of(name)
        text = (root / name).read_text(errors='replace')
        for line in text.splitlines():
            match = INCLUDE.match(line)
            if not match:
                continue
            target = resolve(root, name, match.group(1), match.group(2))
            if target is None:
                continue
            if not allowed(own, part_of(target)):
                found.add(f'{name} -> {target} (written {match.group(0).strip()})')
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else '.').resolve()
    found = escaping_includes(root)
    for entry in sorted(found):
        print(f'escaping include: {entry}')
    print('layers check failed' if found else 'no escaping include')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
