"""Cross-check of the dBase engine with independent readers from Debian.

db_peer_tool writes tables with memos and NDX indexes (and prints what it
put into them); python3-dbfread and python3-dbf must read the same field
names, types, values and record counts, Perl XBase must find the same
records through the NDX files. Then python3-dbf writes a table with memos
that the engine must read back as written.
"""
import argparse
import datetime
import json
import os
import shutil
import subprocess
import sys

import dbf
import dbfread

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def typed(ftype, text):
    """A field's stored text as the value a reader gives for it."""
    if ftype == 'C':
        return text.rstrip(' ')
    if ftype == 'N':
        return None if not text.strip() else float(text)
    if ftype == 'D':
        t = text.strip()
        return None if not t else datetime.date(int(t[:4]), int(t[4:6]), int(t[6:8]))
    if ftype == 'L':
        return {'T': True, 'F': False}.get(text.upper(), None)
    return text  # memo text


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return a is not None and b is not None and abs(float(a) - float(b)) < 1e-9
    return a == b


def check_dbfread(path, table):
    names = [f[0] for f in table['fields']]
    live = [r for r in table['records'] if not r[0]]
    t = dbfread.DBF(path, encoding='cp1252', char_decode_errors='strict')
    check(t.field_names == names, f'dbfread {path}: field names {t.field_names}')
    check([f.type for f in t.fields] == [f[1] for f in table['fields']], f'dbfread {path}: field types')
    rows = list(t)
    check(len(rows) == len(live), f'dbfread {path}: {len(rows)} records, expected {len(live)}')
    check(len(list(t.deleted)) == len(table['records']) - len(live), f'dbfread {path}: deleted records')
    for i, (row, want) in enumerate(zip(rows, live)):
        for f, v in zip(table['fields'], want[1:]):
            got = row[f[0]]
            exp = typed(f[1], v)
            if f[1] == 'M' and got is None:
                got = ''
            if not same(got, exp):
                check(False, f'dbfread {path} record {i + 1} {f[0]}: {got!r} != {exp!r}')
                return


def check_python_dbf(path, table):
    t = dbf.Table(path, codepage='cp1252')
    t.open(dbf.READ_ONLY)
    try:
        names = [f[0] for f in table['fields']]
        check([n.upper() for n in t.field_names] == names, f'dbf {path}: field names {t.field_names}')
        check(len(t) == len(table['records']), f'dbf {path}: {len(t)} records')
        for i, (rec, want) in enumerate(zip(t, table['records'])):
            check(dbf.is_deleted(rec) == want[0], f'dbf {path} record {i + 1}: deletion flag')
            for f, v in zip(table['fields'], want[1:]):
                got = rec[f[0].lower()]
                exp = typed(f[1], v)
                if f[1] == 'M' and got:
                    # python3-dbf reads a memo up to a double end mark; the
                    # engine ends a memo with one mark and zeros, so the
                    # text is the part before the first mark, which must be
                    # there.
                    mark = got.find('\x1a')
                    check(mark >= 0, f'dbf {path} record {i + 1} {f[0]}: no end mark')
                    got = got[:mark] if mark >= 0 else got
                if f[1] == 'C' or f[1] == 'M':
                    got = (got or '').rstrip(' ') if f[1] == 'C' else (got or '')
                elif f[1] == 'D':
                    got = None if not got else datetime.date(got.year, got.month, got.day)
                if not same(got, exp):
                    check(False, f'dbf {path} record {i + 1} {f[0]}: {got!r} != {exp!r}')
                    return
    finally:
        t.close()


PERL = r'''
use strict;
use XBase;
my ($dbf, $ndx, $field) = @ARGV;
my $t = XBase->new(name => $dbf) or die XBase->errstr;
my $cur = $t->prepare_select_with_index($ndx, $field) or die $t->errstr;
# The whole index in order, then one search per line of standard input.
my @all;
while (my @row = $cur->fetch) { push @all, $cur->last_fetched + 1; }
print join(" ", @all), "\n";
while (my $key = <STDIN>) {
  chomp $key;
  $cur->find_eq($key);
  my @row = $cur->fetch;
  print @row ? ($cur->last_fetched + 1) : 0, "\n";
}
'''


