#!/usr/bin/env python3
"""Command-line cases for exptable, one CTest test each.

    cli_cases.py --list [--windows]           names of the cases for that build
    cli_cases.py CASE [--windows] -- PROGRAM  runs one case; PROGRAM may start
                                              with an emulator (Wine)

Every case runs in a fresh temporary folder, which is also the program's
working folder, so file names stay relative (Wine wants Windows paths).
"""

import os
import re
import resource
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

from fractions import Fraction

import formula_reference
import reference

SKIP = 77  # CTest's SKIP_RETURN_CODE


def table(factor, levels, multiplier):
    """The expected text, built independently of the program. Lazy: only the
    case that uses a large table pays for building it."""
    return lambda: table_now(factor, levels, multiplier)


def table_now(factor, levels, multiplier):
    head = f"new LevelXP[{levels + 1}] = {{"
    entries = [f"{i * i * multiplier * factor}," for i in range(levels)] + ["1073741824}"]
    lines = ["".join(entries[k:k + 20]) for k in range(0, len(entries), 20)]
    return (head + "\n" + "\n".join(lines)).encode()


FAST_3_X10 = b"new LevelXP[4] = {\n0,10,40,1073741824}"
NORMAL_10_X100 = (b"new LevelXP[11] = {\n"
                  b"0,300,1200,2700,4800,7500,10800,14700,19200,24300,1073741824}")
FAST_21_X1 = (b"new LevelXP[22] = {\n"
              b"0,1,4,9,16,25,36,49,64,81,100,121,144,169,196,225,256,289,324,361,\n"
              b"400,1073741824}")
SLOW_4_X7 = b"new LevelXP[5] = {\n0,35,140,315,1073741824}"

NORMAL_10_X100_JSON = (b'{"speed":"normal","levels":10,"multiplier":100,"curve":"quadratic",'
                       b'"limit":1073741824,'
                       b'"xp":[0,300,1200,2700,4800,7500,10800,14700,19200,24300,1073741824]}\n')
# The same table as a design file, as --format json writes it.
FAST_3_X10_DESIGN = (b'{"speed":"fast","levels":3,"multiplier":10,"curve":"quadratic",'
                     b'"limit":1073741824,"xp":[0,10,40,1073741824]}\n')
# Levels only: the closing entry is no level for a spreadsheet to chart.
SLOW_4_X7_CSV = b"level,xp\r\n0,0\r\n1,35\r\n2,140\r\n3,315\r\n"
FAST_3_X10_INC_XP = re.compile(
    rb"^// Xp: experience per level, speed fast, levels 3, multiplier 10; "
    rb"made by exptable \d+\.\d+\.\d+\n"
    rb"// Made again with: exptable --speed fast --levels 3 --multiplier 10 --format inc --name Xp\n"
    rb"#if defined _exptable_Xp\n\t#if !defined _exptable_Xp_fp\n\t\t#error Xp: .*\n"
    rb"\t#elseif _exptable_Xp_fp != 0x7011c203\n\t\t#error Xp: these rows \(fingerprint 0x7011c203\) .*\n"
    rb"\t#endif\n\t#endinput\n#endif\n#define _exptable_Xp\n#define _exptable_Xp_fp 0x7011c203\n\n"
    rb"#define Xp_LEVELS 3\n#define Xp_MAX_LEVEL 2\n\nstock const Xp\[4\] = \{\n0,10,40,1073741824\};\n"
    rb"\n// Xp_LevelFor: .*\nstock Xp_LevelFor\(Xp_points\)\n\{\n.*"
    rb"\nstock Xp_XpToNext\(Xp_points\)\n\{\n.*"
    rb"\nstock Xp_LevelsGained\(Xp_old_points, Xp_new_points\)\n\{\n.*"
    rb"\nstock Xp_LevelSpan\(Xp_level\)\n\{\n.*\n\}\n\Z", re.S)
# The picture of fast, 3 levels, multiplier 10: its rows ride along exactly.
FAST_3_X10_SVG = re.compile(rb'^<\?xml .*<svg .*data-xp="0,0 1,10 2,40".*'
                            rb'data-level="3" data-xp="1073741824".*</svg>\n\Z', re.S)

OLD = b"old table, longer than the new one " * 4
UNCHANGED = object()   # files: the file keeps what it held before
ABSENT = object()      # files: no such file afterwards


def run(speed, levels, multiplier, *extra):
    return ["--speed", speed, "--levels", levels, "--multiplier", multiplier, *extra]


def ok(name, args, out, **more):
    return dict(name=name, args=args, status=0, stdout=out, **more)


def usage(name, args, message, **more):
    return dict(name=name, args=args, status=2, stderr=message, **more)


def fails(name, args, message, **more):
    return dict(name=name, args=args, status=1, stderr=message, **more)


def over(name, args, message):
    """A table that fails, whose advice is then followed (it must pass) and
    overstepped by one (it must fail)."""
    return fails(name, args, message, advice=True)


NOT_A_NUMBER = r"is not a number; give a whole number from 0 to 2147483647"
NEGATIVE = r"must not be negative; give a whole number from 0 to 2147483647$"
# Written, but with a word on standard error.
NO_LEVELS = (r"^exptable: --levels 0 gives a table with no levels, only the closing entry; "
             r"probably not what was meant$")
ALL_ZERO = r"^exptable: --multiplier 0 makes every level need 0 points; probably not what was meant$"
NOT_A_NAME = r"is not a Pawn name \(a letter or _, then letters, digits or _\); give a name"
TOO_LARGE = r"is too large; give a whole number from 0 to 2147483647"

