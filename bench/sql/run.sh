#!/usr/bin/env bash
# Query export: 100 000 rows x 5 columns from a SQLite file into SQL.DAT
# (veskar through unixODBC and libsqliteodbc) against the sqlite3 shell
# writing the same query as CSV, in the same run.
# Uses the Release build in build-release (or VESKAR_BUILD), which it brings
# up to date first.   usage: bench/sql/run.sh [RUNS]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs="${1:-9}"
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing: apt-get install sqlite3 libsqliteodbc" >&2; exit 1; }
source "$here/../build.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/bench/sql/export.VKC" "$work/"
sqlite3 "$work/bench.db" <<'SQL'
CREATE TABLE orders (id INTEGER, name VARCHAR(20), city VARCHAR(20), amount DOUBLE, day DATE);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
INSERT INTO orders SELECT i, 'Kunde ' || i, 'Ort ' || (i % 97), i * 1.25, date('2024-01-01', '+' || (i % 365) || ' days') FROM n;
SQL
printf '.mode csv\n.output export.csv\nSELECT id,name,city,amount,day FROM orders ORDER BY id;\n' > "$work/export.sql"
python3 "$here/../startup/bench.py" --runs "$runs" --cwd "$work" \
  "veskar=$(printf %q "$bin/veskar") --headless export.VKC" \
  "sqlite3=sqlite3 -init export.sql bench.db .quit"
