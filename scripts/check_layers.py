#!/usr/bin/env python3
"""Fails on an include that runs up a floor: inside app/ (controls < program < views <
dialogs, settings < mainwindow < controller) and from engine/model to engine/operations."""
import pathlib
import re
import sys

FLOORS = {
    'app/controls': 0, 'app/program': 1, 'app/views': 2, 'app/dialogs': 3, 'app/settings': 3,
    'app/mainwindow': 4, 'app/controller': 5,
    'engine/model': 0, 'engine/operations': 1,
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def folder(path):
    parts = path.split('/')
    return '/'.join(parts[:2]) if len(parts) > 2 else None


def upward_includes(root):
    found = set()
    for source in sorted(list(root.glob('app/*/*.h')) + list(root.glob('app/*/*.cpp')) +
                         list(root.glob('engine/*/*.h')) + list(root.glob('engine/*/*.cpp'))):
        name = source.relative_to(root).as_posix()
        own = folder(name)
        if own not in FLOORS:
            continue
        for line in source.read_text(errors='replace').splitlines():
            match = INCLUDE.match(line)
            if not match:
                continue
            other = folder(match.group(1))
            # Only folders of one tree rank against each other.
            if other in FLOORS and other.split('/')[0] == own.split('/')[0] \
                    and FLOORS[other] > FLOORS[own]:
                found.add(f'{name} -> {match.group(1)}')
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else '.').resolve()
    found = upward_includes(root)
    for entry in sorted(found):
        print(f'upward include: {entry}')
    print('layers check failed' if found else 'no upward include')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