# name, arguments, expected status and output. `stderr` is a pattern the one
# line on standard error must contain; without it standard error is empty.
# `before` lays out the folder; `files` says what must have changed in it.
# Everything else must be as it was, and nothing new may appear (no
# temporary file left behind).
CASES = [
    # Tables, byte for byte, one per speed, plus how the values may be written.
    ok("fast_3_levels_x10", run("fast", "3", "10"), FAST_3_X10),
    ok("normal_10_levels_x100", run("normal", "10", "100"), NORMAL_10_X100),
    ok("fast_21_levels_x1", run("fast", "21", "1"), FAST_21_X1),
    ok("slow_4_levels_x7", run("slow", "4", "7"), SLOW_4_X7),
    ok("zero_levels", run("normal", "0", "100"), b"new LevelXP[1] = {\n1073741824}",
       stderr=NO_LEVELS),
    ok("leading_zeros", run("fast", "0003", "010"), FAST_3_X10),
    ok("equals_form_any_order",
       ["--multiplier=10", "--levels=3", "--speed=fast"], FAST_3_X10),
    ok("last_row_exactly_the_limit", run("fast", "32768", "1"), table(1, 32768, 1)),
    # Bigger than one write: the pieces must join up exactly.
    ok("three_million_levels_x0", run("fast", "3000000", "0"), table(1, 3000000, 0),
       stderr=ALL_ZERO),

    dict(name="help", args=["--help"], status=0,
         stdout=re.compile(rb"^Usage: exptable \[--design FILE\] \[--speed fast\|normal\|slow\] "
                           rb"\(--levels N \| --max-level N\) "
                           rb"\(--multiplier M \| --target T \| --first A --last B\) "
                           rb"\[--curve quadratic\|linear\|power\|exponential\|formula\] \[--exponent P\] "
                           rb"\[--growth G\] \[--formula EXPR\] \[--round D\] \[--earn EXPR\] "
                           rb"\[--from FILE\] \[--array NAME\] \[--format pawn\|inc\|json\|csv\|sql\] "
                           rb"\[--name NAME\] \[--semicolon\] \[--output FILE\] "
                           rb"\[--plot FILE\.svg\] \[--compare FILE\] \[--compare-array NAME\] \[--migrate-from OLD\] "
                           rb"\[--migrate-array NAME\] \[--migrate-points FILE\] "
                           rb"\[--sql-dialect sqlite\|mysql\] \[--sql-table TABLE\] "
                           rb"\[--sql-column COLUMN\]\r?\n"
                           rb"(?=.*\n  -o, --output FILE )(?=.*\n  --curve )(?=.*\n  --target T )"
                           rb"(?=.*\n  --exponent P )(?=.*\n  --growth G )(?=.*\n  --round D )"
                           rb"(?=.*--curve power --exponent)(?=.*--curve exponential --growth)"
                           rb"(?=.*--curve linear)(?=.*--target \d)(?=.*\n  --semicolon )"
                           rb".*Examples:.*exptable --speed", re.S)),
    dict(name="help_short", args=["-h"], status=0, stdout=re.compile(rb"^Usage: exptable ")),
    dict(name="version", args=["--version"], status=0,
         stdout=re.compile(rb"^exptable \d+\.\d+\.\d+\r?\n$")),

    # Usage errors: status 2, nothing on standard output; what is missing is
    # named, with a pointer to --help rather than the whole usage.
    usage("no_arguments", [], r"no options given: --levels and --multiplier \(or --target\) are "
          r"required; see exptable --help$"),
    usage("missing_levels", ["--speed", "fast", "--multiplier", "10"],
          r"^exptable: --levels is required \(or --max-level, the highest level\); see exptable "
          r"--help$"),
    usage("missing_multiplier", ["--speed", "fast", "--levels", "3"],
          r"^exptable: --multiplier is required \(or --target, to choose it, or --first and "
          r"--last\); see exptable --help$"),
    usage("value_missing_at_end", ["--speed", "fast", "--levels", "3", "--multiplier"],
          r"--multiplier needs a value: a whole number from 0 to 2147483647"),
    usage("value_missing_before_option", ["--speed", "--levels", "3", "--multiplier", "1"],
          r"--speed needs a value: fast, normal or slow"),
    # An unknown option or value: the nearest known one, when one is near.
    *[usage(f"unknown_option_{name}", run("fast", "3", "10", typed, "3"),
            rf"unknown option '{typed}'; did you mean {meant}\?$")
      for name, typed, meant in [
          ("one_letter_short", "--level", "--levels"),
          ("misspelt", "--multiplyer", "--multiplier"),
          ("letters_swapped", "--lveels", "--levels"),
          ("beginning", "--out", "--output"),
          ("single_dash", "-levels", "--levels"),
          ("capitals", "--LEVELS", "--levels"),
      ]],
    usage("unknown_option_far_from_any", run("fast", "3", "10", "--colour", "red"),
          r"unknown option '--colour'; the options are --design, --speed, .* and --version$"),
    usage("single_dash_option", ["-x"], r"unknown option '-x'; the options are"),
    *[usage(f"unknown_value_{name}", ["--levels", "3", "--multiplier", "10", *args],
            rf"{option} '{typed}' is not a {what}; did you mean {meant}\?$")
      for name, option, typed, what, meant, args in [
          ("speed", "--speed", "nromal", "speed", "normal", []),
          ("curve", "--curve", "linaer", "curve", "linear", []),
          ("curve_beginning", "--curve", "exp", "curve", "exponential", []),
          ("format_capitals", "--format", "JSON", "format", "json", []),
          ("format_longer", "--format", "include", "format", "inc", []),
          ("format_swapped", "--format", "cvs", "format", "csv", []),
      ] for args in [[option, typed]]],
    # Flags take no value, --help and --version included.
    *[usage(f"{flag[2:]}_takes_no_value", [f"{flag}=yes"], rf"^exptable: {flag} takes no value$")
      for flag in ("--help", "--version", "--semicolon")],
    usage("stray_argument", run("fast", "3", "10", "extra"), r"unexpected argument 'extra'"),
    usage("option_twice", run("fast", "3", "10", "--levels", "4"),
          r"--levels is given twice; give it once"),

    # Bad values: status 2, and the message names the option and what it takes.
    usage("speed_unknown", run("quick", "3", "10"),
          r"--speed 'quick' is not a speed; give fast, normal or slow"),
    # The speed may be left out (normal, as on the page) and is read in any case.
    ok("speed_left_out_is_normal", ["--levels", "10", "--multiplier", "100"], NORMAL_10_X100),
    *[ok(f"speed_in_{how}", run(typed, "3", "10"), FAST_3_X10)
      for how, typed in [("capitals", "FAST"), ("title_case", "Fast"), ("mixed_case", "fAsT")]],
    ok("speed_normal_title_case", run("Normal", "10", "100"), NORMAL_10_X100),
    usage("speed_empty", ["--speed=", "--levels", "3", "--multiplier", "10"],
          r"--speed '' is not a speed"),
    usage("levels_empty", ["--speed", "fast", "--levels=", "--multiplier", "10"],
          r"--levels is empty; give a whole number from 0 to 2147483647"),
    usage("levels_negative", run("fast", "-1", "10"), r"--levels '-1' " + NEGATIVE),
    usage("levels_negative_equals_form", ["--levels=-5", "--multiplier", "10"],
          r"--levels '-5' " + NEGATIVE),
    usage("multiplier_negative_too_large", run("fast", "3", "-99999999999"),
          r"--multiplier '-99999999999' " + NEGATIVE),
    usage("target_negative", ["--levels", "10", "--target", "-1"],
          r"--target '-1' must not be negative; give a whole number from 1 to 1073741824$"),
    usage("levels_minus_zero", run("fast", "-0", "10"), r"--levels '-0' " + NOT_A_NUMBER),
    usage("levels_minus_letters", run("fast", "-5x", "10"), r"--levels '-5x' " + NOT_A_NUMBER),
    usage("levels_plus_sign", run("fast", "+5", "10"), r"--levels '\+5' " + NOT_A_NUMBER),
    usage("levels_leading_blank", run("fast", " 5", "10"), r"--levels ' 5' " + NOT_A_NUMBER),
    usage("levels_trailing_blank", run("fast", "5 ", "10"), r"--levels '5 ' " + NOT_A_NUMBER),
    usage("levels_separator", run("fast", "1,000", "10"), r"--levels '1,000' " + NOT_A_NUMBER),
    usage("levels_decimal", run("fast", "1.5", "10"), r"--levels '1.5' " + NOT_A_NUMBER),
    usage("levels_letters", run("fast", "12a", "10"), r"--levels '12a' " + NOT_A_NUMBER),
    usage("levels_non_ascii_digit", run("fast", "\uff15", "10"), r"--levels '.*' " + NOT_A_NUMBER),
    usage("levels_one_above_max", run("fast", "2147483648", "10"),
          r"--levels '2147483648' " + TOO_LARGE),
    # Would read as 1 if the number wrapped at 32 bits.
    usage("levels_wraps_to_one", run("fast", "4294967297", "10"),
          r"--levels '4294967297' " + TOO_LARGE),
    usage("levels_very_long", run("fast", "9" * 60, "10"), r"--levels '9{40}\.\.\.' " + TOO_LARGE),
    usage("multiplier_empty", ["--speed", "fast", "--levels", "3", "--multiplier="],
          r"--multiplier is empty"),
    usage("multiplier_hex", run("fast", "3", "0x10"), r"--multiplier '0x10' " + NOT_A_NUMBER),
    usage("multiplier_one_above_max", run("fast", "3", "2147483648"),
          r"--multiplier '2147483648' " + TOO_LARGE),
    usage("multiplier_control_char", run("fast", "3", "1\t0"),
          r"--multiplier '1\\x090' " + NOT_A_NUMBER),
    usage("output_empty", run("fast", "3", "10", "--output="), r"--output is empty"),
    usage("stdout_write_fails", run("fast", "3", "10"),
          r"cannot write the table to standard output: "
          r"(No space left on device|the disk is full)$", stdout_path="/dev/full"),

    # Tables that fail: status 1, the message names the level and the cure.
    over("over_limit_one_level_too_many", run("fast", "32769", "1"),
          r"breaks the limit of 1073741824 at level 32769, the closing entry \(value 1073807361\): "
          r"the last entry is written as 1073741824, but what level 32769 would need must stay "
          r"within the limit too; lower --levels to at most 32768$"),
    over("over_limit_at_first_row", run("slow", "10", "2147483647"),
          r"at level 1 \(value 10737418235\); lower --multiplier to at most 2147483$"),
    over("over_limit_normal", run("normal", "20", "1000000"),
          r"at level 19 \(value 1083000000\); lower --levels to at most 18, "
          r"or lower --multiplier to at most 894784$"),
    over("text_too_large", run("fast", "2147483647", "0"),
         r"the table for 2147483647 levels would take 4402341515 bytes, more than the "
         r"\d+ bytes \(\d+ MiB\) this program builds; lower --levels to at most \d+$"),

    # --output: the file is replaced whole, or left exactly as it was.
    ok("output_new_file", run("fast", "3", "10", "--output", "levels.pwn"), b"",
       files={"levels.pwn": FAST_3_X10}),
    ok("output_replaces_longer_file", run("normal", "10", "100", "--output", "levels.pwn"), b"",
       before={"levels.pwn": OLD}, files={"levels.pwn": NORMAL_10_X100}),
    ok("output_in_subfolder", run("fast", "21", "1", "--output", "sub/levels.pwn"), b"",
       before={"sub/": None}, files={"sub/levels.pwn": FAST_21_X1}),
    ok("output_large_table", run("fast", "3000000", "0", "--output", "levels.pwn"), b"",
       before={"levels.pwn": OLD}, files={"levels.pwn": table(1, 3000000, 0)}, stderr=ALL_ZERO),
    fails("output_kept_when_over_limit", run("fast", "32769", "1", "--output", "levels.pwn"),
          r"at level 32769", before={"levels.pwn": OLD}, files={"levels.pwn": UNCHANGED}),
    fails("output_not_created_when_over_limit",
          run("fast", "32769", "1", "--output", "levels.pwn"), r"at level 32769",
          files={"levels.pwn": ABSENT}),
    fails("output_kept_when_too_large", run("fast", "2147483647", "0", "--output", "levels.pwn"),
          r"\d+ MiB", before={"levels.pwn": OLD}, files={"levels.pwn": UNCHANGED}),
    usage("output_kept_on_bad_value", run("fast", "x", "1", "--output", "levels.pwn"),
          r"--levels 'x' ", before={"levels.pwn": OLD}, files={"levels.pwn": UNCHANGED}),
    usage("output_missing_folder", run("fast", "3", "10", "--output", "missing/levels.pwn"),
          r"cannot write 'missing/levels\.pwn': folder 'missing/' does not exist; "
          r"create it or choose another --output", files={"missing": ABSENT}),
    usage("output_is_a_folder", run("fast", "3", "10", "--output", "sub"),
          r"--output 'sub' is a folder; give a file name", before={"sub/": None}),
    usage("output_ends_in_separator", run("fast", "3", "10", "--output", "sub/"),
          r"--output 'sub/' names a folder, not a file", before={"sub/": None}),
    usage("output_under_a_file", run("fast", "3", "10", "--output", "plain.txt/levels.pwn"),
          r"cannot write 'plain\.txt/levels\.pwn'", before={"plain.txt": OLD},
          files={"plain.txt": UNCHANGED}),
    usage("output_read_only_file", run("fast", "3", "10", "--output", "levels.pwn"),
          r"cannot write 'levels\.pwn': .*make it writable or choose another --output",
          before={"levels.pwn": OLD}, read_only=["levels.pwn"],
          files={"levels.pwn": UNCHANGED}, root_writes="native"),
    usage("output_read_only_folder", run("fast", "3", "10", "--output", "ro/levels.pwn"),
          r"cannot write 'ro/levels\.pwn'", before={"ro/": None}, read_only=["ro"],
          files={"ro/levels.pwn": ABSENT}, root_writes="always"),
    # A file size limit stands in for a full disk: the write fails midway.
    usage("output_write_fails", run("fast", "3000000", "0", "--output", "levels.pwn"),
          r"cannot write 'levels\.pwn': .+; 'levels\.pwn' is unchanged$",
          before={"levels.pwn": OLD}, file_size_limit=1 << 20,
          files={"levels.pwn": UNCHANGED}),

    # --format and --name: the same entries in other forms.
    ok("format_pawn_is_the_default", run("normal", "10", "100", "--format", "pawn"),
       NORMAL_10_X100),
    ok("format_json", run("normal", "10", "100", "--format=json"), NORMAL_10_X100_JSON),
    ok("format_csv", run("slow", "4", "7", "--format", "csv"), SLOW_4_X7_CSV),
    ok("format_inc_named", run("fast", "3", "10", "--format", "inc", "--name", "Xp"),
       FAST_3_X10_INC_XP),
    ok("name_changes_only_the_name", run("fast", "21", "1", "--name", "Xp"),
       FAST_21_X1.replace(b"LevelXP", b"Xp")),
    ok("name_longest", run("slow", "4", "7", "--name", "A" * 31),
       SLOW_4_X7.replace(b"LevelXP", b"A" * 31)),
    ok("format_to_output_file", run("slow", "4", "7", "--format", "csv", "--output", "xp.csv"),
       b"", files={"xp.csv": SLOW_4_X7_CSV}),
    usage("format_unknown", run("fast", "3", "10", "--format", "xml"),
          r"--format 'xml' is not a format; give pawn, inc, json, csv or sql"),
    usage("format_capitalised", run("fast", "3", "10", "--format", "JSON"),
          r"--format 'JSON' is not a format; did you mean json\?$"),
    usage("format_missing_value", run("fast", "3", "10", "--format"),
          r"--format needs a value: pawn, inc, json, csv or sql"),
    usage("name_empty", run("fast", "3", "10", "--name="), r"--name is empty"),
    usage("name_digit_first", run("fast", "3", "10", "--name", "1xp"), r"--name '1xp' " + NOT_A_NAME),
    usage("name_injection", run("fast", "3", "10", "--name", "x[1];new y"),
          r"--name 'x\[1\];new y' " + NOT_A_NAME),
    usage("name_too_long", run("fast", "3", "10", "--name", "A" * 32),
          r"--name 'A{32}' is longer than 31 characters"),
    usage("name_keyword", run("fast", "3", "10", "--name", "sizeof"),
          r"--name 'sizeof' is a word Pawn keeps for itself"),
    usage("name_too_long_for_include_functions",
          run("fast", "3", "10", "--format", "inc", "--name", "A" * 19),
          r"--name 'A{19}' is longer than 18 characters, too long for the include's functions"),
    # Names Pawn takes that break a gamemode, each with its reason.
    usage("name_float_native", run("fast", "3", "10", "--name", "float"),
          r"--name 'float' breaks a gamemode: float is a native of the float include"),
    usage("name_compiler_constant", run("fast", "3", "10", "--format", "inc", "--name", "__optimization"),
          r"--name '__optimization' breaks a gamemode: the 3\.10\.11 compiler defines __optimization"),
    usage("name_gamemode_local", run("fast", "3", "10", "--format", "inc", "--name", "string"),
          r"--name 'string' breaks a gamemode: the stock gamemodes bare, grandlarc, lvdm use string "
          r"for their own variables: warning 219"),
    usage("name_checked_before_writing",
          run("fast", "3", "10", "--name", "bad-name", "--output", "levels.pwn"),
          r"--name 'bad-name' ", before={"levels.pwn": OLD}, files={"levels.pwn": UNCHANGED}),

    # --plot: alone it writes the picture only; with the table, both or neither.
    ok("plot_alone", run("fast", "3", "10", "--plot", "curve.svg"), b"",
       files={"curve.svg": FAST_3_X10_SVG}),
    ok("plot_with_output", run("fast", "3", "10", "--output", "xp.pwn", "--plot", "curve.svg"), b"",
       before={"curve.svg": OLD}, files={"xp.pwn": FAST_3_X10, "curve.svg": FAST_3_X10_SVG}),
    ok("plot_with_format_to_stdout",
       run("fast", "3", "10", "--format", "inc", "--name", "Xp", "--plot", "curve.svg"),
       FAST_3_X10_INC_XP, files={"curve.svg": FAST_3_X10_SVG}),
    ok("plot_of_the_largest_table", run("fast", "16367998", "0", "--plot", "curve.svg"), b"",
       files={"curve.svg": re.compile(rb"^<\?xml .{1000,200000}</svg>\n\Z", re.S)},
       stderr=ALL_ZERO),
    fails("plot_and_output_kept_when_over_limit",
          run("fast", "32769", "1", "--output", "xp.pwn", "--plot", "curve.svg"),
          r"at level 32769", before={"xp.pwn": OLD, "curve.svg": OLD},
          files={"xp.pwn": UNCHANGED, "curve.svg": UNCHANGED}),
    usage("plot_missing_folder_keeps_output",
          run("fast", "3", "10", "--output", "xp.pwn", "--plot", "missing/curve.svg"),
          r"cannot write 'missing/curve\.svg': folder 'missing/' does not exist; "
          r"create it or choose another --plot",
          before={"xp.pwn": OLD}, files={"xp.pwn": UNCHANGED}),
    usage("output_missing_folder_keeps_plot",
          run("fast", "3", "10", "--output", "missing/xp.pwn", "--plot", "curve.svg"),
          r"folder 'missing/' does not exist", before={"curve.svg": OLD},
          files={"curve.svg": UNCHANGED}),
    usage("plot_is_a_folder", run("fast", "3", "10", "--plot", "sub.svg"),
          r"--plot 'sub\.svg' is a folder; give a file name", before={"sub.svg/": None}),
    usage("plot_empty", run("fast", "3", "10", "--plot="), r"--plot is empty; give a file name"),
    usage("plot_and_output_same_file",
          run("fast", "3", "10", "--output", "same.svg", "--plot", "same.svg"),
          r"--output and --plot name the same file 'same\.svg'; give two names"),
    # The same file by other names: compared as files, not as typed.
    usage("plot_and_output_same_new_file_other_names",
          run("fast", "3", "10", "--plot", "./p.svg", "-o", "p.svg"),
          r"--output 'p\.svg' and --plot '\./p\.svg' are the same file; give two names"),
    usage("plot_and_output_same_file_through_folder",
          run("fast", "3", "10", "--output", "sub/../p.svg", "--plot", "p.svg"),
          r"--output 'sub/\.\./p\.svg' and --plot 'p\.svg' are the same file",
          before={"sub/": None, "p.svg": OLD}, files={"p.svg": UNCHANGED}),
    usage("plot_stdout_fails_writes_no_plot",
          run("fast", "3", "10", "--format", "json", "--plot", "curve.svg"),
          r"cannot write the table to standard output", stdout_path="/dev/full",
          files={"curve.svg": ABSENT}),
]

