#!/usr/bin/env python3
"""The layering check run over a small made-up build: a tree of sources, a Qt include folder and
the targets file CMake would write for them. Each case adds one include line to a source and says
which fault, if any, the check reports."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_layers.py')

# (name, source dir, sources, links, interface links, extra include dirs); paths relative to src/.
TARGETS = [
    ('core', 'core', ['Core.h', 'Core.cpp'], [], [], []),
    ('base', 'base', ['Base.h', 'Base.cpp'], [], [], []),
    ('mid', 'mid', ['Mid.h', 'Mid.cpp'], ['core', '$<LINK_ONLY:base>'], ['core', '$<LINK_ONLY:base>'], []),
    ('core_gui', 'core/window', ['Win.h', 'Win.cpp', 'Win.ui'], ['core', 'Qt6::Widgets'],
     ['core', 'Qt6::Widgets'], ['@build/core_gui_autogen/include', '@qt/QtWidgets']),
    ('app', 'app', ['main.cpp'], ['mid', '::@(0x1)', 'core_gui', '::@'], [],
     ['@qt/QtWidgets', '@tests/fixtures']),
]

CASES = [
    # (including target, included line, expected fault text or None)
    ('core', '#include "Core.h"', None),
    ('core', '#include "window/Win.h"', '"window/Win.h" is a header of core_gui, which core does not link'),
    ('core', '#include "Win.h"', '"Win.h" is a header of core_gui, which core does not link'),
    ('core', '#include "Mid.h"', '"Mid.h" is a header of mid, which core does not link'),
    ('core', '#include "ui_Win.h"', '"ui_Win.h" is a header of core_gui, which core does not link'),
    ('core', '#include "Stray.h"', 'which no target lists'),
    ('core', '#include <QWidget>', 'the QtWidgets header "QWidget" but does not link Qt6::Widgets'),
    ('core', '#include <QtWidgets/QLabel>', 'the QtWidgets header "QtWidgets/QLabel"'),
    ('core', '#include <qaction.h>', None),
    ('core', '#include <QString>', None),
    ('mid', '#include "Core.h"', None),
    ('mid', '#include "Base.h"', None),
    ('app', '#include "Mid.h"', None),
    ('app', '#include "Core.h"', None),
    ('app', '#include "Base.h"', '"Base.h" is a header of base, which app does not link'),
    ('app', '#include "ui_Win.h"', None),
    ('app', '#include <QWidget>', None),
    ('app', '#include "Fixture.h"', None),
    ('core_gui', '#include "Core.h"', None),
    ('core_gui', '#include <QDialog>', None),
]


class LayeringCheck(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        self.src = os.path.join(self.root, 'src')
        self.places = {'@build': os.path.join(self.root, 'build'), '@qt': os.path.join(self.root, 'qt'),
                       '@tests': os.path.join(self.root, 'tests')}
        for folder, names in [('qt/QtWidgets', ['QWidget', 'QDialog', 'QLabel', 'qaction.h']),
                              ('qt/QtGui', ['qaction.h']), ('qt/QtCore', ['QString']),
                              ('tests/fixtures', ['Fixture.h']), ('build/core_gui_autogen/include', ['ui_Win.h']),
                              ('src/core', ['Stray.h'])]:
            os.makedirs(os.path.join(self.root, folder), exist_ok=True)
            for name in names:
                open(os.path.join(self.root, folder, name), 'w').close()
        for _, folder, sources, *_ in TARGETS:
            os.makedirs(os.path.join(self.src, folder), exist_ok=True)
            for name in sources:
                open(os.path.join(self.src, folder, name), 'w').close()

    def tearDown(self):
        self.tmp.cleanup()

    def place(self, path):
        head, _, rest = path.partition('/')
        return os.path.join(self.places[head], rest) if head in self.places else path

    def write_targets(self):
        own = {name: os.path.join(self.src, folder) for name, folder, *_ in TARGETS}
        lines = [f'qtwidgets\t{self.place("@qt")};{self.place("@qt/QtWidgets")}']
        for name, folder, sources, links, interface, extra in TARGETS:
            includes = [own[name]] + [own[n] for n in links if n in own]
            includes += [self.place(d) for d in extra]
            lines += [f'target\t{name}', f'source_dir\t{own[name]}', f'sources\t{";".join(sources)}',
                      f'links\t{";".join(links)}', f'interface_links\t{";".join(interface)}',
                      f'includes\t{";".join(includes)}']
        path = os.path.join(self.root, 'targets.txt')
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        return path

    def run_check(self, target, line):
        folder, sources = next((f, s) for n, f, s, *_ in TARGETS if n == target)
        source = os.path.join(self.src, folder, next(s for s in sources if s.endswith('.cpp')))
        with open(source, 'w') as f:
            f.write(f'// one line under test\n{line}\n')
        result = subprocess.run([sys.executable, CHECK, '--targets', self.write_targets(),
                                 '--program', self.src], capture_output=True, text=True)
        with open(source, 'w'):
            pass
        return result

    def test_each_include_line(self):
        for target, line, fault in CASES:
            with self.subTest(target=target, line=line):
                result = self.run_check(target, line)
                if fault is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(f'.cpp:2: {target} includes', result.stdout)
                    self.assertIn(fault, result.stdout)

    def test_unreadable_targets_file(self):
        result = subprocess.run([sys.executable, CHECK, '--targets', os.path.join(self.root, 'none.txt'),
                                 '--program', self.src], capture_output=True, text=True)
        self.assertEqual(result.returncode, 2)
        self.assertIn('cannot read the targets', result.stderr)


if __name__ == '__main__':
    unittest.main()
