#!/usr/bin/env python3
"""A print job interrupted by Ctrl+C (SIGINT) or a termination signal is
still ended and written: a complete PDF file under its name that poppler's
pdfinfo and pdftotext read, with every page drawn so far, and no temporary
file left beside it.

Usage: interrupt_test.py --veskar PATH --asm PATH"""
import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

VESKAR = ASM = None

# Two pages, then a mark file, then a loop without end.
PRINT_FOREVER = '''STARTPRINT
TEXTOUT 10,10,"Seite eins"
NEWPAGE
TEXTOUT 10,10,"Seite zwei"
ASSIGN #1,"MARK.TXT"
REWRITE #1
PRINT #1,"da"
CLOSE #1
WHILE @LT(0,1)
  LINE 0,0-10,10
ENDWHILE
'''


class InterruptedJob(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='veskar-print-')
        with open(os.path.join(self.dir, 'forever.vks'), 'w', encoding='cp1252') as f:
            f.write(PRINT_FOREVER)
        r = subprocess.run([ASM, 'forever.vks', '-o', 'FOREVER.VKC'], cwd=self.dir, capture_output=True)
        self.assertEqual(r.returncode, 0, r.stderr.decode(errors='replace'))
        self.env = dict(os.environ, HOME=os.path.join(self.dir, 'home'), LANG='C.UTF-8')
        self.env.pop('VESKAR_PREFIX', None)
        self.env.pop('XDG_DATA_HOME', None)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_signals_end_the_job(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                out_dir = os.path.join(self.dir, 'out-' + sig.name)
                mark = os.path.join(self.dir, 'MARK.TXT')
                if os.path.exists(mark):
                    os.remove(mark)
                p = subprocess.Popen([VESKAR, '--headless', '--print-to', out_dir, 'FOREVER.VKC'], cwd=self.dir,
                                     env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE)
                while p.poll() is None and not os.path.exists(mark):
                    time.sleep(0.01)  # a poll interval, not a limit
                p.send_signal(sig)
                _, err = p.communicate()
                self.assertEqual(p.returncode, 255, err.decode(errors='replace'))
                self.assertEqual(os.listdir(out_dir), ['job-001.pdf'])
                pdf = os.path.join(out_dir, 'job-001.pdf')
                info = subprocess.run(['pdfinfo', pdf], capture_output=True, text=True)
                self.assertEqual(info.returncode, 0, info.stderr)
                self.assertIn('Pages:           2', info.stdout)
                text = subprocess.run(['pdftotext', pdf, '-'], capture_output=True, text=True).stdout
                self.assertIn('Seite eins', text)
                self.assertIn('Seite zwei', text)


def main():
    global VESKAR, ASM
    parser = argparse.ArgumentParser()
    parser.add_argument('--veskar', required=True)
    parser.add_argument('--asm', required=True)
    args, rest = parser.parse_known_args()
    VESKAR, ASM = os.path.abspath(args.veskar), os.path.abspath(args.asm)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == '__main__':
    main()