def check_perl(work, table, index_file, field, engine_order):
    ftype = {f[0]: f[1] for f in table['fields']}[field]
    col = [f[0] for f in table['fields']].index(field) + 1
    recs = table['records']

    def key_of(n):
        text = recs[n - 1][col]
        if ftype in 'ND':
            return float(text) if text.strip() else 0.0
        return text.encode('cp1252')

    # The engine's order covers every record, sorted by key (equal keys stay
    # in the order they were inserted, which the index alone knows).
    check(sorted(engine_order) == list(range(1, len(recs) + 1)), f'engine {index_file}: not every record indexed')
    keys = [key_of(n) for n in engine_order]
    check(keys == sorted(keys), f'engine {index_file}: walk not in key order')
    live = [n for n in engine_order if not recs[n - 1][0]]
    probes = live[::7]
    script = os.path.join(work, 'ndx.pl')
    with open(script, 'w') as f:
        f.write(PERL)
    inp = '\n'.join(recs[n - 1][col].rstrip(' ') if ftype == 'C' else repr(key_of(n)) for n in probes) + '\n'
    out = subprocess.run(['perl', script, os.path.join(work, 'PEOPLE.DBF'), os.path.join(work, index_file), field],
                         input=inp.encode('cp1252'), capture_output=True)
    check(out.returncode == 0, f'perl {index_file}: {out.stderr.decode(errors="replace")[:500]}')
    if out.returncode != 0:
        return
    lines = out.stdout.decode().splitlines()
    walked = [int(x) for x in lines[0].split()]
    check(walked == live, f'perl {index_file}: index order differs ({len(walked)} vs {len(live)} records)')
    for n, line in zip(probes, lines[1:]):
        first = next(m for m in live if key_of(m) == key_of(n))
        check(int(line) == first, f'perl {index_file}: key of record {n} found record {line}, expected {first}')


def check_engine_reads_python_dbf(tool, work):
    path = os.path.join(work, 'peer')
    t = dbf.Table(path, 'name C(20); qty N(8,2); day D; ok L; notes M', dbf_type='db3', codepage='cp1252')
    t.open(dbf.READ_WRITE)
    rows = [
        ('Gr\u00fc\u00dfe', 12.5, datetime.date(1999, 12, 31), True, 'eine Zeile'),
        ('zwei', -3.25, datetime.date(2000, 1, 1), False, 'erste\r\nzweite\r\n' + 'x' * 70),
        ('leer', 0, None, None, ''),
        ('lang', 99999.99, datetime.date(2024, 2, 29), True, '\r\n'.join('Zeile %d' % i for i in range(60))),
    ]
    for r in rows:
        t.append(r)
    t.close()
    out = subprocess.run([tool, 'dump', path + '.dbf'], capture_output=True)
    check(out.returncode == 0, f'engine reading python3-dbf table: {out.stderr.decode(errors="replace")}')
    if out.returncode != 0:
        return
    got = json.loads(out.stdout.decode())
    check([f[0] for f in got['fields']] == ['NAME', 'QTY', 'DAY', 'OK', 'NOTES'], f'engine: fields {got["fields"]}')
    check(len(got['records']) == len(rows), 'engine: record count of the python3-dbf table')
    types = [f[1] for f in got['fields']]
    for i, (want, rec) in enumerate(zip(rows, got['records'])):
        vals = [typed(tp, v) for tp, v in zip(types, rec[1:])]
        exp = [want[0], float(want[1]), want[2], want[3], want[4]]
        for name, g, e in zip(['name', 'qty', 'day', 'ok', 'notes'], vals, exp):
            if not same(g, e):
                check(False, f'engine reading python3-dbf record {i + 1} {name}: {g!r} != {e!r}')


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--tool', required=True)
    ap.add_argument('--work', required=True)
    a = ap.parse_args()
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    out = subprocess.run([a.tool, 'write', a.work], capture_output=True)
    if out.returncode != 0:
        print('db_peer_tool write failed:', out.stderr.decode(errors='replace'))
        return 1
    written = json.loads(out.stdout.decode())
    for name in ('PEOPLE', 'PACKED'):
        path = os.path.join(a.work, name + '.DBF')
        check_dbfread(path, written[name])
        check_python_dbf(path, written[name])
    check(len(written['PACKED']['records']) == sum(1 for r in written['PEOPLE']['records'] if not r[0]),
          'pack kept every live record')
    for field, index_file, order in written['indexes']:
        check_perl(a.work, written['PEOPLE'], index_file + '.NDX', field, order)
    check_engine_reads_python_dbf(a.tool, a.work)
    for f in failures:
        print('FAIL:', f)
    if not failures:
        print('dbfread, python3-dbf and Perl XBase agree with the engine')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