def curve(speed, levels, multiplier, *shape, name="LevelXP"):
    """The reference Pawn array for a curve: `shape` as exptable takes it."""
    def text():
        values = shaped_rows(speed, levels, multiplier, shape)
        assert reference.first_over(values) is None, "a passing table"
        return reference.pawn(values, name)
    return text


def shaped_rows(speed, levels, multiplier, shape):
    opts = dict(zip(shape[::2], shape[1::2]))
    return reference.rows(speed, levels, multiplier, opts.get("--curve", "quadratic"),
                          opts.get("--exponent"), opts.get("--growth"),
                          int(opts.get("--round", 0)))


def curve_over(name, speed, levels, multiplier, *shape):
    """A curve table that fails: the message names the reference's first
    row over the limit, and its advice must hold."""
    level, value = reference.first_over(shaped_rows(speed, levels, multiplier, shape))
    where = (rf"at level {level}, the closing entry \(value {value}\): .* within the limit too"
             if level == levels
             else rf"at level {level} \(value {value}\)")
    return over(name, run(speed, str(levels), str(multiplier), *shape), where + "; lower ")


POWER = ("--curve", "power", "--exponent")
EXPONENTIAL = ("--curve", "exponential", "--growth")

# Curves, rounding and --target. The expected tables come from exact integer
# and fraction arithmetic, so these also show that every build (native, both
# Windows builds) writes the same bytes.
CURVE_CASES = [
    ok("curve_quadratic_is_the_default", run("normal", "10", "100", "--curve", "quadratic"),
       NORMAL_10_X100),
    ok("curve_linear", run("fast", "45", "3", "--curve", "linear"), curve("fast", 45, 3, "--curve", "linear")),
    ok("power_2_is_quadratic", run("slow", "30", "7", *POWER, "2.0"), table(5, 30, 7)),
    ok("power_1_is_linear", run("normal", "25", "9", *POWER, "1"),
       curve("normal", 25, 9, "--curve", "linear")),
    ok("power_2_5", run("slow", "60", "7", *POWER, "2.5"), curve("slow", 60, 7, *POWER, "2.5")),
    ok("power_1_1_many_levels", run("fast", "5000", "3", *POWER, "1.1"),
       curve("fast", 5000, 3, *POWER, "1.1")),
    ok("power_4_largest_exponent", run("fast", "181", "1", *POWER, "4.0"),
       curve("fast", 181, 1, *POWER, "4.0")),
    # Two decimals: the exponent that fits a designer's ends, and a growth.
    ok("power_two_decimals", run("fast", "300", "3", *POWER, "2.35"),
       curve("fast", 300, 3, *POWER, "2.35")),
    ok("power_two_decimals_json", run("fast", "3", "10", *POWER, "2.35", "--format", "json"),
       b'{"speed":"fast","levels":3,"multiplier":10,"curve":"power","exponent":2.35,'
       b'"limit":1073741824,"xp":[0,10,51,1073741824]}\n'),
    ok("exponential_two_decimals", run("slow", "100", "2", *EXPONENTIAL, "10.25"),
       curve("slow", 100, 2, *EXPONENTIAL, "10.25")),
    ok("power_3_7_rounded", run("normal", "70", "11", *POWER, "3.7", "--round", "2"),
       curve("normal", 70, 11, *POWER, "3.7", "--round", "2")),
    # 50 % growth: exact halves, which go up.
    ok("exponential_exact_halves", run("fast", "40", "1", *EXPONENTIAL, "50"),
       curve("fast", 40, 1, *EXPONENTIAL, "50")),
    ok("exponential_exact_halves_odd", run("normal", "30", "7", *EXPONENTIAL, "50.0"),
       curve("normal", 30, 7, *EXPONENTIAL, "50.0")),
    # Level 110 needs 94847188.49997 (a hair below a half), level 115 of the
    # second 280793681.50027 (a hair above): a floating-point answer alone
    # is not to be trusted this close.
    ok("exponential_a_hair_below_a_half", run("fast", "120", "28", *EXPONENTIAL, "12.5"),
       curve("fast", 120, 28, *EXPONENTIAL, "12.5")),
    ok("exponential_a_hair_above_a_half", run("fast", "117", "46", *EXPONENTIAL, "12.5"),
       curve("fast", 117, 46, *EXPONENTIAL, "12.5")),
    ok("exponential_one_percent_longest", run("fast", "1600", "1", *EXPONENTIAL, "1.0"),
       curve("fast", 1600, 1, *EXPONENTIAL, "1.0")),
    ok("exponential_hundred_percent", run("slow", "25", "6", *EXPONENTIAL, "100"),
       curve("slow", 25, 6, *EXPONENTIAL, "100")),
    ok("exponential_multiplier_0", run("slow", "100000", "0", *EXPONENTIAL, "33.3"),
       curve("slow", 100000, 0, *EXPONENTIAL, "33.3"), stderr=ALL_ZERO),
    # 14700, 19200 and 24300 round to 10000, 20000 and 20000, each no more than
    # the level before: each becomes the next one-digit number instead.
    ok("round_quadratic", run("normal", "10", "100", "--round", "1"),
       b"new LevelXP[11] = {\n0,300,1000,3000,5000,8000,10000,20000,30000,40000,1073741824}"),
    ok("round_9_changes_nothing", run("fast", "21", "1", "--round", "9"), FAST_21_X1),
    ok("round_linear_3", run("slow", "300", "2345", "--curve", "linear", "--round", "3"),
       curve("slow", 300, 2345, "--curve", "linear", "--round", "3")),
    ok("curve_json", run("fast", "8", "10", *POWER, "2.5", "--round", "2", "--format", "json"),
       b'{"speed":"fast","levels":8,"multiplier":10,"curve":"power","exponent":2.5,"round":2,'
       b'"limit":1073741824,"xp":[0,10,57,160,320,560,880,1300,1073741824]}\n'),
    ok("curve_json_exponential", run("slow", "3", "1", *EXPONENTIAL, "10.5", "--format", "json"),
       b'{"speed":"slow","levels":3,"multiplier":1,"curve":"exponential","growth":10.5,'
       b'"limit":1073741824,"xp":[0,5,11,1073741824]}\n'),
    ok("curve_json_quadratic_names_its_curve", run("fast", "2", "1", "--format", "json"),
       b'{"speed":"fast","levels":2,"multiplier":1,"curve":"quadratic","limit":1073741824,'
       b'"xp":[0,1,1073741824]}\n'),
    ok("curve_include_first_line",
       run("slow", "4", "7", *EXPONENTIAL, "10", "--round", "1", "--format", "inc", "--name", "Xp"),
       re.compile(rb"^// Xp: experience per level, speed slow, curve exponential 10\.0%, round 1, "
                  rb"levels 4, multiplier 7; made by exptable ")),
    ok("curve_plot_title", run("fast", "3", "10", *POWER, "1.5", "--plot", "curve.svg"), b"",
       files={"curve.svg": re.compile(rb"<title>Experience per level: Fast Exp, 3 levels, "
                                      rb"multiplier 10, power 1\.5</title>.*"
                                      rb'data-xp="0,0 1,10 2,28"', re.S)}),

    # The closing row is what level N would need: it must pass too, and the
    # message says it is the closing entry.
    curve_over("over_limit_at_closing_entry", "slow", 47, 100000),
    curve_over("over_limit_power", "normal", 2000, 5, *POWER, "2.5"),
    curve_over("over_limit_exponential", "fast", 200, 1000, *EXPONENTIAL, "10"),
    curve_over("over_limit_rounding_pushes_over", "fast", 32768, 1, "--round", "2"),
    curve_over("over_limit_exponential_first_row", "slow", 5, 2147483647, *EXPONENTIAL, "1.0"),

    # --target: the largest multiplier whose last level needs at most T.
    dict(name="target_chooses_multiplier",
         args=["--speed", "normal", "--levels", "100", "--target", "5000000", "--round", "3"],
         status=0, stdout=curve("normal", 100, 170, "--round", "3"),
         stderr=r"^exptable: multiplier 170$"),
    dict(name="target_power_to_file",
         args=["--speed", "fast", "--levels", "50", "--target", "100000000", *POWER, "3.5",
               "-o", "xp.pwn"],
         status=0, stdout=b"", stderr=r"^exptable: multiplier 121$",
         files={"xp.pwn": curve("fast", 50, 121, *POWER, "3.5")}),
    dict(name="target_exactly_reached", args=["--speed", "fast", "--levels", "11", "--target", "400"],
         status=0, stdout=curve("fast", 11, 4), stderr=r"^exptable: multiplier 4$"),
    fails("target_too_few_levels", ["--speed", "fast", "--levels", "1", "--target", "100"],
          r"--target needs --levels 2 or more"),
    fails("target_below_first_multiplier",
          ["--speed", "slow", "--levels", "100", "--target", "1000", "--output", "xp.pwn"],
          r"no multiplier meets --target 1000: even --multiplier 1 makes level 99 need 49005 "
          r"points; raise --target to at least 49005", files={"xp.pwn": ABSENT}),
    fails("target_too_many_levels", ["--speed", "fast", "--levels", "40000", "--target", "1000"],
          r"even --multiplier 1 breaks the limit of 1073741824 with 40000 levels; "
          r"lower --levels to at most 32768"),
    usage("target_and_multiplier", run("fast", "10", "1", "--target", "100"),
          r"--multiplier and --target both given; give one"),
    usage("target_zero", ["--speed", "fast", "--levels", "10", "--target", "0"],
          r"--target '0' is too small; give a whole number from 1 to 1073741824"),
    usage("target_above_limit", ["--speed", "fast", "--levels", "10", "--target", "1073741825"],
          r"--target '1073741825' is too large"),

    # Bad or misplaced curve values: one line, status 2, nothing written.
    usage("curve_unknown", run("fast", "3", "1", "--curve", "cubic"),
          r"--curve 'cubic' is not a curve; give quadratic, linear, power, exponential or formula"),
    usage("power_without_exponent", run("fast", "3", "1", "--curve", "power"),
          r"--curve power needs --exponent P"),
    usage("exponential_without_growth", run("fast", "3", "1", "--curve", "exponential"),
          r"--curve exponential needs --growth G"),
    usage("exponent_without_power", run("fast", "3", "1", "--exponent", "2"),
          r"--exponent applies only to --curve power"),
    usage("growth_with_power", run("fast", "3", "1", *POWER, "2", "--growth", "5"),
          r"--growth applies only to --curve exponential"),
    usage("exponent_below_range", run("fast", "3", "1", *POWER, "0.9"),
          r"--exponent '0\.9' is too small; give a number from 1\.0 to 4\.0 with at most two digits"),
    usage("exponent_above_range", run("fast", "3", "1", *POWER, "4.1"), r"--exponent '4\.1' is too large"),
    usage("exponent_three_decimals", run("fast", "3", "1", *POWER, "2.555"),
          r"--exponent '2\.555' is not such a number"),
    usage("exponent_just_above_range", run("fast", "3", "1", *POWER, "4.01"),
          r"--exponent '4\.01' is too large"),
    usage("exponent_comma", run("fast", "3", "1", *POWER, "2,5"), r"--exponent '2,5' is not such a number"),
    usage("exponent_bare_point", run("fast", "3", "1", *POWER, "2."), r"--exponent '2\.' is not such"),
    usage("growth_above_range", run("fast", "3", "1", *EXPONENTIAL, "100.1"),
          r"--growth '100\.1' is too large; give a number from 1\.0 to 100\.0"),
    usage("growth_negative", run("fast", "3", "1", *EXPONENTIAL, "-5"),
          r"--growth '-5' must not be negative; give a number from 1\.0 to 100\.0"),
    usage("exponent_negative_decimal", run("fast", "3", "1", *POWER, "-2.5"),
          r"--exponent '-2\.5' must not be negative; give a number from 1\.0 to 4\.0"),
    usage("round_zero", run("fast", "3", "1", "--round", "0"), r"--round '0' is too small; give a whole number from 1 to 9"),
    usage("round_ten", run("fast", "3", "1", "--round", "10"), r"--round '10' is too large"),
    usage("curve_value_kept_file", run("fast", "3", "1", *POWER, "9", "--output", "xp.pwn"),
          r"--exponent '9' is too large", before={"xp.pwn": OLD}, files={"xp.pwn": UNCHANGED}),

    # Usual conventions: -o, "-" for standard output, --plot writes SVG only.
    ok("short_output_option", run("fast", "3", "10", "-o", "xp.pwn"), b"", files={"xp.pwn": FAST_3_X10}),
    ok("output_dash_is_stdout", run("fast", "3", "10", "--output", "-"), FAST_3_X10),
    ok("output_dash_with_plot", run("fast", "3", "10", "-o", "-", "--plot", "c.SVG"), FAST_3_X10,
       files={"c.SVG": FAST_3_X10_SVG}),
    usage("plot_not_svg", run("fast", "3", "10", "--plot", "curve.png"),
          r"--plot 'curve\.png' does not end in \.svg"),
    usage("plot_svg_folder_name", run("fast", "3", "10", "--plot", "svg"), r"--plot 'svg' does not end in \.svg"),
    usage("output_twice_short_and_long", run("fast", "3", "10", "-o", "a.pwn", "--output", "b.pwn"),
          r"--output is given twice"),
]


