#!/usr/bin/env python3
"""Static checks of a built Windows executable, read straight from its PE file.

usage: check_pe.py EXE --machine i386|amd64 --subsystem gui|console [--icon NAME:SIZES]

Exits 0 when every check holds, 1 otherwise, printing one line per check.
"""
import argparse
import struct
import sys

MACHINES = {"i386": (0x14C, 0x10B), "amd64": (0x8664, 0x20B)}  # machine, optional-header magic
SUBSYSTEMS = {"gui": 2, "console": 3}
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "shell32.dll"}
RT_ICON, RT_GROUP_ICON = 3, 14


class PE:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise ValueError("no MZ header")
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, nsections, _, _, _, opt_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from("<H", data, opt)[0]
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]
        dirs = opt + (96 if self.magic == 0x10B else 112)
        self.dirs = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(16)]
        self.sections = []
        for i in range(nsections):
            s = opt + opt_size + 40 * i
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, s + 8)
            self.sections.append((va, max(vsize, rawsize), raw))

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError("RVA %#x outside every section" % rva)

    def cstring(self, rva):
        off = self.offset(rva)
        return self.data[off:self.data.index(b"\0", off)].decode("ascii")

    def imported_dlls(self):
        rva, _ = self.dirs[1]
        dlls, off = [], self.offset(rva)
        while True:
            entry = struct.unpack_from("<IIIII", self.data, off)
            if not any(entry):
                return dlls
            dlls.append(self.cstring(entry[3]))
            off += 20

    def resources(self):
        """{type: {name or id: [(language, data bytes)]}}"""
        base = self.offset(self.dirs[2][0])

        def entries(off):
            named, ids = struct.unpack_from("<HH", self.data, off + 12)
            for i in range(named + ids):
                key, target = struct.unpack_from("<II", self.data, off + 16 + 8 * i)
                if key & 0x80000000:
                    n = base + (key & 0x7FFFFFFF)
                    length = struct.unpack_from("<H", self.data, n)[0]
                    key = self.data[n + 2:n + 2 + 2 * length].decode("utf-16-le")
                yield key, target

        tree = {}
        for rtype, t in entries(base):
            for name, n in entries(base + (t & 0x7FFFFFFF)):
                for lang, leaf in entries(base + (n & 0x7FFFFFFF)):
                    rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    off = self.offset(rva)
                    tree.setdefault(rtype, {}).setdefault(name, []).append((lang, self.data[off:off + size]))
        return tree


def icon_group_sizes(group):
    """Sizes and bit depths listed in a GRPICONDIR."""
    _, rtype, count = struct.unpack_from("<HHH", group, 0)
    out = []
    for i in range(count):
        w, h, _, _, _, bits, _, icon_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
        out.append((w or 256, h or 256, bits, icon_id))
    return rtype, out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("exe")
    ap.add_argument("--machine", choices=MACHINES, required=True)
    ap.add_argument("--subsystem", choices=SUBSYSTEMS, required=True)
    ap.add_argument("--icon", help="NAME:16,32,... an icon group that must be the only one")
    args = ap.parse_args()

    with open(args.exe, "rb") as f:
        pe = PE(f.read())

    failures = []

    def check(ok, what):
        print(("ok      " if ok else "FAILED  ") + what)
        if not ok:
            failures.append(what)

    machine, magic = MACHINES[args.machine]
    check(pe.machine == machine and pe.magic == magic,
          "%s %s (machine %#x, magic %#x)" % (args.machine, "PE32" if magic == 0x10B else "PE32+",
                                             pe.machine, pe.magic))
    check(pe.subsystem == SUBSYSTEMS[args.subsystem],
          "%s subsystem (found %d)" % (args.subsystem, pe.subsystem))
    dlls = pe.imported_dlls()
    foreign = [d for d in dlls if d.lower() not in SYSTEM_DLLS]
    check(dlls and not foreign, "imports only system DLLs: %s%s" %
          (", ".join(dlls), "; not system: " + ", ".join(foreign) if foreign else ""))

    if args.icon:
        name, sizes = args.icon.split(":")
        want = [int(s) for s in sizes.split(",")]
        res = pe.resources()
        groups = res.get(RT_GROUP_ICON, {})
        check(list(groups) == [name], "one icon group named %s (found %s)" % (name, list(groups)))
        if name in groups:
            rtype, images = icon_group_sizes(groups[name][0][1])
            found = [w for w, h, _, _ in images]
            check(rtype == 1 and found == want and all(w == h for w, h, _, _ in images),
                  "icon sizes %s (found %s)" % (want, found))
            check(all(bits == 32 for _, _, bits, _ in images), "32 bits per pixel in every image")
            icons = res.get(RT_ICON, {})
            check(all(i in icons for _, _, _, i in images), "every image present as an icon resource")

    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
