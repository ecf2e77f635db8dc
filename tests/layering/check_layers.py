#!/usr/bin/env python3
"""Checks that the include lines of the sources follow the links of the targets.

Input: the file CMake writes at generation time (tests/layering/CMakeLists.txt), one block per
compiled target: its folder, sources, direct links, interface links and include folders.

Rules, for every target T and every source file of T:
  - a quoted include that names a header of the program (a header under --program) names a header
    listed in the sources of T itself or of a target whose headers T gets through its links (its
    direct links, then their public links, transitively); ui_X.h belongs to the target that holds X.ui;
    a header of the program that no target lists is a fault too;
  - a target that does not link Qt6::Widgets (its include folders do not hold the QtWidgets folder,
    which only Qt6::Widgets gives) includes no QtWidgets header: <QtWidgets/...>, or a name that only
    the installed QtWidgets folder holds (<QWidget>, <qdialog.h>, ...).
Headers outside the program (test fixtures, benchmark helpers, system libraries) are not owned by
a layer and are left alone by the first rule. Exit status 0 when every line keeps the rules, 1 with
one line per fault otherwise, 2 when the input cannot be read.
"""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SCANNED = ('.h', '.hpp', '.hh', '.c', '.cc', '.cpp', '.cxx')
HEADERS = ('.h', '.hpp', '.hh')
COMPILED_TYPES = ('STATIC_LIBRARY', 'SHARED_LIBRARY', 'MODULE_LIBRARY', 'OBJECT_LIBRARY', 'EXECUTABLE')


class Target:
    def __init__(self, name):
        self.name = name
        self.source_dir = ''
        self.sources = []
        self.links = []
        self.interface_links = []
        self.includes = []


def split_list(value):
    return [item for item in value.split(';') if item]


def link_items(value):
    """Target names of a link list, each with whether it is a link-only ($<LINK_ONLY:...>) item.
    The ::@(...) markers CMake puts around links added from another folder are dropped."""
    items = []
    for item in split_list(value):
        if item.startswith('::@'):
            continue
        link_only = False
        match = re.fullmatch(r'\$<LINK_ONLY:(.*)>', item)
        if match:
            item, link_only = match.group(1), True
        if '$<' in item:
            continue
        items.append((item, link_only))
    return items


def read_targets(path):
    targets = {}
    qt_widgets_dirs = []
    current = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            key, _, value = line.rstrip('\n').partition('\t')
            if key == 'qtwidgets':
                qt_widgets_dirs = split_list(value)
            elif key == 'target':
                current = targets.setdefault(value, Target(value))
            elif current is None:
                raise ValueError(f'{path}: "{key}" before any target')
            elif key == 'source_dir':
                current.source_dir = value
            elif key == 'sources':
                current.sources = [os.path.normpath(os.path.join(current.source_dir, s))
                                   for s in split_list(value)]
            elif key == 'links':
                current.links = link_items(value)
            elif key == 'interface_links':
                current.interface_links = link_items(value)
            elif key == 'includes':
                current.includes = [os.path.normpath(d) for d in split_list(value)]
            else:
                raise ValueError(f'{path}: unknown key "{key}"')
    return targets, qt_widgets_dirs


def reachable_targets(target, targets):
    """The target itself, its direct links and, from each of those, their public links, transitively:
    the targets whose headers it is given by its links."""
    seen = {target.name}
    pending = [name for name, _ in target.links]
    while pending:
        name = pending.pop()
        if name in seen or name not in targets:
            continue
        seen.add(name)
        pending.extend(n for n, link_only in targets[name].interface_links if not link_only)
    return seen


def widgets_only_names(qt_widgets_dir):
    """The file names only the QtWidgets folder holds (a few compatibility headers such as
    qaction.h are also in QtGui; those are left out)."""
    names = {n for n in os.listdir(qt_widgets_dir) if os.path.isfile(os.path.join(qt_widgets_dir, n))}
    qt_root = os.path.dirname(qt_widgets_dir)
    for module in os.listdir(qt_root):
        other = os.path.join(qt_root, module)
        if module != 'QtWidgets' and os.path.isdir(other):
            names -= set(os.listdir(other))
    return names