# --semicolon: the window's array ends in "}"; scripts with #pragma semicolon 1
# want "};". Off by default, a no-op for the include, refused for the others.
SEMICOLON_CASES = [
    ok("semicolon_ends_the_array", run("fast", "3", "10", "--semicolon"), FAST_3_X10 + b";"),
    ok("semicolon_named_to_file", run("fast", "21", "1", "--name", "Xp", "--semicolon", "-o", "x.pwn"),
       b"", files={"x.pwn": FAST_21_X1.replace(b"LevelXP", b"Xp") + b";"}),
    ok("semicolon_include_unchanged",
       run("fast", "3", "10", "--format", "inc", "--name", "Xp", "--semicolon"), FAST_3_X10_INC_XP),
    # Asks for the table: with --plot both are written.
    ok("semicolon_with_plot", run("fast", "3", "10", "--semicolon", "--plot", "c.svg"),
       FAST_3_X10 + b";", files={"c.svg": FAST_3_X10_SVG}),
    usage("semicolon_refused_for_csv", run("fast", "3", "10", "--format", "csv", "--semicolon"),
          r"--semicolon is only for the Pawn array \(--format pawn; the include always has it, and "
          r"a design saved with --format json keeps it\), not --format csv$"),
    # A design saved as JSON keeps it, to make the same array again.
    ok("semicolon_kept_in_a_design", run("fast", "3", "10", "--format", "json", "--semicolon"),
       FAST_3_X10_DESIGN.replace(b',"limit"', b',"semicolon":true,"limit"')),
]

# Tables written with a word on standard error: nothing to look up in them.
EMPTY_CASES = [
    ok("warn_one_level", run("slow", "1", "7"), b"new LevelXP[2] = {\n0,1073741824}",
       stderr=r"^exptable: --levels 1 gives a table of level 0 alone, which always needs 0 points; "
              r"probably not what was meant$"),
    ok("warn_multiplier_0_to_file", run("normal", "5", "0", "-o", "z.pwn"), b"",
       files={"z.pwn": b"new LevelXP[6] = {\n0,0,0,0,0,1073741824}"}, stderr=ALL_ZERO),
    ok("warn_no_levels_json", run("fast", "0", "0", "--format", "json"),
       b'{"speed":"fast","levels":0,"multiplier":0,"curve":"quadratic","limit":1073741824,'
       b'"xp":[1073741824]}\n', stderr=NO_LEVELS),
    # No level: the closing row alone, so the text reads back as this table.
    ok("warn_no_levels_csv_closing_row", run("fast", "0", "5", "--format", "csv"),
       b"level,xp\r\n0,1073741824\r\n", stderr=NO_LEVELS),
    ok("warn_multiplier_0_plot_alone", run("fast", "4", "0", "--plot", "c.svg"), b"",
       files={"c.svg": re.compile(rb'data-xp="0,0 1,0 2,0 3,0"')}, stderr=ALL_ZERO),
    # A refused table says why, and nothing more.
    usage("no_warning_when_refused", run("fast", "0", "5", "--name", "new"),
          r"^exptable: --name 'new' is a word Pawn keeps for itself"),
]


def json_zeros(levels):
    head = (b'{"speed":"fast","levels":%d,"multiplier":0,"curve":"quadratic",'
            b'"limit":1073741824,"xp":[' % levels)
    return lambda: head + b"0," * levels + b"1073741824]}\n"


# The 32 MiB budget holds for each form's own text, and the advice is the
# most levels that fit in that form.
BUDGET_CASES = [
    over("csv_too_large", run("fast", "4000000", "0", "--format", "csv"),
         r"^exptable: the table for 4000000 levels would take 42888900 bytes as CSV, more than "
         r"the 33554432 bytes \(32 MiB\) this program builds; lower --levels to at most 3151412$"),
    over("json_too_large", run("fast", "17000000", "0", "--format", "json"),
         r"the table for 17000000 levels would take \d+ bytes as JSON, more than the 33554432 "
         r"bytes \(32 MiB\) this program builds; lower --levels to at most \d+$"),
    over("include_too_large", run("fast", "16367998", "0", "--format", "inc"),
         r"would take \d+ bytes as an include, more than .*; lower --levels to at most \d+$"),
    over("pawn_long_name_too_large", run("fast", "16367998", "0", "--name", "A" * 31),
         r"the table for 16367998 levels would take 33554456 bytes, more than the 33554432 bytes "
         r"\(32 MiB\) this program builds; lower --levels to at most 16367986$"),
    # No line feeds: JSON holds more levels than the window's array.
    ok("json_fits_more_than_pawn", run("fast", "16500000", "0", "--format", "json"),
       json_zeros(16500000), stderr=ALL_ZERO),
]


# Linux only: file modes, links and devices.
NATIVE_CASES = [
    ok("output_mode_follows_umask", run("fast", "3", "10", "--output", "levels.pwn"), b"",
       files={"levels.pwn": FAST_3_X10}, umask=0o027, modes={"levels.pwn": 0o640}),
    ok("output_keeps_mode_of_replaced_file", run("fast", "3", "10", "--output", "levels.pwn"), b"",
       before={"levels.pwn": OLD}, chmod={"levels.pwn": 0o604},
       files={"levels.pwn": FAST_3_X10}, modes={"levels.pwn": 0o604}),
    ok("output_through_symlink", run("fast", "3", "10", "--output", "link.pwn"), b"",
       before={"real.pwn": OLD}, symlinks={"link.pwn": "real.pwn"},
       files={"real.pwn": FAST_3_X10, "link.pwn": FAST_3_X10}),
    # Pipes and devices are written to directly: no temporary file beside them.
    ok("output_to_dev_null", run("fast", "3", "10", "--output", "/dev/null"), b""),
    ok("output_to_dev_null_with_plot", run("fast", "3", "10", "-o", "/dev/null", "--plot", "c.svg"),
       b"", files={"c.svg": FAST_3_X10_SVG}),
    usage("output_to_full_device", run("fast", "3", "10", "--output", "/dev/full"),
          r"^exptable: cannot write '/dev/full': No space left on device$"),
    ok("output_to_pipe", run("fast", "3", "10", "--output", "pipe.pwn"), b"",
       fifos={"pipe.pwn": FAST_3_X10}),
    ok("plot_to_pipe", run("fast", "3", "10", "--plot", "pipe.svg"), b"",
       fifos={"pipe.svg": FAST_3_X10_SVG}),
    # Nobody reads: refused at once instead of waiting for ever.
    usage("output_to_pipe_nobody_reads", run("fast", "3", "10", "--output", "pipe.pwn"),
          r"cannot write 'pipe\.pwn': no program is reading from the pipe; start the reader "
          r"first or choose another --output$", fifos={"pipe.pwn": None}),
    usage("output_socket_refused", run("fast", "3", "10", "--output", "s.pwn"),
          r"--output 's\.pwn' is not a file, a pipe or a character device", sockets=["s.pwn"]),
    # The same file through a link, or by two names for one file.
    usage("plot_and_output_same_file_through_symlink",
          run("fast", "3", "10", "--output", "link.svg", "--plot", "real.svg"),
          r"--output 'link\.svg' and --plot 'real\.svg' are the same file",
          before={"real.svg": OLD}, symlinks={"link.svg": "real.svg"}, files={"real.svg": UNCHANGED}),
    usage("plot_and_output_same_file_hard_link",
          run("fast", "3", "10", "--output", "a.svg", "--plot", "b.svg"),
          r"--output 'a\.svg' and --plot 'b\.svg' are the same file",
          before={"a.svg": OLD}, hardlinks={"b.svg": "a.svg"}, files={"a.svg": UNCHANGED}),
    # Several outputs are replaced all or none: the one already in place is
    # put back when a later one fails (here a device that is full).
    usage("plot_fails_output_put_back", run("fast", "3", "10", "-o", "o.pwn", "--plot", "full.svg"),
          r"^exptable: cannot write 'full\.svg': No space left on device; 'o\.pwn', already "
          r"replaced, was put back as it was$",
          before={"o.pwn": OLD}, symlinks={"full.svg": "/dev/full"}, files={"o.pwn": UNCHANGED}),
    usage("plot_fails_new_output_removed", run("fast", "3", "10", "-o", "o.pwn", "--plot", "full.svg"),
          r"^exptable: cannot write 'full\.svg': No space left on device; 'o\.pwn', already "
          r"written, was removed again$", symlinks={"full.svg": "/dev/full"}),
    usage("output_fails_plot_put_back", run("fast", "3", "10", "-o", "full.pwn", "--plot", "p.svg"),
          r"^exptable: cannot write 'full\.pwn': No space left on device; 'p\.svg', already "
          r"replaced, was put back as it was$",
          before={"p.svg": OLD}, symlinks={"full.pwn": "/dev/full"}, files={"p.svg": UNCHANGED}),
    # A link to a file not there yet: written through, as any program
    # writing to the link would; the link stays a link.
    ok("output_through_dangling_symlink", run("fast", "3", "10", "--output", "link.pwn"), b"",
       before={"sub/": None}, symlinks={"link.pwn": "sub/real.pwn"},
       files={"sub/real.pwn": FAST_3_X10, "link.pwn": FAST_3_X10}),
    usage("plot_and_output_same_file_through_dangling_symlink",
          run("fast", "3", "10", "--output", "link.svg", "--plot", "real.svg"),
          r"--output 'link\.svg' and --plot 'real\.svg' are the same file",
          symlinks={"link.svg": "real.svg"}),
    usage("output_dangling_symlink_into_missing_folder", run("fast", "3", "10", "-o", "link.pwn"),
          r"^exptable: cannot write 'link\.pwn': folder 'gone/' does not exist",
          symlinks={"link.pwn": "gone/real.pwn"}),
    # A pipe nobody writes to is refused at once, as one nobody reads is.
    usage("from_pipe_nobody_writes", ["--from", "in.pwn"],
          r"^exptable: --from: cannot read 'in\.pwn': no program is writing to the pipe; start "
          r"the writer first or give a file$", fifos={"in.pwn": None}),
    usage("compare_pipe_nobody_writes", run("fast", "3", "1", "--plot", "p.svg", "--compare", "in.pwn"),
          r"^exptable: --compare: cannot read 'in\.pwn': no program is writing to the pipe",
          fifos={"in.pwn": None}),
    # Names with control characters reach the terminal escaped.
    usage("path_with_escape_sequence", run("fast", "3", "10", "-o", "x\x1b[2J/t.pwn"),
          r"^exptable: cannot write 'x\\x1b\[2J/t\.pwn': folder 'x\\x1b\[2J/' does not exist"),
    usage("path_with_newline", ["--from", "a\nb.pwn"], r"^exptable: --from: cannot read 'a\\x0ab\.pwn'"),
    usage("same_file_with_newline", run("fast", "3", "10", "-o", "a\nb.svg", "--plot", "a\nb.svg"),
          r"same file 'a\\x0ab\.svg'"),
    # Ended by a signal while the table goes out: no temporary file stays.
    dict(name="sigterm_leaves_no_temporary", status=-signal.SIGTERM, stdout=re.compile(b""),
         args=run("fast", "32768", "1", "--format", "pawn", "--plot", "p.svg"), signal=signal.SIGTERM),
    dict(name="sigint_leaves_no_temporary", status=-signal.SIGINT, stdout=re.compile(b""),
         args=run("fast", "32768", "1", "--format", "pawn", "--plot", "p.svg"), signal=signal.SIGINT),
    # Letter case makes two files here.
    ok("plot_and_output_differ_in_case", run("fast", "3", "10", "-o", "C.svg", "--plot", "c.svg"),
       b"", files={"C.svg": FAST_3_X10, "c.svg": FAST_3_X10_SVG}),
]

