"""The peer of bench_db.cpp: python3-dbf doing the same work on a dBase III
table with a memo field (its in-memory index stands in for the NDX file).
Prints the step times as JSON."""
import datetime
import json
import os
import random
import sys
import time

import dbf


def key_of(i):
    return 'N%09d' % ((i * 2654435761) % 1000000007)


def main():
    folder, n = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    probes = 10000
    out = {}
    t = dbf.Table(os.path.join(folder, 'peer'), 'name C(20); amount N(10,2); day D; note M',
                  dbf_type='db3', codepage='cp1252')
    t.open(dbf.READ_WRITE)
    t0 = time.perf_counter()
    for i in range(1, n + 1):
        t.append((key_of(i), (i % 100000) / 100.0,
                  datetime.date(1990 + i % 30, 1 + i % 12, 1 + i % 28),
                  'Notiz zu Datensatz %d\r\nzweite Zeile\r\n' % i))
    out['append'] = time.perf_counter() - t0

    t0 = time.perf_counter()
    index = t.create_index(lambda rec: rec.name)
    out['index'] = time.perf_counter() - t0

    rng = random.Random(12345)
    found = 0
    t0 = time.perf_counter()
    for _ in range(probes):
        r = rng.randrange(1, n + 1)
        hits = index.search(match=(key_of(r).ljust(20),))
        if len(hits) and dbf.recno(hits[0]) == r - 1:
            found += 1
    out['seek'] = time.perf_counter() - t0
    out['seek_found'] = found

    t0 = time.perf_counter()
    updated = 0
    for _ in range(probes):
        r = rng.randrange(1, n + 1)
        hits = index.search(match=(key_of(r).ljust(20),))
        if not len(hits):
            continue
        with hits[0] as rec:
            rec.name = 'U' + key_of(r)[1:]
        updated += 1
    out['update'] = time.perf_counter() - t0
    out['updated'] = updated

    t0 = time.perf_counter()
    for i in range(3, n + 1, 3):
        dbf.delete(t[i - 1])
    out['delete'] = time.perf_counter() - t0
    t0 = time.perf_counter()
    t.pack()
    out['pack'] = time.perf_counter() - t0
    out['kept'] = len(t)

    t0 = time.perf_counter()
    chars = 0
    for rec in t:
        chars += len(rec.name) + len(rec.note)
    out['read'] = time.perf_counter() - t0
    t.close()
    print(json.dumps(out))


if __name__ == '__main__':
    main()
