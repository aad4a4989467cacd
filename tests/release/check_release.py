#!/usr/bin/env python3
"""Checks what scripts/release.sh wrote: the Windows zip and the Debian package.

usage: check_release.py [ZIP DEB]

Without arguments it looks for them under build/release/, named by the version
in CMakeLists.txt. The unpacked exptable is run against build/native/bin/exptable,
so the native preset must be built. Prints one line per check and a last line
"N passed, M failed"; exits 1 when any check failed.
"""
import gzip
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NATIVE_EXPTABLE = os.path.join(ROOT, "build", "native", "bin", "exptable")
WEB_PAGE = os.path.join(ROOT, "build", "web", "exptable.html")
WIN32_BIN = os.path.join(ROOT, "build", "win32", "bin")
CHECK_PE = os.path.join(ROOT, "tests", "pe", "check_pe.py")
AUTHORS = "the Generate Exp Table authors"

# Argument sets whose output (stdout, stderr, exit status) the packaged
# exptable must give exactly as the native build does.
RUN_CASES = [
    ["--speed", "normal", "--levels", "10", "--multiplier", "100"],
    ["--speed", "fast", "--levels", "21", "--multiplier", "1", "--format", "json"],
    ["--speed", "slow", "--levels", "4", "--multiplier", "7", "--format", "inc", "--name", "Xp"],
    ["--speed", "fast", "--levels", "32768", "--multiplier", "1", "--format", "csv"],
    ["--speed", "fast", "--levels", "32769", "--multiplier", "1"],  # breaks the limit
    ["--levels", "x"],                                               # bad usage
    ["--version"],
]

passed = 0
failed = 0


def check(name, fn):
    """Runs fn, which returns None (pass) or a reason it failed, or raises."""
    global passed, failed
    try:
        reason = fn()
    except Exception as e:  # a missing file or tool is a failed check, not a crash
        reason = "%s: %s" % (type(e).__name__, e)
    if reason:
        failed += 1
        print("FAIL  %s: %s" % (name, reason))
    else:
        passed += 1
        print("ok    %s" % name)


def run(cmd, **kw):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def cmake_version():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        m = re.search(r"project\(\s*exptable\s+VERSION\s+([0-9][0-9.]*)", f.read())
    if not m:
        raise RuntimeError("no project(exptable VERSION ...) in CMakeLists.txt")
    return m.group(1)


def crlf_only(data):
    return data.count(b"\n") > 0 and data.count(b"\n") == data.count(b"\r\n") and \
        data.count(b"\r") == data.count(b"\r\n")


def elf_section_names(data):
    """Section names of a 64-bit little-endian ELF file."""
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        raise ValueError("not a 64-bit little-endian ELF file")
    shoff = struct.unpack_from("<Q", data, 0x28)[0]
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 0x3A)
    def header(i):
        return struct.unpack_from("<IIQQQQ", data, shoff + i * shentsize)
    strtab_off = header(shstrndx)[4]
    names = []
    for i in range(shnum):
        off = strtab_off + header(i)[0]
        names.append(data[off:data.index(b"\0", off)].decode("ascii"))
    return names


