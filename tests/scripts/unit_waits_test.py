#!/usr/bin/env python3
"""scripts/unit-waits.py as a developer runs it: on a run where nothing waited (no waits file,
or an empty one), and on the waits of a program built in a tree of its own, whose debug
information names its sources by absolute paths rather than through build/.."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT, CXX = sys.argv[1], sys.argv[2]


def run(*args):
    return subprocess.run([sys.executable, SCRIPT, *args], capture_output=True, text=True)


class NothingWaited(unittest.TestCase):
    def test_no_waits_file_says_nothing_waited(self):
        with tempfile.TemporaryDirectory() as tmp:
            r = run(os.path.join(tmp, 'waits.log'))
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertNotIn('Traceback', r.stderr)
        self.assertIn('Nothing waited', r.stdout)

    def test_an_empty_waits_file_says_nothing_waited(self):
        with tempfile.TemporaryDirectory() as tmp:
            log = os.path.join(tmp, 'waits.log')
            open(log, 'w').close()
            r = run(log)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn('Nothing waited', r.stdout)


class ABuildTreeOfItsOwn(unittest.TestCase):
    """Sources in src/, the build in out/ (as `cmake -S src -B out` makes it, without a compiler
    cache that rewrites paths): the program's lines name /.../src/payments/czeka.cpp."""

    def test_places_are_named_by_their_files_in_the_sources(self):
        with tempfile.TemporaryDirectory() as tmp:
            src, out = os.path.join(tmp, 'src'), os.path.join(tmp, 'out')
            os.makedirs(os.path.join(src, 'payments'))
            os.makedirs(os.path.join(src, 'tests', 'payments'))
            os.makedirs(os.path.join(out, 'tests', 'payments'))
            with open(os.path.join(src, 'payments', 'czeka.cpp'), 'w') as f:
                f.write('volatile int klawisz;\n'
                        'extern "C" void czeka_w_zmianie() {\n'
                        '  klawisz = 1;\n'
                        '}\n')
            with open(os.path.join(src, 'tests', 'payments', 'czeka_test.cpp'), 'w') as f:
                f.write('extern "C" void czeka_w_zmianie();\n'
                        'int main() {\n'
                        '  czeka_w_zmianie();\n'
                        '}\n')
            with open(os.path.join(out, 'CMakeCache.txt'), 'w') as f:
                f.write(f'CMAKE_HOME_DIRECTORY:INTERNAL={src}\n')
            exe = os.path.join(out, 'tests', 'payments', 'payments_tests')
            subprocess.run([CXX, '-g', '-O0', '-o', exe,
                            os.path.join(src, 'payments', 'czeka.cpp'),
                            os.path.join(src, 'tests', 'payments', 'czeka_test.cpp')],
                           cwd=out, check=True)
            # The calls as the wait check writes them: offsets into the program's file,
            # innermost first.
            nm = subprocess.run(['nm', '--defined-only', exe], capture_output=True, text=True,
                                check=True).stdout
            adresy = {l.split()[2]: int(l.split()[0], 16) for l in nm.splitlines()
                      if len(l.split()) == 3}
            calls = ' '.join(hex(adresy[n] + 4) for n in ('czeka_w_zmianie', 'main'))
            log = os.path.join(tmp, 'waits.log')
            with open(log, 'w') as f:
                f.write('A key is awaited inside a unit of change (pid 1); the screen:\n'
                        f'Czy przeslac dane do FK ?\nat {exe}: {calls}\n\n----\n')
            r = run(log)
        self.assertEqual(r.returncode, 0, r.stderr)
        lines = r.stdout.splitlines()
        self.assertEqual(len(lines), 2, r.stdout)
        self.assertRegex(lines[0], r'^1 payments/czeka\.cpp:\d+ \[czeka_w_zmianie\]$')
        self.assertRegex(lines[1], r"e\.g\. \['tests/payments/czeka_test\.cpp:\d+'\]")


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
