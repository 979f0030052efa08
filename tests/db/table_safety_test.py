#!/usr/bin/env python3
"""dBase tables under stress, with real processes and real file systems:
a termination signal in the middle of appends, two programs appending to one
table at the same time, read-only tables run as root, a full disk while
packing and creating, and the single end mark of memos. Every table written
is read back by python3-dbfread and python3-dbf (Debian).

The full-disk cases mount a small tmpfs and so need root; without it they are
skipped with a message saying so."""
import argparse
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import dbf
import dbfread

VESKAR = ASM = None


def assemble(folder, name, listing):
    with open(os.path.join(folder, name + '.vks'), 'w', encoding='cp1252') as f:
        f.write(listing)
    r = subprocess.run([ASM, name + '.vks', '-o', name + '.VKC'], cwd=folder, capture_output=True)
    if r.returncode != 0:
        raise AssertionError(f'veskar-asm {name}: {r.stderr.decode(errors="replace")}')
    return os.path.join(folder, name + '.VKC')


def environment(home):
    env = dict(os.environ, HOME=home, LANG='C.UTF-8')
    env.pop('VESKAR_PREFIX', None)
    env.pop('XDG_DATA_HOME', None)
    return env


def table_facts(path):
    """Header count, header length, record length and the records the file holds."""
    with open(path, 'rb') as f:
        data = f.read()
    count = int.from_bytes(data[4:8], 'little')
    header = int.from_bytes(data[8:10], 'little')
    record = int.from_bytes(data[10:12], 'little')
    return count, header, record, data


def dbfread_rows(path):
    return list(dbfread.DBF(path, encoding='cp1252', char_decode_errors='strict'))


def python_dbf_count(path):
    t = dbf.Table(path, codepage='cp1252')
    t.open(dbf.READ_ONLY)
    try:
        return len(t)
    finally:
        t.close()


def digest(*paths):
    h = hashlib.sha256()
    for p in paths:
        with open(p, 'rb') as f:
            h.update(f.read())
    return h.hexdigest()


