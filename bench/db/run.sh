#!/bin/bash
# dBase benchmark: the engine (bin/bench_db of the Release build in
# build-release, or VESKAR_BUILD) against python3-dbf doing the same steps in
# the same run. Usage: run.sh [RECORDS]   (default 100000)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../build.sh"
records=${1:-100000}
/usr/bin/python3 -c 'import dbf' 2>/dev/null || { echo "python3-dbf is missing: apt-get install python3-dbf" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/engine" "$work/peer"
"$bin/bench_db" "$work/engine" "$records" > "$work/engine.json"
/usr/bin/python3 "$here/peer_dbf.py" "$work/peer" "$records" > "$work/peer.json"
/usr/bin/python3 - "$work/engine.json" "$work/peer.json" "$records" <<'PY'
import json, sys
e = json.load(open(sys.argv[1])); p = json.load(open(sys.argv[2]))
print(f"{sys.argv[3]} records; seeks found {e['seek_found']}/10000 (peer {p['seek_found']}), "
      f"{e['seek_page_reads']:.2f} index pages read from the file per seek, "
      f"updated {e['updated']} (peer {p['updated']}), kept {e['kept']} (peer {p['kept']})")
print(f"{'step':<28}{'engine s':>10}{'python3-dbf s':>15}{'ratio':>9}")
names = {'append': 'append (C, N, D, M)', 'index': 'NDX build', 'seek': '10000 random seeks',
         'update': '10000 updates via index', 'delete': 'delete every third', 'pack': 'pack',
         'read': 'read all with memos'}
for k, label in names.items():
    print(f"{label:<28}{e[k]:>10.3f}{p[k]:>15.3f}{p[k] / max(e[k], 1e-9):>8.1f}x")
PY