# Windows only: its devices and its names.
WINDOWS_CASES = [
    ok("output_to_nul", run("fast", "3", "10", "--output", "NUL"), b""),
    ok("output_to_nul_with_plot", run("fast", "3", "10", "-o", "nul", "--plot", "c.svg"), b"",
       files={"c.svg": FAST_3_X10_SVG}),
    usage("plot_and_output_same_file_in_other_case",
          run("fast", "3", "10", "-o", "C.svg", "--plot", "c.SVG"),
          r"--output 'C\.svg' and --plot 'c\.SVG' are the same file; give two names"),
    usage("plot_and_output_same_file_backslash",
          run("fast", "3", "10", "-o", "sub\\..\\p.svg", "--plot", "P.svg"),
          r"are the same file", before={"sub/": None, "p.svg": OLD}, files={"p.svg": UNCHANGED}),
]


def formula(name, levels, multiplier=1, speed="fast"):
    """A formula table, entry for entry from the hand-written reference."""
    mf = multiplier * reference.FACTOR[speed]
    text, _ = formula_reference.FORMULAS[name]
    args = run(speed, str(levels), str(multiplier), "--curve", "formula", "--formula", text)
    return args, lambda: reference.pawn([0] + formula_reference.rows(name, levels, mf) + [0])


def formula_case(case_name, name, levels, multiplier=1, speed="fast"):
    args, expected = formula(name, levels, multiplier, speed)
    return ok(case_name, args, expected)


def with_formula(text, levels="10", multiplier="1", *extra):
    return run("fast", levels, multiplier, "--curve", "formula", "--formula", text, *extra)


# Formulas: exact tables from designers' formulas and published ones, against
# a reference that writes each formula out by hand in Python's integers and
# fractions; refusals name the level and the values; a hostile formula meets
# a limit at once.
FORMULA_CASES = [
    # The published MMO table: level 99's 13,034,431 is our level 98.
    formula_case("formula_published_table", "published", 99),
    formula_case("formula_published_x7_slow", "published", 100, 7, "slow"),
    formula_case("formula_piecewise_cubic", "piecewise_cubic", 200, 3, "normal"),
    formula_case("formula_clamped_polynomial", "clamped_polynomial", 150, 2),
    # An exact half at every even level, and halves times an odd multiplier.
    formula_case("formula_exact_halves", "halves", 300, 1),
    formula_case("formula_exact_halves_x3", "halves", 300, 1, "normal"),
    formula_case("formula_fractional_power", "power_2_5", 2000, 1),
    formula_case("formula_cube_root_perfect_cubes", "cube_root", 1000, 1),
    # The formula curve with the power curve's own exponent: the same table.
    ok("formula_equals_the_power_curve", with_formula("level^2.5", "500", "7"),
       curve("fast", 500, 7, *POWER, "2.5")),
    ok("formula_json_keeps_the_text",
       with_formula("level ^ 2", "3", "10", "--format", "json"),
       b'{"speed":"fast","levels":3,"multiplier":10,"curve":"formula","formula":"level ^ 2",'
       b'"limit":1073741824,"xp":[0,10,40,1073741824]}\n'),
    ok("formula_include_names_it",
       with_formula("level^2", "3", "10", "--format", "inc", "--name", "Xp"),
       re.compile(rb"^// Xp: experience per level, speed fast, curve formula level\^2, levels 3, "
                  rb"multiplier 10;")),
    ok("formula_plot_title_names_it", with_formula("level^2", "3", "10", "--plot", "p.svg"), b"",
       files={"p.svg": re.compile(rb"formula level\^2</text>")}),
    usage("formula_expected_bracket", with_formula("(level^2"),
          r"^exptable: --formula: column 9: expected '\)'$"),
    usage("formula_unknown_name", with_formula("lvl^2"),
          r"^exptable: --formula: column 1: unknown name 'lvl'; the names are level, floor, "),
    usage("formula_without_curve", run("fast", "10", "1", "--formula", "level"),
          r"--formula applies only to --curve formula"),
    usage("formula_curve_without_formula", run("fast", "10", "1", "--curve", "formula"),
          r"--curve formula needs --formula"),
    usage("formula_too_long", with_formula("level" + "+1" * 3000), r"^exptable: --formula: "),
    usage("formula_too_deep", with_formula("(" * 500 + "level" + ")" * 500), r"^exptable: --formula: "),
    fails("formula_negative_row", with_formula("level - 3"),
          r"^exptable: the formula makes level 1 need -2 points, below 0"),
    # A formula may begin with '-': the value, not a missing one.
    fails("formula_starting_with_minus", with_formula("-(10^4900)*level"),
          r"^exptable: the formula makes level 1 need -10{4900} points, below 0"),
    fails("earn_starting_with_minus", run("fast", "10", "10", "--earn", "-(1+level)"),
          r"^exptable: --earn: at level 0 a player earns -1 XP an hour"),
    # The column of the character that is wrong, counted in characters.
    usage("formula_foreign_letter_in_a_name", with_formula("l\u00e9vel"),
          r"^exptable: --formula: column 2: '\u00e9' cannot be in a formula"),
    fails("formula_row_not_above", with_formula("10 - abs(level - 4)"),
          r"^exptable: the formula makes level 5 need 9 points, no more than level 4's 10: "
          r"a player would skip a level$"),
    fails("formula_division_by_zero", with_formula("level^2 + 1/(level - 3)"),
          r"^exptable: --formula: no value at level 3: division by zero$"),
    fails("formula_not_decidable", with_formula("floor(2^0.5 * 2^0.5) * level"),
          r"^exptable: --formula: cannot be decided exactly at level 1"),
    fails("formula_huge_number", with_formula("9^9^9"), r"^exptable: --formula: .*digits"),
    fails("formula_huge_power_of_level", with_formula("level^4000000"), r"^exptable: --formula: .*digits"),
    fails("formula_billion_terms", with_formula("sum(k, 1, 1000000000, k) + level"),
          r"^exptable: --formula: .*too much work"),
    over("formula_over_the_limit", with_formula("level^3", "100", "3000"),
         r"at level 72 \(value 1119744000\); lower "),
]


def ends(levels, first, last, *shape):
    return ["--levels", str(levels), "--first", str(first), "--last", str(last), *shape]


def ends_table(levels, first, last, f):
    return lambda: reference.pawn(reference.between(levels, first, last, f))


def hours_csv(values, earn):
    """exptable's CSV with --earn: values are rows 0..levels (closing included)."""
    each, total = reference.hours(values, earn)
    lines = ["level,xp,hours,total_hours"] + [
        f"{i},{values[i]},{reference.hundredths(each[i])},{reference.hundredths(total[i])}"
        for i in range(len(values) - 1)]
    return ("\r\n".join(lines) + "\r\n").encode()


# A gamemode's own table, with comments, a trailing comma and no closing entry.
GAMEMODE = (b"// levels of my server\n#include <a_samp>\n\n"
            b"static const gLevelXP[6] = {\n\t0, 100, /* first */ 250,\n\t450, 700, 1000, // top\n};\n\n"
            b"new gOther[] = {1, 2, 3};\n")
GAMEMODE_ROWS = [0, 100, 250, 450, 700, 1000]