def is_widgets_header(name, widgets_names):
    return name.startswith('QtWidgets/') or name in widgets_names


def under(path, folder):
    return os.path.commonpath([path, folder]) == folder


class Checker:
    def __init__(self, targets, qt_widgets_dir, program_dir):
        self.targets = targets
        self.qt_widgets_dir = os.path.normpath(qt_widgets_dir)
        self.widgets_names = widgets_only_names(qt_widgets_dir)
        self.program_dir = os.path.normpath(program_dir)
        self.owners = {}        # header path -> names of the targets that list it
        self.form_owners = {}   # ui_X.h -> names of the targets that list X.ui
        for t in targets.values():
            for source in t.sources:
                if source.endswith(HEADERS):
                    self.owners.setdefault(source, set()).add(t.name)
                elif source.endswith('.ui'):
                    form = 'ui_' + os.path.splitext(os.path.basename(source))[0] + '.h'
                    self.form_owners.setdefault(form, set()).add(t.name)
        self.faults = []
        self.lines_checked = 0

    def program_header_owners(self, name):
        """Owners of the program's headers whose path ends with the included name."""
        owners = set()
        for path, names in self.owners.items():
            if under(path, self.program_dir) and (path == name or path.endswith('/' + name)):
                owners |= names
        return owners

    def resolve(self, source, name, target):
        for folder in [os.path.dirname(source)] + target.includes:
            candidate = os.path.normpath(os.path.join(folder, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def quoted_include_fault(self, source, name, target, reachable):
        if name in self.form_owners:
            owners = self.form_owners[name]
        else:
            resolved = self.resolve(source, name, target)
            if resolved is None:
                owners = self.program_header_owners(name)
            elif not under(resolved, self.program_dir):
                return None
            else:
                owners = self.owners.get(resolved, set())
                if not owners:
                    return f'"{name}" ({resolved}), which no target lists'
        if owners and not owners & reachable:
            return (f'"{name}" is a header of {", ".join(sorted(owners))}, '
                    f'which {target.name} does not link')
        return None

    def check_target(self, target):
        reachable = reachable_targets(target, self.targets)
        links_widgets = self.qt_widgets_dir in target.includes
        for source in target.sources:
            if not source.endswith(SCANNED) or not os.path.isfile(source):
                continue
            with open(source, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    self.lines_checked += 1
                    quote, name = match.groups()
                    where = f'{source}:{number}: {target.name}'
                    if not links_widgets and is_widgets_header(name, self.widgets_names):
                        self.faults.append(f'{where} includes the QtWidgets header "{name}" '
                                           'but does not link Qt6::Widgets')
                    if quote == '"':
                        fault = self.quoted_include_fault(source, name, target, reachable)
                        if fault:
                            self.faults.append(f'{where} includes {fault}')

    def run(self):
        for name in sorted(self.targets):
            self.check_target(self.targets[name])
        return self.faults


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--targets', required=True, help='the file CMake generates for this check')
    parser.add_argument('--program', required=True, help='the folder of the program\'s sources')
    args = parser.parse_args()
    try:
        targets, qt_dirs = read_targets(args.targets)
    except (OSError, ValueError) as e:
        print(f'cannot read the targets: {e}', file=sys.stderr)
        return 2
    widgets_dirs = [d for d in qt_dirs if os.path.basename(os.path.normpath(d)) == 'QtWidgets']
    if not targets or not widgets_dirs:
        print(f'{args.targets}: no target or no QtWidgets folder', file=sys.stderr)
        return 2
    checker = Checker(targets, widgets_dirs[0], args.program)
    faults = checker.run()
    for fault in faults:
        print(fault)
    print(f'{len(targets)} targets, {checker.lines_checked} include lines, {len(faults)} faults')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
