#!/usr/bin/env python3
"""Stored points moved to a new table, as a server owner would do it.

    migrate_db.py EXPTABLE

Runs exptable's SQL scripts in a real SQLite (the sqlite3 program) and a
real MariaDB server (started here on a private socket in a temporary
folder, no network, always stopped) on 100,000 players with totals at
every edge, and compares every row with the rule written here again, in
Python integers. Each script is run a second time (nothing may change), and
cut before its COMMIT (nothing may change either). The same totals through
--migrate-points, and the CSV by level, must agree. Bad input must be
refused with a clear message and nothing written.
"""

import bisect
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time

SKIP = 77
CAP = 1073741823

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def rule(old, new, p):
    """The migration of one stored total, from its description."""
    if p is None or p < 0:
        return p
    t = len(new) - 1
    level = bisect.bisect_right(old, p) - 1
    if level < t and level < len(old) - 1:
        return new[level] + (p - old[level]) * (new[level + 1] - new[level]) // (old[level + 1] - old[level])
    if level < t:
        return new[level] + min(p - old[level], new[level + 1] - new[level] - 1)
    # Past the new top level; a top row of 2^30 itself is never lowered.
    return min(new[t] + (p - old[t]), max(CAP, new[t]))


def run(args, stdin=None, check_ok=True):
    r = subprocess.run(args, input=stdin, capture_output=True, text=True)
    if check_ok and r.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({r.returncode}): {r.stderr.strip()}")
    return r


def pawn(name, rows):
    return f"new {name}[{len(rows) + 1}] = {{\n" + ",".join(map(str, rows)) + ",1073741824\n};\n"


# The old table: gaps of 1, of nearly 2^30 (products near 2^60), and the usual.
OLD = [0, 1, 2, 7, 100, 101, 5000, 5003, 100000, 1000000, 1000001, 536870912, 1073741823]
# A new table with more levels (the old top level goes on), and one with
# fewer (players past its top), whose rows also leap by nearly 2^30.
NEW_MORE = [0, 3, 1073741000, 1073741001, 1073741010, 1073741100, 1073741200, 1073741300,
            1073741400, 1073741500, 1073741600, 1073741700, 1073741750, 1073741800, 1073741820]
NEW_FEWER = [0, 50, 60, 1000, 1073741000, 1073741100, 1073741111]
# Its leap of nearly 2^30 where the old table leaps by nearly 2^29: the
# products come near 2^60.
NEW_WIDE = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1073741000, 1073741001, 1073741002]


def totals():
    """Every edge, then random totals, 100,000 in all."""
    edges = {0, -1, -2, -1000, -2147483648, 1073741824, 1073741825, 2147483647, 2 ** 40, 2 ** 62}
    for rows in (OLD, NEW_MORE, NEW_FEWER, NEW_WIDE):
        for r in rows:
            edges.update({r - 1, r, r + 1})
    values = sorted(edges) + [None, None, None]
    rng = random.Random(7)
    while len(values) < 100000:
        k = rng.random()
        values.append(rng.randrange(0, 2 ** 31) if k < 0.5 else
                      rng.randrange(0, 2000) if k < 0.8 else
                      rng.randrange(OLD[-1] - 5000, OLD[-1] + 5000))
    return values


def migrate_args(exe, folder, new):
    with open(os.path.join(folder, "old.pwn"), "w") as f:
        f.write(pawn("Old", OLD))
    with open(os.path.join(folder, "new.pwn"), "w") as f:
        f.write(pawn("New", new))
    return [exe, "--from", os.path.join(folder, "new.pwn"),
            "--migrate-from", os.path.join(folder, "old.pwn")]


def script(base, dialect, table, column):
    return run(base + ["--format", "sql", "--sql-dialect", dialect, "--sql-table", table,
                       "--sql-column", column]).stdout


def cut_before_commit(sql):
    return sql[:sql.index("COMMIT;")]


# --- SQLite -----------------------------------------------------------------

def sqlite_case(exe, folder, new, values, label):
    base = migrate_args(exe, folder, new)
    table, column = "order", "values"  # words both dialects keep for themselves
    sql = script(base, "sqlite", table, column)
    db = os.path.join(folder, f"{label}.db")
    con = sqlite3.connect(db)
    con.execute(f'CREATE TABLE "{table}" (id INTEGER PRIMARY KEY, name TEXT, "{column}" INTEGER)')
    con.executemany(f'INSERT INTO "{table}" VALUES (?, ?, ?)',
                    ((k, f"p{k}", v) for k, v in enumerate(values)))
    con.commit()

    def read():
        c = sqlite3.connect(db)
        rows = [v for (v,) in c.execute(f'SELECT "{column}" FROM "{table}" ORDER BY id')]
        c.close()
        return rows

    def apply(text):
        return subprocess.run(["sqlite3", "-bail", db], input=text, capture_output=True, text=True)

    r = apply(cut_before_commit(sql))
    check(read() == values, f"sqlite {label}: a run cut before COMMIT changed the table ({r.stderr.strip()})")
    r = apply(sql)
    check(r.returncode == 0, f"sqlite {label}: the script failed: {r.stderr.strip()}")
    after = read()
    expected = [rule(OLD, new, v) for v in values]
    wrong = [(values[k], after[k], expected[k]) for k in range(len(values)) if after[k] != expected[k]]
    check(not wrong, f"sqlite {label}: {len(wrong)} rows differ from the rule, e.g. {wrong[:3]}")
    r = apply(sql)
    check(r.returncode == 0 and read() == after, f"sqlite {label}: a second run changed the table")
    con.close()
    return expected