# Designing by intent: the ends chosen, the hours of play, a table brought in.
DESIGN_CASES = [
    ok("ends_quadratic", ends(100, 100, 2000000),
       ends_table(100, 100, 2000000, lambda i: Fraction(i * i))),
    ok("ends_exponential", ends(40, 50, 1000000, "--curve", "exponential", "--growth", "10"),
       ends_table(40, 50, 1000000, lambda i: Fraction(11, 10) ** i)),
    ok("ends_formula", ends(30, 10, 50000, "--curve", "formula", "--formula", "level^3 + 7*level"),
       ends_table(30, 10, 50000, lambda i: Fraction(i ** 3 + 7 * i))),
    ok("ends_json", ends(4, 5, 500, "--format", "json"),
       b'{"first":5,"levels":4,"last":500,"curve":"quadratic","limit":1073741824,'
       b'"xp":[0,5,191,500,1073741824]}\n'),
    fails("ends_too_close", ends(10, 5, 8, "--curve", "linear"),
          r"^exptable: the table makes level 2 need 5 points, no more than level 1's 5: a player "
          r"would skip a level; raise --last to at least 13 or lower --levels$"),
    fails("ends_closing_over_the_limit", ends(10, 1, 1073741824),
          r"at level 10, the closing entry .*; lower --last$"),
    # Rounding lifts the last level itself over the limit: level 2 of 3 is no
    # closing entry.
    fails("ends_last_level_rounded_over_the_limit",
          ends(3, 1, 1073741824, "--curve", "linear", "--round", "7"),
          r"^exptable: the table breaks the limit of 1073741824 at level 2 \(value 1073742000\); "
          r"lower --last$"),
    # A flat shape is no fault of the formula's arithmetic: it does not rise.
    fails("ends_flat_formula", ends(10, 10, 100, "--curve", "formula", "--formula", "7"),
          r"^exptable: the formula has the same value at level 1 and at level 9: the curve does "
          r"not rise between --first and --last; give a formula that rises from level 1 to level "
          r"9$"),
    usage("ends_first_alone", ["--levels", "10", "--first", "5"], r"--first needs --last B"),
    usage("ends_with_a_multiplier", ends(10, 5, 500) + ["--multiplier", "3"],
          r"--first and --last take the place of --speed, --multiplier and --target"),
    usage("ends_last_not_above_first", ends(10, 500, 500), r"--last 500 must be above --first 500"),
    usage("ends_too_few_levels", ends(2, 5, 500), r"need --levels 3 or more"),
    ok("earn_whole_number", run("fast", "30", "40", "--earn", "3000", "--format", "csv"),
       hours_csv(reference.rows("fast", 30, 40), lambda level: Fraction(3000))),
    # 1/8 hour is 0.125 h: halves of hundredths go up.
    ok("earn_formula", run("slow", "50", "3", "--earn", "1000 + 40*level", "--format", "csv"),
       hours_csv(reference.rows("slow", 50, 3), lambda level: Fraction(1000 + 40 * level))),
    ok("earn_json", run("fast", "3", "10", "--earn", "40", "--format", "json"),
       b'{"speed":"fast","levels":3,"multiplier":10,"curve":"quadratic","limit":1073741824,'
       b'"xp":[0,10,40,1073741824],"earn":"40","hours":[0.00,0.25,0.75],'
       b'"total_hours":[0.00,0.25,1.00]}\n'),
    fails("earn_not_above_zero", run("fast", "10", "10", "--earn", "5 - level"),
          r"^exptable: --earn: at level 5 "),
    usage("earn_unreadable", run("fast", "10", "10", "--earn", "3000 +"), r"^exptable: --earn: column 7: "),
    ok("from_gamemode_array", ["--from", "gm.pwn", "--array", "gLevelXP"],
       reference.pawn(GAMEMODE_ROWS + [0], "gLevelXP"), before={"gm.pwn": GAMEMODE}),
    ok("from_json_says_imported", ["--from", "gm.pwn", "--array", "gLevelXP", "--format", "json"],
       b'{"levels":6,"curve":"imported","limit":1073741824,'
       b'"xp":[0,100,250,450,700,1000,1073741824]}\n', before={"gm.pwn": GAMEMODE}),
    ok("from_standard_input_renamed", ["--from", "-", "--name", "Xp"],
       reference.pawn(GAMEMODE_ROWS + [0], "Xp"),
       stdin=b"new LevelXP[7] = {\n0,100,250,450,700,1000,1073741824}"),
    ok("from_csv_round_trip", ["--from", "t.csv"], reference.pawn(GAMEMODE_ROWS + [0]),
       before={"t.csv": b"level,xp\r\n0,0\r\n1,100\r\n2,250\r\n3,450\r\n4,700\r\n5,1000\r\n"}),
    usage("from_several_arrays", ["--from", "gm.pwn"], r"^exptable: --from: .*gLevelXP.*gOther",
          before={"gm.pwn": GAMEMODE}),
    fails("from_not_rising", ["--from", "-"], r"^exptable: --from: line 2, entry 3: ",
          stdin=b"new X[] = {\n0, 10, 20, 20, 30};"),
    usage("from_size_mismatch", ["--from", "-"], r"^exptable: --from: ",
          stdin=b"new X[5] = {0, 10, 20};"),
    usage("from_with_a_curve", ["--from", "-", "--curve", "linear"],
          r"--curve does not go with --from", stdin=b"new X[] = {0, 1};"),
    usage("from_missing_file", ["--from", "nothere.pwn"], r"^exptable: --from: cannot read 'nothere.pwn'"),
    # Line ends of any system: LF, CR LF or a CR alone.
    ok("from_csv_cr_only", ["--from", "t.csv"], reference.pawn(GAMEMODE_ROWS + [0]),
       before={"t.csv": b"level,xp\r0,0\r1,100\r2,250\r3,450\r4,700\r5,1000\r"}),
    fails("from_cr_only_names_the_line", ["--from", "-"], r"^exptable: --from: line 3, entry 3: ",
          stdin=b"new X[] = {\r0, 10,\r20, 20, 30};"),
    usage("from_declared_size_as_written", ["--from", "-"],
          r"^exptable: --from: line 1: a is declared with 99999999999999999999999999 entries but "
          r"holds 2$", stdin=b"new a[99999999999999999999999999] = {0, 1};"),
    # The last level needs the closing entry's value: CSV says so with the
    # closing row, and the table comes back whole.
    ok("csv_last_level_at_the_limit",
       with_formula("if(level == 2, 1073741824, level)", "3", "1", "--format", "csv"),
       b"level,xp\r\n0,0\r\n1,1\r\n2,1073741824\r\n3,1073741824\r\n"),
    ok("from_csv_last_level_at_the_limit", ["--from", "t.csv", "--format", "json"],
       b'{"levels":3,"curve":"imported","limit":1073741824,"xp":[0,1,1073741824,1073741824]}\n',
       before={"t.csv": b"level,xp\r\n0,0\r\n1,1\r\n2,1073741824\r\n3,1073741824\r\n"}),
    usage("array_without_from", run("fast", "3", "1", "--array", "X"), r"--array picks one array"),
    # Two designs on one plot: the compared one dashed, both named, both timed.
    ok("compare_on_the_plot",
       ends(6, 50, 2000, "--earn", "100", "--plot", "p.svg", "--compare", "gm.pwn"), b"",
       before={"gm.pwn": b"new Old[] = {0, 100, 250, 450, 700, 1000};"},
       files={"p.svg": re.compile(rb'(?=.*stroke-dasharray.*data-xp="0,0 1,100 2,250 3,450 4,700 5,1000")'
                                  rb'(?=.*6 levels, imported table)(?=.*data-hours=)', re.S)}),
    usage("compare_without_plot", run("fast", "3", "1", "--compare", "gm.pwn"),
          r"--compare draws a second table on the plot; give --plot"),
    fails("compare_not_a_table", run("fast", "3", "1", "--plot", "p.svg", "--compare", "-"),
          r"^exptable: --compare: ", stdin=b"new X[] = {0, 5, 5};"),
]


# Stored points moved from an old table (0, 10, 20) to fast, 3 levels,
# multiplier 10 (0, 10, 40): the same level and share; past the new top
# level, the points above old row 2 on top of new row 2.
MIGRATE_OLD = {"old.pwn": b"new Old[] = {0, 10, 20};"}
MIGRATE = ["--migrate-from", "old.pwn"]
MIGRATE_SQL = MIGRATE + ["--format", "sql", "--sql-dialect", "sqlite", "--sql-table", "players",
                         "--sql-column", "xp"]
MIGRATE_CASES = [
    ok("migrate_points", run("fast", "3", "10", *MIGRATE, "--migrate-points", "-"),
       b"-1\n0\n5\n10\n45\n1020\n", before=MIGRATE_OLD, stdin=b"-1\n0\n5\n10\r\n25\n1000"),
    ok("migrate_csv_by_level", run("fast", "3", "10", *MIGRATE, "--format", "csv"),
       b"level,old_xp,new_xp\r\n0,0,0\r\n1,10,10\r\n2,20,40\r\n", before=MIGRATE_OLD),
    ok("migrate_include_from_old", run("fast", "3", "10", *MIGRATE, "--format", "inc", "--name", "Xp"),
       re.compile(rb"\nstock const Xp_Old\[3\] = \{\n\t0, 10, 20\n\};\n.*\nstock Xp_FromOld\(Xp_points\)\n",
                  re.S), before=MIGRATE_OLD),
    ok("migrate_sql_to_file", run("fast", "3", "10", *MIGRATE_SQL, "-o", "m.sql"), b"",
       before=MIGRATE_OLD,
       files={"m.sql": re.compile(rb'^-- exptable .*\nBEGIN IMMEDIATE;\n.*UPDATE "players" SET "xp" = .*'
                                  rb"\nCOMMIT;\n", re.S)}),
    usage("migrate_points_bad_line",
          run("fast", "3", "10", *MIGRATE, "--migrate-points", "p.txt", "-o", "out.txt"),
          r"^exptable: --migrate-points 'p.txt': line 3: 2x is not a whole number; nothing was written$",
          before={**MIGRATE_OLD, "p.txt": b"1\n2\n2x\n4\n", "out.txt": OLD}),
    usage("migrate_sql_table_not_plain",
          run("fast", "3", "10", *MIGRATE_SQL[:-3], "players; DROP TABLE x", "--sql-column", "xp"),
          r"--sql-table 'players; DROP TABLE x' is not a plain SQL name", before=MIGRATE_OLD),
    usage("migrate_sql_column_quote",
          run("fast", "3", "10", *MIGRATE_SQL[:-1], 'x"y'), r"""--sql-column 'x"y' is not a plain SQL name""",
          before=MIGRATE_OLD),
    usage("migrate_sql_dialect_unknown",
          run("fast", "3", "10", *MIGRATE, "--format", "sql", "--sql-dialect", "postgres"),
          r"--sql-dialect 'postgres' is not an SQL dialect; give sqlite or mysql", before=MIGRATE_OLD),
    usage("migrate_sql_needs_table", run("fast", "3", "10", *MIGRATE_SQL[:-4]),
          r"--format sql needs --sql-table TABLE", before=MIGRATE_OLD),
    usage("migrate_sql_without_old", run("fast", "3", "10", "--format", "sql"),
          r"--format sql writes the migration of stored points; give --migrate-from OLD"),
    usage("migrate_json_refused", run("fast", "3", "10", *MIGRATE, "--format", "json"),
          r"--migrate-from writes --format inc, sql or csv, not --format json", before=MIGRATE_OLD),
    usage("migrate_old_missing", run("fast", "3", "10", "--migrate-from", "none.pwn", "--format", "csv"),
          r"^exptable: --migrate-from: cannot read 'none.pwn'"),
    fails("migrate_old_not_rising", run("fast", "3", "10", "--migrate-from", "-", "--format", "csv"),
          r"^exptable: --migrate-from: line 1, entry 2: ", stdin=b"new X[] = {0, 5, 5};"),
    fails("migrate_new_all_zero", run("fast", "3", "0", *MIGRATE, "--format", "csv"),
          r"^exptable: --migrate-from: entry 1 of the new table is not above the one before",
          before=MIGRATE_OLD),
    usage("migrate_two_standard_inputs", ["--from", "-", *MIGRATE[:1], "-", "--migrate-points", "p"],
          r"only one at a time"),
]

# Two arrays in one file, for picking one by name.
TWO_ARRAYS = b"new gLevelXP[] = {0, 100, 250, 450, 700, 1000};\nnew gOther[] = {0, 7, 9};\n"
# A design with every kind of input, as exptable writes it.
FULL_DESIGN = (b'{"first":5,"levels":4,"last":500,"curve":"power","exponent":2.35,"round":2,'
               b'"name":"Xp","semicolon":true,"limit":1073741824,"xp":[0,5,170,500,1073741824],'
               b'"earn":"600*(level+1)","hours":[0.00,0.01,0.14,0.18],'
               b'"total_hours":[0.00,0.01,0.15,0.33]}\n')


def design_file(text):
    return {"d.json": text}


