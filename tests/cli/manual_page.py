#!/usr/bin/env python3
"""exptable's manual page, written by hand, kept in step with the program.

    manual_page.py EXPTABLE PAGE

PAGE is the page as built (roff, its version filled in). Checks that the
OPTIONS section has an entry for every option --help lists and no other,
each with the values --help gives it; that groff renders the page without
a warning; that it names the program's version; and that every example on
the page, and in --help, runs and writes its table.
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def roff_text(line):
    """A roff line as plain words: escapes and font changes gone."""
    line = re.sub(r"\\f[BIRP]", "", line).replace("\\-", "-").replace("\\(dq", '"')
    line = re.sub(r"^\.(B|I|BI|IB|BR|RB|IR|RI)\s+", "", line)
    return line.replace('"', " ")


def sections(page):
    found, name = {}, None
    for line in page.splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip('"')
            found[name] = []
        elif name:
            found[name].append(line)
    return found


def option_tags(lines):
    """{option: tag line} for each .TP entry whose tag names options."""
    tags = {}
    for k, line in enumerate(lines[:-1]):
        if line == ".TP":
            tag = roff_text(lines[k + 1])
            for option in re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", tag):
                tags[option] = tag
    return tags


def help_options(help_text):
    """{option: [values]} from --help's option lines ("  -o, --output FILE")."""
    options = {}
    for line in help_text.splitlines():
        m = re.match(r"^  (-\w, )?(--[a-z-]+)( [^ ]+)?(?:  |$)", line)
        if m:
            values = m.group(3).strip().split("|") if m.group(3) else []
            options[m.group(2)] = values
            if m.group(1):
                options[m.group(1)[:2]] = values
    return options


def main(argv):
    program, page_path = argv[1], argv[2]
    failures = []
    page = open(page_path, encoding="utf-8").read()
    help_text = subprocess.run([program, "--help"], check=True, stdout=subprocess.PIPE).stdout.decode()
    version = subprocess.run([program, "--version"], check=True,
                             stdout=subprocess.PIPE).stdout.decode().split()[-1]

    parts = sections(page)
    for needed in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "EXAMPLES"):
        if needed not in parts:
            failures.append(f"no {needed} section")

    # Every option of --help has its entry, with its values; nothing else has one.
    tags = option_tags(parts.get("OPTIONS", []))
    helped = help_options(help_text)
    for option, values in helped.items():
        if option not in tags:
            failures.append(f"{option} is in --help but has no entry in OPTIONS")
            continue
        for value in values:
            if not re.search(rf"(?<![\w.]){re.escape(value)}(?![\w])", tags[option]):
                failures.append(f"{option}'s entry lacks {value!r}: {tags[option]!r}")
    for option in sorted(set(tags) - set(helped)):
        failures.append(f"{option} has an entry in OPTIONS but is not in --help")

    if not re.search(rf'^\.TH .*"exptable {re.escape(version)}"', page, re.M):
        failures.append(f"the .TH line does not name exptable {version}")

    groff = shutil.which("groff")
    if groff:
        r = subprocess.run([groff, "-man", "-Tutf8", "-ww", "-z", page_path],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        if r.returncode or r.stderr:
            failures.append(f"groff warns: {r.stderr.decode().strip()}")
    else:
        print("groff not found: the page is not rendered")

    # Examples, as a reader would copy them, in order in one folder (a later
    # one may read what an earlier one wrote).
    examples = [roff_text(l) for l in parts.get("EXAMPLES", []) if l.startswith("exptable ")]
    examples += [l.strip() for l in help_text.split("Examples:")[-1].splitlines()
                 if l.strip().startswith("exptable ")]
    if len(examples) < 10:
        failures.append(f"only {len(examples)} examples found")
    def files(folder):
        return {f: os.stat(os.path.join(folder, f)).st_mtime_ns for f in os.listdir(folder)}

    with tempfile.TemporaryDirectory() as folder:
        for example in examples:
            before = files(folder)
            r = subprocess.run([os.path.abspath(program)] + shlex.split(example)[1:], cwd=folder,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
            said = r.stderr.decode().strip()
            if r.returncode != 0 or (said and not said.startswith("exptable: multiplier ")) or \
                    not (r.stdout or files(folder) != before):
                failures.append(f"example fails: {example} ({r.returncode}: {said})")

    for f in failures:
        print("FAIL " + f)
    print(f"{len(tags)} options on the page, {len(examples)} examples run; "
          f"{len(failures)} problem(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