# --- MariaDB ----------------------------------------------------------------

class MariaDB:
    """A server of our own in `folder`, on a socket, no network."""

    def __init__(self, folder):
        self.folder = folder
        self.data = os.path.join(folder, "data")
        self.socket = os.path.join(folder, "m.sock")
        self.process = None

    def start(self):
        run(["mariadb-install-db", "--no-defaults", f"--datadir={self.data}", "--user=root",
             "--auth-root-authentication-method=normal", "--skip-test-db"])
        self.process = subprocess.Popen(
            ["mariadbd", "--no-defaults", f"--datadir={self.data}", f"--socket={self.socket}",
             "--skip-networking", "--user=root", f"--pid-file={self.folder}/m.pid",
             f"--log-error={self.folder}/error.log", "--innodb-buffer-pool-size=64M"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("mariadbd stopped: " + open(f"{self.folder}/error.log").read()[-2000:])
            if subprocess.run(["mariadb-admin", "--no-defaults", f"--socket={self.socket}", "-uroot",
                               "ping"], capture_output=True).returncode == 0:
                return
            time.sleep(0.3)
        raise RuntimeError("mariadbd did not answer within 120 s")

    def sql(self, text, database="game", check_ok=True):
        return run(["mariadb", "--no-defaults", f"--socket={self.socket}", "-uroot", "-N", "-B",
                    database], stdin=text, check_ok=check_ok)

    def stop(self):
        if self.process and self.process.poll() is None:
            subprocess.run(["mariadb-admin", "--no-defaults", f"--socket={self.socket}", "-uroot",
                            "shutdown"], capture_output=True, timeout=60)
            try:
                self.process.wait(timeout=60)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def mariadb_case(server, exe, folder, new, values, label):
    base = migrate_args(exe, folder, new)
    table, column = "order", "values"
    sql = script(base, "mysql", table, column)
    server.sql(f"CREATE DATABASE {label}", database="mysql")
    server.sql(f"CREATE TABLE `{table}` (id INT PRIMARY KEY, name VARCHAR(20), `{column}` BIGINT NULL)"
               " ENGINE=InnoDB", database=label)
    lines = []
    for start in range(0, len(values), 2000):
        chunk = values[start:start + 2000]
        lines.append(f"INSERT INTO `{table}` VALUES " + ",".join(
            f"({start + k},'p{start + k}',{'NULL' if v is None else v})" for k, v in enumerate(chunk)) + ";")
    server.sql("\n".join(lines), database=label)

    def read():
        out = server.sql(f"SELECT `{column}` FROM `{table}` ORDER BY id", database=label).stdout
        return [None if v == "NULL" else int(v) for v in out.split("\n") if v != ""]

    r = server.sql(cut_before_commit(sql), database=label, check_ok=False)
    check(read() == values, f"mariadb {label}: a run cut before COMMIT changed the table ({r.stderr.strip()})")
    r = server.sql(sql, database=label, check_ok=False)
    check(r.returncode == 0, f"mariadb {label}: the script failed: {r.stderr.strip()}")
    after = read()
    expected = [rule(OLD, new, v) for v in values]
    wrong = [(values[k], after[k], expected[k]) for k in range(len(values)) if after[k] != expected[k]]
    check(not wrong, f"mariadb {label}: {len(wrong)} rows differ from the rule, e.g. {wrong[:3]}")
    r = server.sql(sql, database=label, check_ok=False)
    check(r.returncode == 0 and read() == after, f"mariadb {label}: a second run changed the table")


# --- exptable alone ---------------------------------------------------------

def points_case(exe, folder, new, values, expected, label):
    base = migrate_args(exe, folder, new)
    given = [v for v in values if v is not None]
    r = run(base + ["--migrate-points", "-"], stdin="".join(f"{v}\n" for v in given))
    got = [int(v) for v in r.stdout.split()]
    want = [e for v, e in zip(values, expected) if v is not None]
    check(got == want, f"--migrate-points {label} disagrees with the databases")
    csv = run(base + ["--format", "csv"]).stdout.splitlines()
    want_csv = ["level,old_xp,new_xp"] + [f"{l},{o},{rule(OLD, new, o)}" for l, o in enumerate(OLD)]
    check(csv == want_csv, f"--format csv {label}: {csv[:4]}")


def edge_tables(exe, folder):
    """Tables chosen for one edge each, through --migrate-points."""
    cases = [
        # (old rows, new exptable options, totals): past the top, at most 1073741823.
        ([0, 10, 20], ["--speed", "fast", "--levels", "2", "--multiplier", "268435456"],
         [0, 9, 10, 19, 20, 21, 805306367, 805306368, 2 ** 31 - 1, 2 ** 63 - 1, -(2 ** 63)]),
        # One new level: every total lands on it.
        ([0, 10, 20], ["--levels", "1", "--multiplier", "5"], [0, 5, 10, 25, 2 ** 40]),
        # One old level: the new table goes on, the points stay below level 1.
        ([0], ["--levels", "4", "--multiplier", "10"], [0, 1, 29, 30, 31, 10 ** 12]),
    ]
    for old, options, points in cases:
        old_file = os.path.join(folder, "edge_old.pwn")
        with open(old_file, "w") as f:
            f.write(pawn("E", old))
        r = run([exe] + options + ["--migrate-from", old_file, "--migrate-points", "-"],
                stdin="".join(f"{p}\n" for p in points))
        csv = run([exe] + options + ["--format", "csv"]).stdout.split()[1:]
        new = [int(line.split(",")[1]) for line in csv]
        got = [int(v) for v in r.stdout.split()]
        want = [rule(old, new, p) for p in points]
        check(got == want, f"edge {old} -> {options}: {got} != {want}")


def bad_input(exe, folder):
    base = migrate_args(exe, folder, NEW_MORE)
    out = os.path.join(folder, "kept.sql")
    sql_base = ["--format", "sql", "--sql-dialect", "sqlite", "--sql-table", "players",
                "--sql-column", "xp", "-o", out]
    not_rising = os.path.join(folder, "not_rising.pwn")
    with open(not_rising, "w") as f:
        f.write("new X[] = {0, 5, 5, 9};\n")
    points = os.path.join(folder, "bad_points.txt")
    with open(points, "w") as f:
        f.write("10\n20\n3.5\n40\n")
    cases = [
        # (what, arguments after the new table, exit status, words the message holds)
        ("missing old table", ["--migrate-from", os.path.join(folder, "none.pwn")] + sql_base,
         2, "cannot read"),
        ("old table not rising", ["--migrate-from", not_rising] + sql_base, 1, "not above"),
        ("table name with SQL", base[3:] + sql_base[:5] + ['players"; DROP TABLE x; --'] + sql_base[6:],
         2, "not a plain SQL name"),
        ("column name with a quote", base[3:] + sql_base[:7] + ["x`y"] + sql_base[8:], 2,
         "not a plain SQL name"),
        ("empty table name", base[3:] + sql_base[:5] + [""] + sql_base[6:], 2, "is empty"),
        ("the script's own table", base[3:] + sql_base[:5] + ["EXPTABLE_migrations"] + sql_base[6:],
         2, "exptable_"),
        ("unknown dialect", base[3:] + sql_base[:3] + ["postgres"] + sql_base[4:], 2, "sqlite"),
        ("dialect missing", base[3:] + sql_base[:2] + sql_base[4:], 2, "--sql-dialect"),
        ("sql without an old table", sql_base, 2, "--migrate-from"),
        ("bad points line", base[3:] + ["--migrate-points", points, "-o", out], 2, "line 3"),
    ]
    for what, args, status, words in cases:
        with open(out, "w") as f:
            f.write("kept\n")
        r = run([exe, "--from", base[2]] + args, check_ok=False)
        check(r.returncode == status, f"{what}: exit {r.returncode}, not {status} ({r.stderr.strip()})")
        check(words in r.stderr and r.stderr.startswith("exptable: "), f"{what}: message {r.stderr!r}")
        check(r.stdout == "" and open(out).read() == "kept\n", f"{what}: something was written")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    for tool in ("sqlite3", "mariadb-install-db", "mariadbd", "mariadb", "mariadb-admin"):
        if not shutil.which(tool):
            print(f"{tool} is not installed (scripts/install-deps.sh installs it)")
            return 1
    values = totals()
    folder = tempfile.mkdtemp(prefix="exptable-migrate-")
    server = MariaDB(folder)
    try:
        server.start()
        for label, new in (("more", NEW_MORE), ("fewer", NEW_FEWER), ("wide", NEW_WIDE)):
            expected = sqlite_case(exe, folder, new, values, label)
            mariadb_case(server, exe, folder, new, values, label)
            points_case(exe, folder, new, values, expected, label)
        edge_tables(exe, folder)
        bad_input(exe, folder)
    finally:
        server.stop()
        shutil.rmtree(folder, ignore_errors=True)
    print(f"{len(values)} players, 3 new tables, sqlite and mariadb: "
          f"{'all agree' if not failures else f'{len(failures)} failures'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