# The designer's loop: a design kept in a file and made again with changes,
# the formula's own numbers, the highest level as the count, and no dead ends.
LOOP_CASES = [
    # A formula given neither a speed nor a multiplier is its own numbers.
    ok("formula_own_numbers", ["--levels", "10", "--curve", "formula", "--formula", "100*level^1.5"],
       curve("fast", 10, 100, *POWER, "1.5")),
    ok("formula_own_numbers_json",
       ["--levels", "3", "--curve", "formula", "--formula", "100*level", "--format", "json"],
       b'{"speed":"fast","levels":3,"multiplier":1,"curve":"formula","formula":"100*level",'
       b'"limit":1073741824,"xp":[0,100,200,1073741824]}\n'),
    # Given explicitly, the speed and multiplier apply as ever.
    ok("formula_speed_given_applies", ["--levels", "3", "--speed", "normal", "--multiplier", "1",
                                       "--curve", "formula", "--formula", "100*level"],
       reference.pawn([0, 300, 600, 0])),
    usage("formula_speed_without_multiplier",
          ["--levels", "3", "--speed", "slow", "--curve", "formula", "--formula", "level"],
          r"--multiplier is required"),
    # --max-level N is --levels N+1; with ends, --last is level N's.
    ok("max_level_is_levels_plus_one", ["--max-level", "9", "--multiplier", "100"], NORMAL_10_X100),
    ok("max_level_with_ends", ["--max-level", "49", "--first", "100", "--last", "1000000"],
       ends_table(50, 100, 1000000, lambda i: Fraction(i * i))),
    usage("max_level_and_levels", ["--max-level", "9", "--levels", "10", "--multiplier", "1"],
          r"--levels and --max-level both given; give one: --max-level N is --levels N\+1"),
    usage("max_level_with_from", ["--from", "-", "--max-level", "3"],
          r"--max-level does not go with --from", stdin=b"new X[] = {0, 1};"),
    usage("max_level_too_large", ["--max-level", "2147483647", "--multiplier", "0"],
          r"--max-level '2147483647' is too large; give a whole number from 0 to 2147483646"),
    usage("ends_max_level_too_low", ["--max-level", "1", "--first", "5", "--last", "50"],
          r"need --levels 3 or more \(--max-level 2\): with --max-level 1 there is"),
    # After --max-level the advice speaks in it, one less than the levels, so
    # it can be followed as written (and one more fails).
    *[over("max_level_advice_" + name, ["--max-level", *args], message) for name, args, message in (
        ("over_limit", ["32768", "--speed", "fast", "--multiplier", "1"],
         r"would need must stay within the limit too; lower --max-level to at most 32767$"),
        ("or_multiplier", ["19", "--speed", "normal", "--multiplier", "1000000"],
         r"at level 19 \(value 1083000000\); lower --max-level to at most 17, "
         r"or lower --multiplier to at most 894784$"),
        ("too_large", ["3999999", "--speed", "fast", "--multiplier", "0", "--format", "csv"],
         r"the table for 4000000 levels would take 42888900 bytes as CSV, .*; "
         r"lower --max-level to at most 3151411$"),
        ("between_ends", ["2999999", "--first", "1000000000", "--last", "1073741000",
                          "--curve", "linear", "--format", "csv"],
         r"lower --max-level to at most 1733276$"),
    )],
    fails("max_level_target_too_few", ["--speed", "fast", "--max-level", "0", "--target", "100"],
          r"--target needs --max-level 1 or more: with --max-level 0 the last level is level 0"),
    fails("max_level_target_too_many",
          ["--speed", "fast", "--max-level", "39999", "--target", "1000"],
          r"breaks the limit of 1073741824 with 40000 levels; lower --max-level to at most 32767$"),
    # A design file: the same table again, options replacing its fields.
    ok("design_makes_the_table", ["--design", "d.json"], FAST_3_X10,
       before=design_file(FAST_3_X10_DESIGN)),
    ok("design_saved_again_is_the_same_file", ["--design", "d.json", "--format", "json"],
       FULL_DESIGN, before=design_file(FULL_DESIGN)),
    ok("design_full_as_pawn", ["--design", "d.json"],
       b"new Xp[5] = {\n0,5,170,500,1073741824};", before=design_file(FULL_DESIGN)),
    ok("design_levels_replaced", ["--design", "d.json", "--levels", "21", "--multiplier", "1"],
       FAST_21_X1, before=design_file(FAST_3_X10_DESIGN)),
    ok("design_ends_replace_the_multiplier",
       ["--design", "d.json", "--first", "5", "--last", "500", "--format", "json"],
       b'{"first":5,"levels":3,"last":500,"curve":"quadratic","limit":1073741824,'
       b'"xp":[0,5,500,1073741824]}\n', before=design_file(FAST_3_X10_DESIGN)),
    ok("design_another_curve_drops_the_exponent",
       ["--design", "d.json", "--curve", "linear", "--name", "LevelXP", "--max-level", "2"],
       b"new LevelXP[4] = {\n0,5,500,1073741824};", before=design_file(FULL_DESIGN)),
    ok("design_from_standard_input", ["--design", "-"], FAST_3_X10, stdin=FAST_3_X10_DESIGN),
    usage("design_unknown_field", ["--design", "d.json"],
          r"^exptable: --design 'd\.json': line 1: unknown field \"levles\"; the fields are speed, ",
          before=design_file(b'{"levles":3}')),
    usage("design_wrong_type", ["--design", "d.json"],
          r"^exptable: --design 'd\.json': line 2: \"levels\" must be a whole number from 0 to "
          r"2147483647$", before=design_file(b'{"speed":"fast",\n"levels":"3","multiplier":1}')),
    usage("design_of_an_imported_table", ["--design", "d.json"], r"not a design; read it with --from",
          before=design_file(b'{"levels":2,"curve":"imported","limit":1073741824,"xp":[0,5,1073741824]}')),
    usage("design_not_json", ["--design", "d.json"], r"is one JSON object",
          before=design_file(b"new X[] = {0, 1};")),
    usage("design_with_from", ["--design", "d.json", "--from", "d.json"],
          r"--design does not go with --from", before=design_file(FAST_3_X10_DESIGN)),
    usage("design_missing_file", ["--design", "nothere.json"],
          r"^exptable: --design: cannot read 'nothere\.json'"),
    usage("design_bad_name_checked", ["--design", "d.json"], r"--name 'new' .*Pawn keeps",
          before=design_file(b'{"levels":3,"multiplier":1,"name":"new"}')),
    # The include names the command line that makes it again.
    ok("include_names_its_command_line",
       ["--levels", "10", "--curve", "formula", "--formula", "100*level^1.5", "--format", "inc"],
       re.compile(rb"\n// Made again with: exptable --speed fast --levels 10 --multiplier 1 "
                  rb"--curve formula --formula '100\*level\^1\.5' --format inc\n#if defined ")),
    # --compare picks one of several arrays, and the legend names it.
    ok("compare_array_named",
       ends(6, 50, 2000, "--plot", "p.svg", "--compare", "gm.pwn", "--compare-array", "gOther"), b"",
       before={"gm.pwn": TWO_ARRAYS},
       files={"p.svg": re.compile(rb"gm\.pwn \(gOther\): 3 levels, imported table")}),
    usage("compare_of_two_arrays_unpicked", ends(6, 50, 2000, "--plot", "p.svg", "--compare", "gm.pwn"),
          r"^exptable: --compare: there are several arrays: gLevelXP, gOther",
          before={"gm.pwn": TWO_ARRAYS}),
    usage("array_for_compare_points_to_compare_array",
          ends(6, 50, 2000, "--plot", "p.svg", "--compare", "gm.pwn", "--array", "gOther"),
          r"for the --compare file give --compare-array NAME", before={"gm.pwn": TWO_ARRAYS}),
    usage("compare_array_without_compare", run("fast", "3", "1", "--compare-array", "X"),
          r"--compare-array picks one array of the --compare file; give --compare FILE too"),
    # Hours the form cannot show are said to be left out.
    *[ok(f"earn_without_hours_{form}", run("fast", "3", "10", "--earn", "40", "--format", form),
         FAST_3_X10 if form == "pawn" else re.compile(rb"^// LevelXP"),
         stderr=rf"^exptable: --earn: --format {form} has no hours of play \(json, csv and --plot "
                rf"show them\); the table is written without them$")
      for form in ("pawn", "inc")],
    ok("earn_with_a_plot_is_used", run("fast", "3", "10", "--earn", "40", "--plot", "p.svg"), b"",
       files={"p.svg": re.compile(rb"data-hours=")}),
    fails("earn_of_nothing_at_level_0", run("fast", "10", "10", "--earn", "600*level"),
          r"^exptable: --earn: at level 0 a player earns 0 XP an hour; it must be more than 0; "
          r"level 0 earns too .*write, for example, 600\*\(level\+1\)$"),
    # Formula slips get a hint.
    usage("formula_decimal_comma", with_formula("level^2,5"),
          r"column 8: expected an operator or the end of the formula; a decimal number takes a "
          r"point: 2\.5$"),
    usage("formula_exponent_notation", with_formula("1e3*level"),
          r"column 2: .*; numbers take no e notation, write 1\*10\^3$"),
    usage("formula_name_in_capitals", with_formula("Level^2"),
          r"unknown name 'Level'; .*; did you mean level\?$"),
    # Denominators up to 10,000: four decimals in an exponent.
    ok("formula_four_decimal_exponent", with_formula("level^2.3544", "300"),
       curve("fast", 300, 1, *POWER, "2.3544")),
    fails("formula_denominator_over_10000", with_formula("level^(1/10001)"),
          r"denominator over 10000$"),
    # An array value worked out by the compiler is not a number to read.
    usage("from_array_expression", ["--from", "-"],
          r"^exptable: --from: line 1, entry 2: 100\*3 is an expression, and the array needs a "
          r"plain number here; write its value$", stdin=b"new X[] = {0, 200, 100*3};"),
]


def rising_pawn(entries):
    """A Pawn array of `entries` rising entries of ten digits (0 first), and
    its closing entry: a file that grows past the text budget soon."""
    values = ["0"] + [str(1_000_000_000 + i) for i in range(1, entries)]
    return (f"new Big[{entries + 1}] = {{\n" + ",".join(values) + ",1073741824};\n").encode()


BUDGET_WORDS = r"the work budget of one request \(40000000 units, about a second\)"
FORMULA_BUDGET = (r"^exptable: --formula: the formula needs too much work for the work budget of "
                  r"one request \(40000000 units, about a second; it ran out at level \d+\)$")


def hostile(name, args, message, status=1, **more):
    """A request within every stated limit that must end quickly: refused with
    the budget named (or written), its CPU time (the child's, not the wall
    clock's) under a bound generous for a loaded machine."""
    return dict(name=name, args=args, status=status, stderr=message, cpu=20, **more)


# Hostile formulas and requests: one work budget for the whole command, every
# long operation charged, searches that walk once, advice that can be followed.
WORK_CASES = [
    hostile("work_long_fraction_division",
            with_formula("0*sum(k,1,2000000,(3^10280/7^4270) + (2^0.5+k)) + floor(2^0.5*2^0.5)"),
            FORMULA_BUDGET),
    hostile("work_interval_power_steps",
            with_formula("level + 0*sum(k,1,2400,((0.5+0*k)^(1/3))^(10^4900))"), FORMULA_BUDGET),
    # Every multiplier tried spends from the same budget.
    hostile("work_target_shares_one_budget",
            ["--levels", "10", "--curve", "formula", "--formula", "level + 0*sum(k,1,39000000,k)",
             "--target", "1000000"], FORMULA_BUDGET),
    hostile("work_target_search_runs_out",
            ["--levels", "100", "--curve", "formula", "--formula", "level + 0*sum(k,1,3000000,k)",
             "--target", "1000000"], FORMULA_BUDGET),
    # The table is over the limit; finding the most that passes runs out.
    hostile("work_limit_advice_runs_out",
            with_formula("level + 0*sum(k,1,3000000,k)", "100", "100000000"),
            r"at level 11 \(value 1100000000\); " + BUDGET_WORDS +
            r" ran out before the most levels and multiplier that pass were found; lower --levels"
            r" or --multiplier$"),
    # Sixteen million rows between chosen ends: quick, and advice that holds.
    hostile("work_between_ends_rows",
            ends(16000000, 1, 1000000000, "--curve", "linear"),
            r"^exptable: the table for 16000000 levels would take more than the 33554432 bytes "
            r"\(32 MiB\) this program builds; lower --levels to at most 3036597$"),
    hostile("work_long_earn_division",
            run("fast", "1000000", "1", "--curve", "linear", "--earn", "level^(1/3) + 3^1000/7^400",
                "--format", "csv"),
            r"^exptable: --earn: the formula needs too much work for the work budget of one "
            r"request \(40000000 units, about a second; it ran out at level [1-9]\d*\)$"),
    # The most levels, found by walking once: followed, it passes; one more fails.
    dict(over("work_levels_search_walks_once",
              with_formula("level", "2147483647", "1"),
              r"^exptable: the table for 2147483647 levels would take more than the 33554432 bytes"
              r" \(32 MiB\) this program builds; lower --levels to at most 4306274$"), cpu=20),
    # The hours count in the size: never the refused number itself.
    dict(over("work_hours_count_in_the_advice",
              run("fast", "3000000", "0", "--earn", "1", "--format", "json"),
              r"would take \d+ bytes as JSON, .*; lower --levels to at most 2796190$"),
         cpu=20),
    # Between chosen ends: a count certain to fit (every row as long as the
    # last), never "at most 0". Its rows are shorter, so one more fits too.
    dict(hostile("work_between_ends_too_large",
                 ends(3000000, 1, 1000000000, "--curve", "linear", "--format", "csv"),
                 r"would take more than the 33554432 bytes \(32 MiB\) as CSV this program builds; "
                 r"lower --levels to at most 1733277$"), advice="holds"),
    # Every row as long as the last: the count is exact, one more fails (no
    # closing row counted that a CSV without the limit at its end leaves out).
    dict(hostile("work_between_ends_exact",
                 ends(3000000, 1000000000, 1073741000, "--curve", "linear", "--format", "csv"),
                 r"would take more than the 33554432 bytes \(32 MiB\) as CSV this program builds; "
                 r"lower --levels to at most 1733277$"), advice=True),
    fails("work_first_level_over_the_limit", with_formula("10^4900*level"),
          r"at level 1 \(value more than 68719476736\); even with --multiplier 1 level 1 is over "
          r"the limit, so no number of levels helps; make the formula itself smaller$"),
    # A file too large: which of its entries fit, not "--levels" (refused with --from).
    dict(hostile("work_import_says_which_entries_fit", ["--from", "big.pwn"],
                 r"^exptable: the table read from the file \(3100000 entries\) would take more "
                 r"than the 33554432 bytes \(32 MiB\) this program builds; its first (\d+) entries "
                 r"\(levels 0 to \d+\) fit: the entries from level \d+ on make it too large, so keep "
                 r"at most the first \d+$"),
         before={"big.pwn": lambda: rising_pawn(3100000)}, keep=rising_pawn),
    dict(hostile("work_import_plot_says_which_entries_fit",
                 ["--from", "big.pwn", "--plot", "p.svg"],
                 r"^exptable: the table read from the file \(3100000 entries\) .*; its first \d+ "
                 r"entries .* keep at most the first \d+$"),
         before={"big.pwn": lambda: rising_pawn(3100000)}),
    dict(hostile("work_compare_says_which_entries_fit",
                 run("fast", "10", "1", "--plot", "p.svg", "--compare", "big.pwn"),
                 r"^exptable: the table read from the file \(3100000 entries\) .*; its first \d+ "
                 r"entries .* keep at most the first \d+$"),
         before={"big.pwn": lambda: rising_pawn(3100000)}),
]