class TableSafety(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix='veskar-dbsafety-')
        self.home = os.path.join(self.dir, 'home')
        os.makedirs(self.home)
        self.env = environment(self.home)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def start(self, image, *args, cwd=None):
        return subprocess.Popen([VESKAR, '--headless', image, *args], cwd=cwd or self.dir, env=self.env,
                                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def run_program(self, name, listing, *args, cwd=None):
        image = assemble(self.dir, name, listing)
        p = self.start(image, *args, cwd=cwd)
        out, err = p.communicate()
        return p.returncode, out.decode('utf-8', errors='replace'), err.decode('utf-8', errors='replace')

    def assert_whole_table(self, path, expected_count=None):
        """The header counts exactly the records in the file, the end mark
        follows them, and both Debian readers see that many records."""
        count, header, record, data = table_facts(path)
        held, rest = divmod(len(data) - header, record)
        self.assertEqual((held, rest), (count, 1), f'{path}: header says {count} records, file holds {held}+{rest}')
        self.assertEqual(data[-1], 0x1A, f'{path}: no end mark behind the last record')
        if expected_count is not None:
            self.assertEqual(count, expected_count)
        self.assertEqual(len(dbfread_rows(path)), count)
        self.assertEqual(python_dbf_count(path), count)
        return count

    # A program appending without end; the signal arrives while it appends.
    APPEND_FOREVER = '''DECIMALS 0
DECLARE N&, I&
DBCREATE "DEF.TXT" > "LOG"
LET N& = @DBOPEN(#1,"LOG")
PRINT "open"
LET I& = 0
WHILE @LT(0,1)
  LET I& = @ADD(I&,1)
  @DBPUT("NUM",@STR$(I&))
  LET N& = @DBAPPEND()
ENDWHILE
'''

    def test_termination_signal_leaves_a_whole_table(self):
        with open(os.path.join(self.dir, 'DEF.TXT'), 'w') as f:
            f.write('NUM;N;10;0\n')
        image = assemble(self.dir, 'forever', self.APPEND_FOREVER)
        table = os.path.join(self.dir, 'LOG.DBF')
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
            with self.subTest(signal=sig.name):
                if os.path.exists(table):
                    os.remove(table)
                p = self.start(image)
                # Wait until a few hundred records are in the file (or the
                # program ended on its own, which fails below).
                while p.poll() is None:
                    if os.path.exists(table) and os.path.getsize(table) > 4000:
                        break
                    time.sleep(0.01)  # a poll interval, not a limit
                p.send_signal(sig)
                out, err = p.communicate()
                self.assertEqual(p.returncode, 255, f'{sig.name}: exit code; stderr: {err.decode(errors="replace")}')
                count = self.assert_whole_table(table)
                self.assertGreaterEqual(count, 300)
                nums = [int(r['NUM']) for r in dbfread_rows(table)]
                self.assertEqual(nums, list(range(1, count + 1)))

    SHARED = '''DECIMALS 0
DECLARE N&, I&, W$, T$
LET W$ = @PAR$(%PARCOUNT)
LET N& = @DBOPEN(#1,"SHARED")
' Each append waits for a line on standard input: the test hands both
' programs their lines in rounds, so that they append at the same time
' within a round and take turns between rounds.
LET I& = 0
WHILE @LT(I&,300)
  INPUT T$
  LET I& = @ADD(I&,1)
  LET N& = @DBAPPEND()
  @DBPUT("WHO",W$)
  @DBPUT("NUM",@STR$(I&))
  CLEARLIST
  ADDITEM @ADD$(W$,@ADD$(" ",@STR$(I&)))
  @DBMEMOPUT("NOTE")
  @DBWRITE(0)
  PRINT "ok"
ENDWHILE
LET N& = @DBCLOSE(#1)
PRINT "done ";&LASTERROR
'''

    def test_two_programs_appending_keep_every_record_and_memo(self):
        with open(os.path.join(self.dir, 'DEF.TXT'), 'w') as f:
            f.write('WHO;C;4;0\nNUM;N;6;0\nNOTE;M;10;0\n')
        code, out, err = self.run_program('make', 'DBCREATE "DEF.TXT" > "SHARED"\n')
        self.assertEqual(code, 0, err)
        image = assemble(self.dir, 'shared', self.SHARED)
        procs = [subprocess.Popen([VESKAR, '--headless', image, who], cwd=self.dir, env=self.env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                 for who in ('AAAA', 'BBBB')]
        # Ten rounds of 30 appends each; a round ends when both programs have
        # reported all of its appends.
        for _ in range(10):
            for p in procs:
                p.stdin.write(b'x\n' * 30)
                p.stdin.flush()
            for p in procs:
                oks = 0
                while oks < 30:
                    line = p.stdout.readline()
                    if not line:
                        self.fail(p.stderr.read().decode(errors='replace'))
                    oks += line == b'ok\n'
        for p in procs:
            p.stdin.close()
            out, err = p.stdout.read(), p.stderr.read()  # what the line reads left, to the end
            p.wait()
            p.stdout.close()
            p.stderr.close()
            self.assertEqual((p.returncode, out), (0, b'done 0\n'), err.decode(errors='replace'))
        table = os.path.join(self.dir, 'SHARED.DBF')
        self.assert_whole_table(table, 600)
        rows = dbfread_rows(table)
        # The records of the two programs alternate in runs, round by round.
        who = [r['WHO'] for r in rows]
        self.assertGreater(sum(1 for a, b in zip(who, who[1:]) if a != b), 2, 'the appends did not interleave')
        for who in ('AAAA', 'BBBB'):
            nums = sorted(int(r['NUM']) for r in rows if r['WHO'] == who)
            self.assertEqual(nums, list(range(1, 301)), f'records of {who}')
        wrong = [(r['WHO'], r['NUM'], r['NOTE']) for r in rows
                 if r['NOTE'] != f"{r['WHO']} {int(r['NUM'])}\r\n"]
        self.assertEqual(wrong[:5], [], f'{len(wrong)} records point at another record\'s memo')
        # Every memo has blocks of its own.
        blocks = [int(r['NOTE']) for r in dbfread.DBF(table, raw=True)]
        self.assertEqual(len(set(blocks)), len(blocks))

    READ_ONLY = '''DECIMALS 0
DECLARE N&
ERRORMODE 0
LET N& = @DBOPEN(#1,"RO")
PRINT "open ";N&;" ";&LASTERROR
LET N& = @DBAPPEND()
PRINT "append ";N&;" records ";&DBRECORDS
@DBGO(1)
@DBPUT("NAME","changed")
PRINT "write ";@DBWRITE(1);" ";&LASTERROR
LET N& = @DBGO(1)
CLEARLIST
ADDITEM "new memo"
PRINT "memo ";@DBMEMOPUT("NOTE");" ";&LASTERROR
PRINT "delete ";@DBDELETE();" ";&LASTERROR
PRINT "pack ";@DBPACK();" ";&LASTERROR
PRINT "close ";@DBCLOSE(#1);" ";&LASTERROR
DBCREATE "DEF.TXT" > "RO"
PRINT "create ";&LASTERROR
'''

    def test_read_only_table_is_refused_with_error_5_even_for_root(self):
        with open(os.path.join(self.dir, 'DEF.TXT'), 'w') as f:
            f.write('NAME;C;10;0\nNOTE;M;10;0\n')
        code, out, err = self.run_program('make', '''DECLARE N&
DBCREATE "DEF.TXT" > "RO"
LET N& = @DBOPEN(#1,"RO")
LET N& = @DBAPPEND()
@DBPUT("NAME","eins")
CLEARLIST
ADDITEM "alter Text"
@DBMEMOPUT("NOTE")
@DBWRITE(0)
LET N& = @DBCLOSE(#1)
''')
        self.assertEqual(code, 0, err)
        files = [os.path.join(self.dir, n) for n in ('RO.DBF', 'RO.DBT')]
        for p in files:
            os.chmod(p, 0o444)
        before = digest(*files)
        code, out, err = self.run_program('ro', self.READ_ONLY)
        self.assertEqual(code, 0, err)
        self.assertEqual(out.splitlines(), [
            'open 1 0',
            'append 1 records 1',
            'write 1 5',
            'memo 0 5',
            'delete 1 5',
            'pack 1 5',
            'close 1 5',  # &LASTERROR keeps the last error
            'create 5',
        ])
        self.assertEqual(digest(*files), before, 'a read-only table was changed')
        self.assertEqual([os.stat(p).st_mode & 0o777 for p in files], [0o444, 0o444])
        self.assertEqual(sorted(os.listdir(self.dir)),
                         sorted(['home', 'DEF.TXT', 'RO.DBF', 'RO.DBT', 'make.vks', 'make.VKC', 'ro.vks', 'ro.VKC']))
        rows = dbfread_rows(files[0])
        self.assertEqual([(r['NAME'], r['NOTE']) for r in rows], [('eins', 'alter Text\r\n')])

    def test_memo_of_511_bytes_takes_one_block(self):
        # 200 + 200 + 105 characters with their line ends: 511 bytes.
        lines = ['a' * 200, 'b' * 200, 'c' * 105]
        with open(os.path.join(self.dir, 'DEF.TXT'), 'w') as f:
            f.write('NOTE;M;10;0\n')
        listing = 'DECLARE N&\nDBCREATE "DEF.TXT" > "MEMO"\nLET N& = @DBOPEN(#1,"MEMO")\n'
        for text in (lines, ['kurz']):
            listing += 'LET N& = @DBAPPEND()\nCLEARLIST\n'
            listing += ''.join(f'ADDITEM "{t}"\n' for t in text)
            listing += '@DBMEMOPUT("NOTE")\n@DBWRITE(0)\n'
        listing += 'LET N& = @DBCLOSE(#1)\n'
        code, out, err = self.run_program('memo', listing)
        self.assertEqual(code, 0, err)
        with open(os.path.join(self.dir, 'MEMO.DBT'), 'rb') as f:
            dbt = f.read()
        # Block 0, the 511-byte memo in block 1, the short one in block 2.
        self.assertEqual(len(dbt), 3 * 512)
        self.assertEqual(int.from_bytes(dbt[0:4], 'little'), 3)
        self.assertEqual(dbt[512:1023], ''.join(t + '\r\n' for t in lines).encode())
        self.assertEqual(dbt[1023], 0x1A)
        self.assertEqual(dbt[1024:1031], b'kurz\r\n\x1a')
        self.assertEqual(dbt[1031:], bytes(512 - 7))
        table = os.path.join(self.dir, 'MEMO.DBF')
        self.assert_whole_table(table, 2)
        self.assertEqual([int(r['NOTE']) for r in dbfread.DBF(table, raw=True)], [1, 2])
        self.assertEqual([r['NOTE'] for r in dbfread_rows(table)],
                         [''.join(t + '\r\n' for t in lines), 'kurz\r\n'])


class FullDisk(unittest.TestCase):
    """A tmpfs of a few hundred kilobytes, filled up by the test."""

    def setUp(self):
        if os.geteuid() != 0:
            self.skipTest('needs root to mount a small tmpfs (full-disk cases not run)')
        self.dir = tempfile.mkdtemp(prefix='veskar-fulldisk-')
        self.disk = os.path.join(self.dir, 'disk')
        os.makedirs(self.disk)
        r = subprocess.run(['mount', '-t', 'tmpfs', '-o', 'size=512k', 'tmpfs', self.disk], capture_output=True)
        if r.returncode != 0:
            shutil.rmtree(self.dir)
            self.skipTest('cannot mount a tmpfs here (full-disk cases not run): ' + r.stderr.decode(errors='replace'))
        self.home = os.path.join(self.dir, 'home')
        os.makedirs(self.home)
        self.env = environment(self.home)

    def tearDown(self):
        subprocess.run(['umount', self.disk])
        shutil.rmtree(self.dir, ignore_errors=True)

    def run_in_disk(self, name, listing):
        image = assemble(self.dir, name, listing)
        r = subprocess.run([VESKAR, '--headless', image], cwd=self.disk, env=self.env, stdin=subprocess.DEVNULL,
                           capture_output=True)
        return r.returncode, r.stdout.decode(errors='replace'), r.stderr.decode(errors='replace')

    def fill(self, leave):
        """Fills the disk, then frees `leave` bytes again."""
        filler = os.path.join(self.disk, 'FILLER')
        fd = os.open(filler, os.O_WRONLY | os.O_CREAT, 0o644)
        try:
            while True:
                os.write(fd, b'\0' * 4096)
        except OSError:
            pass
        finally:
            os.close(fd)
        if leave:
            os.truncate(filler, max(0, os.path.getsize(filler) - leave))

    def test_pack_on_a_full_disk_leaves_the_table_alone(self):
        with open(os.path.join(self.disk, 'DEF.TXT'), 'w') as f:
            f.write('NAME;C;10;0\nNOTE;M;10;0\n')
        # 60 records with memos of four blocks each; one deleted so that the
        # pack has something to do and must copy about 120 kB of memos.
        line = 'x' * 200
        code, out, err = self.run_in_disk('make', '''DECLARE N&, I%
DBCREATE "DEF.TXT" > "BIG"
LET N& = @DBOPEN(#1,"BIG")
LET I% = 0
WHILE @LT(I%,60)
  INC I%
  LET N& = @DBAPPEND()
  @DBPUT("NAME",@STR$(I%))
  CLEARLIST
''' + f'  ADDITEM "{line}"\n' * 9 + '''  @DBMEMOPUT("NOTE")
  @DBWRITE(0)
ENDWHILE
LET N& = @DBGO(3)
LET N& = @DBDELETE()
LET N& = @DBCLOSE(#1)
''')
        self.assertEqual(code, 0, err)
        files = [os.path.join(self.disk, n) for n in ('BIG.DBF', 'BIG.DBT')]
        before = digest(*files)
        self.fill(leave=32 * 1024)
        code, out, err = self.run_in_disk('pack', '''DECLARE N&
ERRORMODE 0
LET N& = @DBOPEN(#1,"BIG")
PRINT "pack ";@DBPACK();" ";&LASTERROR
PRINT "memo ";@DBGO(60);" ";@DBMEMO("NOTE")
LET N& = @DBCLOSE(#1)
''')
        self.assertEqual(code, 0, err)
        self.assertEqual(out.splitlines()[0], 'pack 60 101')
        self.assertEqual(digest(*files), before, 'a failed pack changed the table')
        self.assertEqual(sorted(os.listdir(self.disk)), ['BIG.DBF', 'BIG.DBT', 'DEF.TXT', 'FILLER'])
        rows = dbfread_rows(files[0])
        self.assertEqual(len(rows), 59)
        self.assertTrue(all(r['NOTE'] == (line + '\r\n') * 9 for r in rows))

    def test_dbcreate_on_a_full_disk_leaves_no_file(self):
        with open(os.path.join(self.disk, 'DEF.TXT'), 'w') as f:
            f.write(''.join(f'FELD{i};C;10;0\n' for i in range(100)) + 'NOTE;M;10;0\n')
        self.fill(leave=0)
        code, out, err = self.run_in_disk('create', '''ERRORMODE 0
DBCREATE "DEF.TXT" > "NEU"
PRINT "create ";&LASTERROR
''')
        self.assertEqual(code, 0, err)
        self.assertEqual(out, 'create 101\n')
        self.assertEqual(sorted(os.listdir(self.disk)), ['DEF.TXT', 'FILLER'])


def main():
    global VESKAR, ASM
    ap = argparse.ArgumentParser()
    ap.add_argument('--veskar', required=True)
    ap.add_argument('--asm', required=True)
    args, rest = ap.parse_known_args()
    VESKAR, ASM = os.path.abspath(args.veskar), os.path.abspath(args.asm)
    unittest.main(argv=[sys.argv[0], '-v', *rest])


if __name__ == '__main__':
    main()
