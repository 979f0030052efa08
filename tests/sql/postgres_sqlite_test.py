#!/usr/bin/env python3
"""One program, two databases: the same listing creates a table, inserts,
updates and selects into SQL.DAT and onto the console, once in a SQLite file
(libsqliteodbc, named by a data source of the user's ini file) and once on a PostgreSQL server (odbc-postgresql) that the test
starts itself: its own cluster made with initdb, listening only on a Unix
socket in a temporary folder, run as a user other than root, stopped at the
end. Both runs must give the same output and file; the sqlite3 shell reads the
SQLite file back."""
import argparse
import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

LISTING = r"""DECLARE R%
LET R% = @SQLINIT(@PAR$(2))
PRINT "connected ";R%
SQL "CREATE TABLE kunden (id INTEGER, name VARCHAR(10), ort VARCHAR(20))",0
SQL "INSERT INTO kunden VALUES (1,'Anna','Köln'),(2,'Bernd',NULL),(3,'Carla',NULL)",0
SQL "UPDATE kunden SET ort='Düren' WHERE id<=2",0
PRINT "updated ";&SQLROWS
SQL "SELECT id,name,ort FROM kunden ORDER BY id",0
PRINT "selected ";&SQLROWS
SQLFORMAT ";'"
SQLNULL "-"
SQL "SELECT id,name,ort FROM kunden ORDER BY id",2
SQL "SELECT nichts FROM kunden",9
PRINT "error ";&SQLROWS
SQL "DROP TABLE kunden",9
SQLEND
"""

WANT_OUT = """connected 1
Operation erfolgreich!

3 Sätze bearbeitet!

2 Sätze bearbeitet!

updated 2
id         |name       |ort                  |
----------------------------------------------
1          |Anna       |Düren                |
2          |Bernd      |Düren                |
3          |Carla      |NULL                 |

selected 3
error -1
"""

WANT_DAT = ("'id';'name';'ort';\r\n'1';'Anna';'Düren';\r\n'2';'Bernd';'Düren';\r\n'3';'Carla';'-';\r\n"
            .encode("cp1252"))


def pg_bin(name):
    found = sorted(glob.glob(f"/usr/lib/postgresql/*/bin/{name}"))
    if not found:
        sys.exit(f"FAIL: {name} not found (Debian package postgresql)")
    return found[-1]


class Server:
    """A throw-away cluster on a Unix socket, run by a user other than root."""

    def __init__(self, folder):
        self.folder = folder
        self.data = os.path.join(folder, "data")
        self.socket = os.path.join(folder, "sock")
        os.makedirs(self.socket)
        self.as_user = []
        if os.geteuid() == 0:
            user = pwd.getpwnam("postgres")
            for path in (folder, self.socket):
                os.chown(path, user.pw_uid, user.pw_gid)
            self.as_user = ["runuser", "-u", "postgres", "--"]

    def run(self, *cmd):
        subprocess.run(self.as_user + list(cmd), check=True, stdin=subprocess.DEVNULL,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def start(self):
        self.run(pg_bin("initdb"), "-D", self.data, "-A", "trust", "-U", "veskar", "-E", "UTF8",
                 "--locale=C.UTF-8")
        self.run(pg_bin("pg_ctl"), "-D", self.data, "-l", os.path.join(self.folder, "server.log"), "-w",
                 "-o", f"-k {self.socket} -c listen_addresses=''", "start")

    def stop(self):
        if os.path.exists(os.path.join(self.data, "postmaster.pid")):
            self.run(pg_bin("pg_ctl"), "-D", self.data, "-m", "fast", "-w", "stop")


def run_program(args, work, connection, extra_env=None):
    os.makedirs(os.path.join(work, "home"))
    env = dict(os.environ, HOME=os.path.join(work, "home"), LANG="C.UTF-8", **(extra_env or {}))
    with open(os.path.join(work, "report.vks"), "w", encoding="utf-8") as f:
        f.write(LISTING)
    subprocess.run([args.asm, "report.vks", "-o", "REPORT.VKC"], cwd=work, env=env, check=True)
    return subprocess.run([args.veskar, "--headless", "REPORT.VKC", connection], cwd=work, env=env,
                          stdin=subprocess.DEVNULL, capture_output=True)


def check(name, work, run, failures):
    out = run.stdout.decode("utf-8", errors="replace")
    if run.returncode != 0:
        failures.append(f"{name}: exit code {run.returncode}: {run.stderr.decode(errors='replace')}")
    if out != WANT_OUT:
        failures.append(f"{name}: standard output\n{out}\nexpected\n{WANT_OUT}")
    with open(os.path.join(work, "SQL.DAT"), "rb") as f:
        dat = f.read()
    if dat != WANT_DAT:
        failures.append(f"{name}: SQL.DAT is {dat!r}, expected {WANT_DAT!r}")
    if "ODBC-Fehler" not in run.stderr.decode("utf-8", errors="replace"):
        failures.append(f"{name}: no ODBC-Fehler box for the unknown column: {run.stderr!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--veskar", required=True)
    parser.add_argument("--asm", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    if os.path.lexists(args.work):
        shutil.rmtree(args.work)
    os.makedirs(args.work)
    failures = []

    # SQLite through a data source of the user's own ini file (unixODBC takes
    # ~/.odbc.ini from the password database, ODBCINI names another file).
    lite = os.path.join(args.work, "sqlite")
    os.makedirs(lite)
    ini = os.path.join(lite, "odbc.ini")
    with open(ini, "w", encoding="utf-8") as f:
        f.write("[Kunden]\nDriver = SQLite3\nDatabase = kunden.db\n")
    run = run_program(args, lite, "DSN=Kunden", {"ODBCINI": ini})
    check("SQLite", lite, run, failures)
    # The table is gone at the end; the sqlite3 shell sees the file the driver wrote.
    shell = subprocess.run(["sqlite3", os.path.join(lite, "kunden.db"), "PRAGMA encoding; SELECT count(*) FROM sqlite_master"],
                           capture_output=True, text=True)
    if shell.stdout.split() != ["UTF-8", "0"]:
        failures.append(f"sqlite3 reads {shell.stdout!r} {shell.stderr!r}")

    # A short folder name: a socket path has room for about 100 characters.
    folder = tempfile.mkdtemp(prefix="vkpg")
    server = Server(folder)
    try:
        server.start()
        pg = os.path.join(args.work, "postgresql")
        run = run_program(args, pg, f"DRIVER=PostgreSQL Unicode;Servername={server.socket};Port=5432;"
                                    "Database=postgres;Username=veskar")
        check("PostgreSQL", pg, run, failures)
    except subprocess.CalledProcessError as e:
        failures.append(f"server: {e.cmd} failed: {e.stdout.decode(errors='replace') if e.stdout else ''}")
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)

    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