def cases_for(windows):
    return (CASES + CURVE_CASES + FORMULA_CASES + DESIGN_CASES + SEMICOLON_CASES + EMPTY_CASES +
            BUDGET_CASES + MIGRATE_CASES + LOOP_CASES + WORK_CASES +
            (WINDOWS_CASES if windows else NATIVE_CASES))


def prepare(folder, case):
    for name, content in case.get("before", {}).items():
        path = os.path.join(folder, name)
        if name.endswith("/"):
            os.makedirs(path)
        else:
            with open(path, "wb") as f:
                f.write(content() if callable(content) else content)
    for name, target in case.get("symlinks", {}).items():
        os.symlink(target, os.path.join(folder, name))
    for name, target in case.get("hardlinks", {}).items():
        os.link(os.path.join(folder, target), os.path.join(folder, name))
    for name in case.get("fifos", {}):
        os.mkfifo(os.path.join(folder, name))
    for name in case.get("sockets", []):
        with socket.socket(socket.AF_UNIX) as s:
            s.bind(os.path.join(folder, name))
    for name, mode in case.get("chmod", {}).items():
        os.chmod(os.path.join(folder, name), mode)
    for name in case.get("read_only", []):
        path = os.path.join(folder, name)
        os.chmod(path, 0o555 if os.path.isdir(path) else 0o444)


def snapshot(folder):
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder).replace(os.sep, "/")
            if os.path.isdir(path) and not os.path.islink(path):
                found[rel + "/"] = None
            elif os.path.islink(path) and not os.path.exists(path):
                found[rel] = b"(a link to nothing: " + os.fsencode(os.readlink(path)) + b")"
            elif not stat.S_ISREG(os.stat(path).st_mode):
                found[rel] = b"(a pipe or socket, still there)"  # opening would wait
            else:
                with open(path, "rb") as f:
                    found[rel] = f.read()
    return found


def check(case, folder, before, proc, failures):
    if proc.returncode != case["status"]:
        failures.append(f"status {proc.returncode}, expected {case['status']}")

    expected_out = case.get("stdout", b"")
    if callable(expected_out):
        expected_out = expected_out()
    if isinstance(expected_out, re.Pattern):
        if not expected_out.search(proc.stdout):
            failures.append(f"stdout does not match {expected_out.pattern!r}: {proc.stdout[:300]!r}")
    elif proc.stdout != expected_out:
        failures.append(f"stdout differs: {len(proc.stdout)} bytes, expected "
                        f"{len(expected_out)}; starts {proc.stdout[:120]!r}")

    err = proc.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
    if "stderr" in case:
        lines = err.splitlines()
        if len(lines) != 1 or not err.endswith("\n"):
            failures.append(f"stderr should be one line, got {err!r}")
        elif not lines[0].startswith("exptable: ") or not re.search(case["stderr"], lines[0]):
            failures.append(f"stderr {lines[0]!r} does not match {case['stderr']!r}")
    elif err:
        failures.append(f"stderr should be empty, got {err!r}")

    after = snapshot(folder)
    expected = dict(before)
    for name, content in case.get("files", {}).items():
        if content is ABSENT:
            expected.pop(name, None)
        elif content is not UNCHANGED:
            expected[name] = content() if callable(content) else content
    for name in sorted(set(after) | set(expected)):
        if name not in after:
            failures.append(f"{name} is missing")
        elif name not in expected:
            failures.append(f"{name} should not exist (left behind?)")
        elif isinstance(expected[name], re.Pattern):
            if not expected[name].search(after[name]):
                failures.append(f"{name} ({len(after[name])} bytes) does not match "
                                f"{expected[name].pattern[:120]!r}")
        elif after[name] != expected[name]:
            got = after[name]
            failures.append(f"{name} holds {len(got)} bytes, starting {got[:80]!r}; expected "
                            f"{len(expected[name])} bytes, starting {expected[name][:80]!r}")

    for name, mode in case.get("modes", {}).items():
        got = stat.S_IMODE(os.stat(os.path.join(folder, name)).st_mode)
        if got != mode:
            failures.append(f"{name} has mode {got:o}, expected {mode:o}")
    for name in case.get("symlinks", {}):
        if not os.path.islink(os.path.join(folder, name)):
            failures.append(f"{name} is no longer a symbolic link")


def check_advice(case, program, folder, proc, failures):
    """Runs again with each suggested value, and (unless the advice only
    holds) with one more than it."""
    line = proc.stderr.decode("utf-8", "replace")
    suggestions = re.findall(r"lower (--levels|--max-level|--multiplier) to at most (\d+)", line)
    if not suggestions:
        failures.append("the message suggests no value")
    for option, value in suggestions:
        # "holds": a count certain to fit, not the most; one more may fit too.
        tries = [(int(value), 0)] + ([] if case["advice"] == "holds" else [(int(value) + 1, 1)])
        for tried, status in tries:
            args = list(case["args"])
            args[args.index(option) + 1] = str(tried)
            again = subprocess.run(program + args, cwd=folder, timeout=120,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
            if again.returncode != status:
                failures.append(f"with {option} {tried}: status {again.returncode}, expected "
                                f"{status} ({again.stderr.decode('utf-8', 'replace').strip()})")


def check_keep(case, program, folder, proc, failures):
    """Keeps the first entries the message names, and one more: the first
    file must pass, the second fail."""
    found = re.search(r"keep at most the first (\d+)", proc.stderr.decode("utf-8", "replace"))
    if not found:
        failures.append("the message names no entries to keep")
        return
    for entries, status in ((int(found.group(1)), 0), (int(found.group(1)) + 1, 1)):
        with open(os.path.join(folder, "kept.pwn"), "wb") as f:
            f.write(case["keep"](entries))
        again = subprocess.run(program + ["--from", "kept.pwn"], cwd=folder, timeout=120,
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
        if again.returncode != status:
            failures.append(f"with the first {entries} entries: status {again.returncode}, "
                            f"expected {status}")


def signalled(case, program, folder):
    """Runs the case with its standard output full and unread, so it stops in
    its write with its temporary files made; then sends the signal."""
    proc = subprocess.Popen(program + case["args"], cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    for _ in range(1200):
        if any(n.startswith(".exptable-") for n in os.listdir(folder)) or proc.poll() is not None:
            break
        time.sleep(0.05)
    time.sleep(0.2)  # on into the blocked write
    proc.send_signal(case["signal"])
    out, err = proc.communicate(timeout=120)
    return subprocess.CompletedProcess(proc.args, proc.returncode, out, err)


def run_case(case, program, windows):
    # Root ignores permissions, but Wine still reports a read-only file as such.
    root_writes = case.get("root_writes")
    if os.geteuid() == 0 and (root_writes == "always" or (root_writes == "native" and not windows)):
        print("skipped: root may write where the case forbids it")
        return SKIP

    with tempfile.TemporaryDirectory(prefix="exptable-cli-") as folder:
        prepare(folder, case)
        before = snapshot(folder)

        def limits():
            if "umask" in case:
                os.umask(case["umask"])
            if "file_size_limit" in case:
                # Ignored, the signal leaves the write to fail with EFBIG.
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
                size = case["file_size_limit"]
                resource.setrlimit(resource.RLIMIT_FSIZE, (size, size))

        # A reader for each pipe that should get the table. Reading and
        # writing, it never waits for the program, nor the program for it.
        readers = {name: os.open(os.path.join(folder, name), os.O_RDWR | os.O_NONBLOCK)
                   for name, content in case.get("fifos", {}).items() if content is not None}

        stdout_file = open(case["stdout_path"], "wb") if "stdout_path" in case else None
        cpu_before = resource.getrusage(resource.RUSAGE_CHILDREN)
        try:
            given = ({"input": case["stdin"]} if "stdin" in case
                     else {"stdin": subprocess.DEVNULL})
            proc = (signalled(case, program, folder) if "signal" in case else
                    subprocess.run(program + case["args"], cwd=folder, timeout=120, **given,
                                   stdout=stdout_file or subprocess.PIPE,
                                   stderr=subprocess.PIPE, preexec_fn=limits))
        finally:
            if stdout_file:
                stdout_file.close()
        if stdout_file:
            proc.stdout = b""

        failures = []
        cpu_after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpu = (cpu_after.ru_utime - cpu_before.ru_utime) + (cpu_after.ru_stime - cpu_before.ru_stime)
        if "cpu" in case and cpu > case["cpu"]:
            failures.append(f"took {cpu:.1f} s of CPU, more than {case['cpu']} s")
        for name, fd in readers.items():
            got = b""
            try:
                while chunk := os.read(fd, 1 << 16):
                    got += chunk
            except BlockingIOError:
                pass
            os.close(fd)
            expected = case["fifos"][name]
            if not (expected.search(got) if isinstance(expected, re.Pattern) else got == expected):
                failures.append(f"pipe {name} got {len(got)} bytes, starting {got[:80]!r}")
        check(case, folder, before, proc, failures)
        if case.get("advice") and not failures:
            check_advice(case, program, folder, proc, failures)
        if case.get("keep") and not failures:
            check_keep(case, program, folder, proc, failures)
        for name in case.get("read_only", []):
            os.chmod(os.path.join(folder, name), 0o755)  # so the folder can be removed

    if failures:
        print(f"case {case['name']}: exptable {' '.join(case['args'])}")
        for f in failures:
            print("  " + f)
        return 1
    print(f"case {case['name']}: ok")
    return 0


def main(argv):
    windows = "--windows" in argv
    if argv[:1] == ["--list"]:
        print("\n".join(c["name"] for c in cases_for(windows)))
        return 0
    if "--" not in argv or len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    # The case runs in its own folder: keep the program's path valid there.
    program = [os.path.abspath(p) if os.path.exists(p) else p
               for p in argv[argv.index("--") + 1:]]
    by_name = {c["name"]: c for c in cases_for(windows)}
    if argv[0] not in by_name:
        print(f"no case named {argv[0]!r}", file=sys.stderr)
        return 2
    return run_case(by_name[argv[0]], program, windows)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
