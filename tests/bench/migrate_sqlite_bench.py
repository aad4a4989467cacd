#!/usr/bin/env python3
"""How long exptable's SQLite migration takes: a million players, tables of
1,000 levels each, run by the sqlite3 program on a database file.

    migrate_sqlite_bench.py EXPTABLE [PLAYERS]

Prints the seconds the script took and the players per second; the rows
are checked against --migrate-points, so the figure is of a correct run.
"""

import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time


def main():
    exe = os.path.abspath(sys.argv[1])
    players = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    folder = tempfile.mkdtemp(prefix="exptable-migrate-bench-")
    try:
        old = os.path.join(folder, "old.pwn")
        subprocess.run([exe, "--speed", "slow", "--levels", "1000", "--multiplier", "200", "-o", old],
                       check=True)
        sql = subprocess.run([exe, "--speed", "fast", "--levels", "1000", "--multiplier", "60",
                              "--curve", "power", "--exponent", "2.3", "--migrate-from", old,
                              "--format", "sql", "--sql-dialect", "sqlite", "--sql-table", "players",
                              "--sql-column", "xp"], check=True, capture_output=True, text=True).stdout
        rng = random.Random(1)
        values = [rng.randrange(-10, 1_000_000_000) for _ in range(players)]
        db = os.path.join(folder, "game.db")
        con = sqlite3.connect(db)
        con.execute("CREATE TABLE players (id INTEGER PRIMARY KEY, name TEXT, xp INTEGER)")
        con.executemany("INSERT INTO players VALUES (?, ?, ?)",
                        ((k, f"player{k}", v) for k, v in enumerate(values)))
        con.commit()
        con.close()
        start = time.perf_counter()
        subprocess.run(["sqlite3", "-bail", db], input=sql, text=True, check=True)
        seconds = time.perf_counter() - start
        points = subprocess.run([exe, "--speed", "fast", "--levels", "1000", "--multiplier", "60",
                                 "--curve", "power", "--exponent", "2.3", "--migrate-from", old,
                                 "--migrate-points", "-"], input="".join(f"{v}\n" for v in values),
                                check=True, capture_output=True, text=True).stdout.split()
        con = sqlite3.connect(db)
        got = [v for (v,) in con.execute("SELECT xp FROM players ORDER BY id")]
        con.close()
        if got != [int(p) for p in points]:
            print("the migrated rows disagree with --migrate-points")
            return 1
        print(f"sqlite migration: {players} players, 1000 -> 1000 levels: {seconds:.2f} s "
              f"({players / seconds:,.0f} players/s)")
        return 0
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
