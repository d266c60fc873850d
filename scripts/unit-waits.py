#!/usr/bin/env python3
"""Names the places where the program awaited a key inside a unit of change.

Reads the file that DELMOTA_WAIT_IN_UNIT named (each screen that waited, and the calls that
led there as offsets into the program's file) and prints each place once, most frequent
first: the program's own frames innermost first, and the tests that reached it. No file, or
one with no screen in it, means that nothing waited: it says so."""
import collections
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.dirname(os.path.realpath(__file__)))
OWN = re.compile(r'(payments|settlement|cashbank|register|statements|notes|offsets|demands|'
                 r'transfers|reports|app|platform/suite)/')


def source_roots(exe):
    """The sources the program was built from: the tree its build's CMakeCache.txt names
    (found upwards of the program's file, wherever the build tree stands), then this one."""
    roots = []
    d = os.path.dirname(os.path.realpath(exe))
    while True:
        cache = os.path.join(d, 'CMakeCache.txt')
        if os.path.isfile(cache):
            with open(cache, encoding='utf-8', errors='replace') as f:
                for line in f:
                    if line.startswith('CMAKE_HOME_DIRECTORY:'):
                        roots.append(os.path.realpath(line.split('=', 1)[1].strip()))
            break
        up = os.path.dirname(d)
        if up == d:
            break
        d = up
    if HERE not in roots:
        roots.append(HERE)
    return roots


def relative(loc, roots):
    """A place as addr2line names it ("/abs/path/file.cpp:12"), with its file relative to the
    sources, however the build reached them (build/../, an absolute path, another tree)."""
    loc = re.sub(r' \(discriminator \d+\)', '', loc)
    path, sep, line = loc.rpartition(':')
    if not sep or not os.path.isabs(path):
        return loc
    path = os.path.realpath(path)
    for root in roots:
        if path.startswith(root + os.sep):
            return os.path.relpath(path, root) + ':' + line
    return path + ':' + line


def main():
    log = sys.argv[1] if len(sys.argv) > 1 else '/tmp/waits.log'
    try:
        with open(log, encoding='utf-8', errors='replace') as f:
            text = f.read()
    except FileNotFoundError:
        print(f'Nothing waited: no key was awaited inside a unit of change ({log} was not written).')
        return 0
    blocks = [b for b in text.split('----\n') if b.strip()]
    recs, need = [], collections.defaultdict(set)
    for b in blocks:
        m = re.search(r'^at (\S+):(.*)$', b, re.M)
        if m:
            recs.append((m.group(1), m.group(2).split()))
            need[m.group(1)].update(m.group(2).split())
    if not recs:
        print(f'Nothing waited: {log} names no wait inside a unit of change.')
        return 0
    sym, roots = {}, {}
    for exe, offs in need.items():
        roots[exe] = source_roots(exe)
        for o in offs:
            r = subprocess.run(['addr2line', '-f', '-C', '-i', '-e', exe, o],
                               capture_output=True, text=True).stdout.strip().split('\n')
            sym[(exe, o)] = [(r[i], r[i + 1]) for i in range(0, len(r) - 1, 2)]
    count, tests = collections.Counter(), {}
    for exe, offs in recs:
        frames = [(fn, relative(loc, roots[exe])) for o in offs for fn, loc in sym[(exe, o)]]
        prod = [(f, l) for f, l in frames if OWN.match(l) and 'start/uprawn.cpp' not in l]
        key = ' <- '.join(f'{l} [{f[:60]}]' for f, l in prod[:3])
        count[key] += 1
        t = [l for _, l in frames if l.startswith('tests/')]
        tests.setdefault(key, collections.Counter())[t[-1] if t else '?'] += 1
    for k, v in count.most_common():
        print(v, k)
        print('      e.g.', list(tests[k])[:2])
    return 0


if __name__ == '__main__':
    sys.exit(main())