def pe_loaded_sections(data):
    """{(name, address, size): bytes} of a PE file's sections other than debug info."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    _, count, _, symbols, nsymbols, opt_size = struct.unpack_from("<HHIIIH", data, pe + 4)
    strings = symbols + 18 * nsymbols  # where names over 8 characters are, as "/offset"
    out = {}
    for i in range(count):
        s = pe + 24 + opt_size + 40 * i
        name = data[s:s + 8].rstrip(b"\0").decode("ascii")
        if name.startswith("/") and symbols:
            at = strings + int(name[1:])
            name = data[at:data.index(b"\0", at)].decode("ascii")
        vsize, va, rawsize, raw = struct.unpack_from("<IIII", data, s + 8)
        if name.startswith(".debug"):
            continue
        out[(name, va, vsize)] = data[raw:raw + min(vsize, rawsize)]
    return out


def check_zip(path, version, tmp):
    top = "GenerateExpTable-%s-win32/" % version
    wanted = {top + n for n in
              ("GenerateExpTable.exe", "exptable.exe", "exptable.html", "README.txt", "LICENSE.txt")}
    z = zipfile.ZipFile(path)
    names = set(z.namelist())

    check("zip: the five files in %s" % top,
          lambda: None if names == wanted else
          "missing %s, extra %s" % (sorted(wanted - names), sorted(names - wanted)))
    check("zip: archive reads back intact",
          lambda: None if z.testzip() is None else "bad entry %s" % z.testzip())
    z.extractall(tmp)
    folder = os.path.join(tmp, top)

    for exe, subsystem in (("GenerateExpTable.exe", "gui"), ("exptable.exe", "console")):
        def pe(exe=exe, subsystem=subsystem):
            r = run([sys.executable, CHECK_PE, os.path.join(folder, exe),
                     "--machine", "i386", "--subsystem", subsystem])
            if r.returncode:
                said = (r.stdout + r.stderr).decode().strip().splitlines()
                return "status %d: %s" % (r.returncode, said[-1] if said else "")
        check("zip: %s is PE32 i386, %s subsystem, system DLLs only" % (exe, subsystem), pe)

        def same_program(exe=exe):
            with open(os.path.join(folder, exe), "rb") as a, open(os.path.join(WIN32_BIN, exe), "rb") as b:
                shipped, tested = pe_loaded_sections(a.read()), pe_loaded_sections(b.read())
            if shipped != tested:
                return "code or data differ from build/win32/bin/%s: %s" % (
                    exe, sorted(n for n, _, _ in set(shipped) ^ set(tested)) or "same sections, other bytes")
        check("zip: %s is build/win32/bin's, less debug information" % exe, same_program)

    def same_page():
        with open(os.path.join(folder, "exptable.html"), "rb") as a, open(WEB_PAGE, "rb") as b:
            return None if a.read() == b.read() else "differs from build/web/exptable.html"
    check("zip: exptable.html is the web build's page", same_page)

    def readme():
        data = open(os.path.join(folder, "README.txt"), "rb").read()
        if not crlf_only(data):
            return "not CRLF line ends throughout"
        text = data.decode("ascii")
        missing = [w for w in ("GenerateExpTable.exe", "exptable.exe", "exptable.html",
                               "LICENSE.txt", version) if w not in text]
        return "does not mention %s" % missing if missing else None
    check("zip: README.txt, CRLF, tells of the three programs", readme)

    def license_txt():
        data = open(os.path.join(folder, "LICENSE.txt"), "rb").read()
        if not crlf_only(data):
            return "not CRLF line ends throughout"
        with open(os.path.join(ROOT, "LICENSE"), "rb") as f:
            if data.replace(b"\r\n", b"\n") != f.read():
                return "differs from LICENSE"
    check("zip: LICENSE.txt is LICENSE with CRLF", license_txt)


def check_deb(path, version, tmp):
    arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()

    def fields():
        got = {}
        for field in ("Package", "Version", "Architecture", "Maintainer", "Depends",
                      "Section", "Priority", "Description"):
            got[field] = run(["dpkg-deb", "-f", path, field]).stdout.decode().strip()
        want = {"Package": "exptable", "Version": version, "Architecture": arch,
                "Section": "utils", "Priority": "optional"}
        bad = ["%s=%r" % (k, got[k]) for k, v in want.items() if got[k] != v]
        if not re.fullmatch(r"[^<>]+ <[^@<>\s]+@[^@<>\s]+>", got["Maintainer"]):
            bad.append("Maintainer=%r" % got["Maintainer"])
        # dpkg-shlibdeps' form: a C++ program needs at least libc6 and libstdc++6.
        deps = [d.strip().split(" ")[0] for d in got["Depends"].split(",")]
        if "libc6" not in deps or "libstdc++6" not in deps:
            bad.append("Depends=%r" % got["Depends"])
        desc = got["Description"].splitlines()
        if len(desc) < 2 or not desc[0].strip():
            bad.append("Description has no synopsis and long text")
        # It says what the tool does: its forms, curves, the lookup and the page.
        lacking = [w for w in ("Pawn array", "include", "JSON", "CSV", "SVG", "quadratic",
                               "linear", "power", "exponential", "NAME_LevelFor",
                               "man exptable", "exptable.html")
                   if w not in got["Description"]]
        if lacking:
            bad.append("Description does not mention %s" % lacking)
        return ", ".join(bad) or None
    check("deb: control fields (Version %s, Architecture %s)" % (version, arch), fields)

    listing = run(["dpkg-deb", "-c", path]).stdout.decode()
    entries = {}
    for line in listing.splitlines():
        perms, owner, _size, _date, _time, name = line.split(None, 5)
        entries[name] = (perms, owner)
    files = {
        "./usr/bin/exptable": "-rwxr-xr-x",
        "./usr/share/man/man1/exptable.1.gz": "-rw-r--r--",
        "./usr/share/exptable/exptable.html": "-rw-r--r--",
        "./usr/share/doc/exptable/copyright": "-rw-r--r--",
        "./usr/share/doc/exptable/changelog.gz": "-rw-r--r--",
        "./usr/share/lintian/overrides/exptable": "-rw-r--r--",
    }

    def file_list():
        names = {n for n, (p, _) in entries.items() if not p.startswith("d")}
        bad = []
        if names != set(files):
            bad.append("missing %s, extra %s" % (sorted(set(files) - names), sorted(names - set(files))))
        bad += ["%s %s" % (n, p) for n, (p, _) in entries.items()
                if p != files.get(n, "drwxr-xr-x")]
        bad += ["%s owned by %s" % (n, o) for n, (_, o) in entries.items() if o != "root/root"]
        return "; ".join(bad) or None
    check("deb: file list, modes, root ownership", file_list)

    unpacked = os.path.join(tmp, "deb")
    r = run(["dpkg-deb", "-x", path, unpacked])
    check("deb: unpacks", lambda: "status %d: %s" % (r.returncode, r.stderr.decode().strip())
          if r.returncode else None)
    exptable = os.path.join(unpacked, "usr", "bin", "exptable")

    def stripped():
        names = elf_section_names(open(exptable, "rb").read())
        extra = [n for n in names if n == ".symtab" or n.startswith(".debug")]
        return "has %s" % extra if extra else None
    check("deb: usr/bin/exptable is stripped", stripped)

    for args in RUN_CASES:
        def same_output(args=args):
            ours = run([exptable] + args)
            theirs = run([NATIVE_EXPTABLE] + args)
            for what, a, b in (("exit status", ours.returncode, theirs.returncode),
                               ("stdout", ours.stdout, theirs.stdout),
                               ("stderr", ours.stderr, theirs.stderr)):
                if a != b:
                    return "%s differs from build/native/bin/exptable's" % what
        check("deb: exptable %s as the native build" % " ".join(args), same_output)

    def version_line():
        out = run([exptable, "--version"]).stdout.decode()
        return None if out == "exptable %s\n" % version else "says %r" % out
    check("deb: exptable --version says %s" % version, version_line)

    man_page = os.path.join(unpacked, "usr", "share", "man", "man1", "exptable.1.gz")

    def man():
        env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
        r = run(["man", "--warnings", "-P", "cat", "-l", man_page], env=env)
        text = r.stdout.decode()
        if r.returncode or r.stderr.strip():
            return "man said %r (status %d)" % (r.stderr.decode().strip(), r.returncode)
        # The page is written by hand: every option --help lists must be on it.
        helped = set(re.findall(r"--[a-z]+", run([exptable, "--help"]).stdout.decode()))
        missing = sorted(w for w in helped | {"exptable", "--speed", "OPTIONS", "CURVES", "FORMATS",
                                              "EXAMPLES", "EXIT STATUS"}
                         if w not in text)
        return "rendered page lacks %s" % missing if missing else None
    check("deb: man -l renders the manual page with every option of --help", man)

    def copyright_file():
        text = open(os.path.join(unpacked, "usr", "share", "doc", "exptable", "copyright")).read()
        paragraphs = [p for p in text.split("\n\n") if p.strip()]
        header = paragraphs[0]
        if not header.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"):
            return "no DEP-5 Format line"
        files = [p for p in paragraphs if p.startswith("Files: *\n")]
        if not files or AUTHORS not in files[0] or "License: Expat" not in files[0]:
            return "no 'Files: *' paragraph with %s under Expat" % AUTHORS
        licence = [p for p in paragraphs if p.startswith("License: Expat\n")]
        if not licence:
            return "no stand-alone License: Expat paragraph"
        body = "\n".join("" if l == " ." else l[1:] for l in licence[0].splitlines()[1:])
        with open(os.path.join(ROOT, "LICENSE")) as f:
            grant = f.read()
        grant = grant[grant.index("Permission is hereby granted"):]
        return None if grant.strip() in body else "the license text differs from LICENSE"
    check("deb: copyright in DEP-5 form, Expat (MIT), %s" % AUTHORS, copyright_file)

    def changelog():
        with gzip.open(os.path.join(unpacked, "usr", "share", "doc", "exptable", "changelog.gz"), "rt") as f:
            first = f.readline()
        return None if first.startswith("exptable (%s) " % version) else "starts %r" % first
    check("deb: changelog.gz names version %s" % version, changelog)

    def same_page():
        with open(os.path.join(unpacked, "usr", "share", "exptable", "exptable.html"), "rb") as a, \
                open(WEB_PAGE, "rb") as b:
            return None if a.read() == b.read() else "differs from build/web/exptable.html"
    check("deb: /usr/share/exptable/exptable.html is the web build's page", same_page)

    def lintian():
        r = run(["lintian", "--tag-display-limit", "0", path])
        lines = r.stdout.decode().splitlines()
        for line in lines:
            if line.startswith(("W: ", "E: ")):
                print("      lintian " + line)
        errors = [l for l in lines if l.startswith("E: ")]
        if errors:
            return "%d error(s)" % len(errors)
        if r.returncode not in (0, 2):  # 2: warnings only
            return "lintian failed (status %d): %s" % (r.returncode, r.stderr.decode().strip())
    check("deb: lintian reports no error", lintian)


def main():
    version = cmake_version()
    if len(sys.argv) == 3:
        zip_path, deb_path = sys.argv[1:]
    elif len(sys.argv) == 1:
        out = os.path.join(ROOT, "build", "release")
        arch = run(["dpkg", "--print-architecture"]).stdout.decode().strip()
        zip_path = os.path.join(out, "GenerateExpTable-%s-win32.zip" % version)
        deb_path = os.path.join(out, "exptable_%s_%s.deb" % (version, arch))
    else:
        print(__doc__.strip(), file=sys.stderr)
        return 2

    tmp = tempfile.mkdtemp(prefix="check_release.")
    try:
        check("zip: %s exists" % os.path.basename(zip_path),
              lambda: None if os.path.isfile(zip_path) else "not found")
        if os.path.isfile(zip_path):
            check_zip(zip_path, version, tmp)
        check("deb: %s exists" % os.path.basename(deb_path),
              lambda: None if os.path.isfile(deb_path) else "not found")
        if os.path.isfile(deb_path):
            check_deb(deb_path, version, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("%d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
