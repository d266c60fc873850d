#!/usr/bin/env python3
"""Names the places where the program awaited a key inside a unit of change.

Reads the file that DELMOTA_WAIT_IN_UNIT named (each screen that waited, and the calls that
led there as offsets into the program's file) and prints each place once, most frequent
first: the program's own frames innermost first, and the tests that reached it."""
import collections
import re
import subprocess
import sys

log = sys.argv[1] if len(sys.argv) > 1 else '/tmp/waits.log'
blocks = [b for b in open(log, encoding='utf-8', errors='replace').read().split('----\n') if b.strip()]
recs, need = [], collections.defaultdict(set)
for b in blocks:
    m = re.search(r'^at (\S+):(.*)$', b, re.M)
    if m:
        recs.append((m.group(1), m.group(2).split()))
        need[m.group(1)].update(m.group(2).split())
sym = {}
for exe, offs in need.items():
    for o in offs:
        r = subprocess.run(['addr2line', '-f', '-C', '-i', '-e', exe, o],
                           capture_output=True, text=True).stdout.strip().split('\n')
        sym[(exe, o)] = [(r[i], r[i + 1]) for i in range(0, len(r) - 1, 2)]
own = re.compile(r'(payments|settlement|cashbank|register|statements|notes|offsets|demands|'
                 r'transfers|reports|app|platform/suite)/')
count, tests = collections.Counter(), {}
for exe, offs in recs:
    frames = []
    for o in offs:
        for fn, loc in sym[(exe, o)]:
            loc = re.sub(r' \(discriminator \d+\)', '', re.sub(r'.*/build/\.\./', '', loc))
            frames.append((fn, loc))
    prod = [(f, l) for f, l in frames if own.match(l) and 'start/uprawn.cpp' not in l]
    key = ' <- '.join(f'{l} [{f[:60]}]' for f, l in prod[:3])
    count[key] += 1
    t = [l for _, l in frames if l.startswith('tests/')]
    tests.setdefault(key, collections.Counter())[t[-1] if t else '?'] += 1
for k, v in count.most_common():
    print(v, k)
    print('      e.g.', list(tests[k])[:2])
