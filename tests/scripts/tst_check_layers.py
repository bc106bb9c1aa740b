#!/usr/bin/env python3
"""The layers check against a tiny tree: every spelling the compiler takes for an include that
runs up a floor or across to another tower fails; includes down or on one floor pass."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / 'scripts'
sys.path.insert(0, str(SCRIPTS))
import check_layers  # noqa: E402

# One header on each floor the cases reach.
HEADERS = [
    'contract/Contract.h', 'platform/Platform.h', 'engine/storage/Storage.h',
    'engine/windows/Picker.h', 'engine/model/Model.h', 'engine/operations/Operations.h',
    'plugins/common/Common.h', 'plugins/filesystem/Fs.h', 'plugins/ftp/Ftp.h',
    'app/controls/Control.h', 'app/program/Program.h', 'app/views/View.h', 'app/dialogs/Dialog.h',
    'app/settings/Settings.h', 'app/mainwindow/Main.h', 'app/controller/cBase.h',
    'tests/support/Fixture.h', 'bench/BenchHost.h',
]

# The including file, its include line, and whether the check must fail on it.
CASES = [
    # Up a floor of app/, in every spelling that compiles.
    ('app/views/View.cpp', '#include "app/controller/cBase.h"', True),
    ('app/views/View.cpp', '#include "../controller/cBase.h"', True),
    ('app/views/View.cpp', '#include <app/controller/cBase.h>', True),
    ('app/views/View.cpp', '#include"app/controller/cBase.h"', True),
    ('app/views/View.cpp', '#include<app/controller/cBase.h>', True),
    ('app/views/View.cpp', '  #  include   "app/controller/cBase.h"', True),
    ('app/views/View.cpp', '#include "app/views/../controller/cBase.h"', True),
    ('app/views/View.cpp', '#include "../../app/controller/cBase.h"', True),
    ('app/views/View.cpp', '#include "./../controller/cBase.h"', True),
    # Up a floor of the base, and from the base into a tower.
    ('contract/Contract.cpp', '#include "platform/Platform.h"', True),
    ('platform/Platform.cpp', '#include "../engine/storage/Storage.h"', True),
    ('engine/storage/Storage.cpp', '#include <engine/model/Model.h>', True),
    ('engine/model/Model.cpp', '#include "../operations/Operations.h"', True),
    ('engine/operations/Operations.cpp', '#include "plugins/common/Common.h"', True),
    ('engine/model/Model.cpp', '#include"app/program/Program.h"', True),
    # Across the towers, and between the two plug-ins.
    ('plugins/ftp/Ftp.cpp', '#include "../../app/controls/Control.h"', True),
    ('app/controller/cBase.cpp', '#include <plugins/ftp/Ftp.h>', True),
    ('plugins/filesystem/Fs.cpp', '#include "../ftp/Ftp.h"', True),
    ('plugins/common/Common.cpp', '#include "plugins/ftp/Ftp.h"', True),
    # Into tests/ and bench/, which only they include.
    ('app/controller/cBase.cpp', '#include "tests/support/Fixture.h"', True),
    ('engine/model/Model.cpp', '#include <bench/BenchHost.h>', True),
    # A folder without a floor.
    ('engine/extra/Extra.cpp', '#include "engine/storage/Storage.h"', True),
    # Down or on one floor.
    ('app/controller/cBase.cpp', '#include "app/controls/Control.h"', False),
    ('app/controller/cBase.cpp', '#include "../views/View.h"', False),
    ('app/controller/cBase.cpp', '#include <engine/operations/Operations.h>', False),
    ('app/dialogs/Dialog.cpp', '#include "app/settings/Settings.h"', False),
    ('app/settings/Settings.cpp', '#include "../dialogs/Dialog.h"', False),
    ('app/views/View.cpp', '#include"View.h"', False),
    ('app/main.cpp', '#include "controller/cBase.h"', False),
    ('engine/storage/Storage.cpp', '#include "../windows/Picker.h"', False),
    ('engine/model/Model.cpp', '#include "../../platform/Platform.h"', False),
    ('platform/Platform.cpp', '#include "contract/Contract.h"', False),
    ('plugins/ftp/Ftp.cpp', '#include "../common/Common.h"', False),
    ('plugins/filesystem/Fs.cpp', '#include "engine/storage/Storage.h"', False),
    ('tests/app/tst_view.cpp', '#include "app/controller/cBase.h"', False),
    ('tests/app/tst_view.cpp', '#include "../support/Fixture.h"', False),
    ('bench/Bench.cpp', '#include <app/views/View.h>', False),
    # No file of the tree: the system's, Qt's, a generated one; a comment.
    ('app/views/View.cpp', '#include <QString>', False),
    ('app/views/View.cpp', '#include "tst_view.moc"', False),
    ('app/views/View.cpp', '#include "../../../outside/cBase.h"', False),
    ('app/views/View.cpp', '// #include "app/controller/cBase.h"', False),
]


def make_tree(folder, including, line):
    root = pathlib.Path(folder)
    for header in HEADERS:
        (root / header).parent.mkdir(parents=True, exist_ok=True)
        (root / header).write_text('#pragma once\n')
    path = root / including
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(f'// the case\n{line}\n')
    return root


class CheckLayers(unittest.TestCase):
    def test_cases(self):
        for including, line, fails in CASES:
            with self.subTest(including=including, line=line), tempfile.TemporaryDirectory() as folder:
                found = check_layers.escaping_includes(make_tree(folder, including, line))
                self.assertEqual(bool(found), fails, found)
                if fails:
                    self.assertTrue(all(entry.startswith(including + ' -> ') for entry in found), found)

    # The command fails with the offending include named, and passes on a clean tree.
    def test_exit_status(self):
        for line, status in (('#include "../controller/cBase.h"', 1), ('#include "View.h"', 0)):
            with self.subTest(line=line), tempfile.TemporaryDirectory() as folder:
                make_tree(folder, 'app/views/View.cpp', line)
                run = subprocess.run([sys.executable, str(SCRIPTS / 'check_layers.py'), folder],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, status, run.stdout)
                self.assertEqual('app/views/View.cpp -> app/controller/cBase.h' in run.stdout,
                                 status == 1, run.stdout)


if __name__ == '__main__':
    unittest.main()
