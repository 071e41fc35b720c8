#!/usr/bin/env python3
"""Every library declares (target_link_libraries) each library whose headers
its own files include. Prints each missing declaration; exit 1 when any."""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), '..'))

# Folders whose headers belong to a library other than the folder's own
# name, longest prefix first.
OWNERS = {
    'engine/trend/': 'trend',
    'server/http/': 'http',
    'shell/ui/': 'ui',
    'shell/console/': 'console_frontend',
    'base/command_line': 'command_line',
    'base/release_key': 'release_key',
    'base/bundled_test_key': 'bundled_test_key',
}
SHELL_SEAMS = {'shell/main_view.h', 'shell/platform.h', 'shell/splash_controller.h', 'shell/frontend.h',
               'shell/main_window_events.h'}
PRODUCT = ['base', 'engine', 'board', 'protocol', 'server', 'feed', 'session', 'planchoice', 'trendview',
           'export', 'notices', 'record', 'archive', 'shell', 'drawserver', 'updater', 'tools']


def owner(header, sourceOwners):
    """The library that builds the header's .cpp, else the folder's."""
    built = sourceOwners.get(header[:-2] + '.cpp')
    if built:
        return built
    if header in SHELL_SEAMS:
        return 'shell_seams'
    for prefix in sorted(OWNERS, key=len, reverse=True):
        if header.startswith(prefix):
            return OWNERS[prefix]
    return header.split('/')[0]


def libraries():
    """name -> (folder, sources, linked names) from velmora_add_library calls."""
    found = {}
    for folder, _, files in os.walk(ROOT):
        if '/build' in folder or '/tests' in folder or '/bench' in folder or '/.git' in folder:
            continue
        if 'CMakeLists.txt' not in files:
            continue
        text = open(os.path.join(folder, 'CMakeLists.txt'), encoding='utf-8').read()
        text = re.sub(r'#.*', '', text)
        for m in re.finditer(r'velmora_add_library\((\w+) SOURCES(.*?)\)', text, re.S):
            sources = [s for s in m.group(2).split() if s.endswith('.cpp')]
            found[m.group(1)] = [folder, sources, set()]
        for m in re.finditer(r'target_(?:link_libraries|sources)\((\w+)(.*?)\)', text, re.S):
            if m.group(1) in found:
                for word in m.group(2).split():
                    if word.startswith('velmora::'):
                        found[m.group(1)][2].add(word[len('velmora::'):])
                    elif word.endswith('.cpp'):
                        found[m.group(1)][1].append(word)
    return found


def main():
    missing = []
    found = libraries()
    sourceOwners = {}
    for name, (folder, sources, _) in found.items():
        for source in sources:
            path = os.path.normpath(os.path.join(folder, source))
            sourceOwners[os.path.relpath(path, ROOT)] = name
    for name, (folder, sources, linked) in sorted(found.items()):
        files = [os.path.join(folder, s) for s in sources]
        files += [f[:-4] + '.h' for f in files if os.path.exists(f[:-4] + '.h')]
        for path in files:
            if not os.path.exists(path):
                continue
            for header in re.findall(r'#include "([a-z_]+/[^"]+\.h)"', open(path, encoding='utf-8').read()):
                if header.split('/')[0] not in PRODUCT:
                    continue
                needed = owner(header, sourceOwners)
                if needed != name and needed not in linked:
                    missing.append(f'{name}: {os.path.relpath(path, ROOT)} includes {header} '
                                   f'but does not declare velmora::{needed}')
    for line in sorted(set(missing)):
        print(line)
    return 1 if missing else 0


if __name__ == '__main__':
    sys.exit(main())
