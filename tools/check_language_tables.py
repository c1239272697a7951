#!/usr/bin/env python3
"""Checks the translated language tables against the English one.

Usage: check_language_tables.py [LANG_DIR]   (default: assets/lang next to tools/)

Row tables (<Name>.txt) are compared row by row with English.txt; the extra
tables (extra/<Name>.txt, "key=text" lines) key by key with extra/English.txt.
Every fault is printed as "file:line: message"; the exit status is 1 when
there is any.
"""

import pathlib
import re
import sys

# The translations and their row counts (four tables stop early; the rows
# beyond their end read as empty).
LANGUAGES = {
    "Chinese": 244, "Afrikaans": 244, "Arab": 240, "Czech": 244, "Danish": 243,
    "German": 244, "Greek": 244, "Spanish": 244, "French": 244, "Italian": 244,
    "Japanese": 244, "Hangul": 244, "Latvian": 244, "Hungarian": 244, "Dutch": 237,
    "Polish": 244, "Portuguese": 244, "Romanian": 238, "Russian": 244, "Serbian": 244,
    "Slovenian": 244, "Finnish": 244, "Swedish": 244, "Turkish": 244,
}
ENGLISH_ROWS = 244

# The row holding the web site's address stays as it is in every language.
ADDRESS_ROWS = {40}
# The zoom hints are written the same way in many languages.
ZOOM_ROWS = {30, 31, 32}

# Rows that legitimately read as in English: the language uses the same word.
SAME_AS_ENGLISH = {
    "Afrikaans": {61},  # Minimum radius
    "Danish": ZOOM_ROWS | {127, 208},  # Printer, Script
    "Dutch": ZOOM_ROWS | {22, 24, 99, 100, 127, 160, 208},  # Help, Online help, Cartoon, Printer...
    "French": ZOOM_ROWS | {77, 161, 190, 208, 226, 228, 231},  # Texture ... Angle
    "Italian": ZOOM_ROWS | {0, 77, 208},  # File, Texture, Script
    "Portuguese": ZOOM_ROWS | {129, 130, 208},  # Vertical, Horizontal, Script
    "Romanian": ZOOM_ROWS | {140, 160, 208, 237},  # Font, Contrast, Script, Abstract
    "Serbian": {140},  # Font
    "Spanish": ZOOM_ROWS | {129, 130, 141, 208},  # Vertical, Horizontal, Color, Script
    "Swedish": ZOOM_ROWS,
}

# Style-list entries: a list item shows "&" as it stands ("Pen & Ink"), so it
# is text there, not an accelerator mark.
LIST_ROWS = set(range(81, 107))

# The donation window's text: its own in these languages, English in the others.
DONATION_LANGUAGES = ("English", "French", "Polish", "Italian", "Spanish", "Hungarian",
                      "Japanese", "Hangul")

# Extra texts that read the same in English: "OK" in the languages that keep
# it, and the French title the about window shows in every language.
EXTRA_SAME_EVERYWHERE = re.compile(r"\.ok$|^copyright\.title_french$")
EXTRA_SAME_AS_ENGLISH = {
    "Afrikaans": {"parameters.menu"},  # Parameters
    "Dutch": {"parameters.menu"},
}

URL = re.compile(r"https?://[A-Za-z0-9._~:/?#=&-]*[A-Za-z0-9/]")
AMOUNT = re.compile(r"\$\d+(?:\.\d+)?")
PLACEHOLDER_X = re.compile(r"(?<![A-Za-z])X(?![A-Za-z])")
QT_ARGUMENT = re.compile(r"%\d+")
FILE_PATTERNS = re.compile(r"\(\*[^)]*\)")
ACCELERATOR = re.compile(r"&(?!&)(.)")


class Report:
    def __init__(self):
        self.faults = 0

    def fault(self, where, line, message):
        self.faults += 1
        print(f"{where}:{line}: {message}")


def read_lines(path, report):
    """The file's lines without their LF, or None when it cannot be used."""
    try:
        data = path.read_bytes()
    except OSError as error:
        report.fault(path.name, 0, f"cannot be read ({error.strerror})")
        return None
    if data.startswith(b"\xef\xbb\xbf"):
        report.fault(path.name, 1, "starts with a byte order mark")
    if b"\r" in data:
        report.fault(path.name, data[: data.index(b"\r")].count(b"\n") + 1, "CR line end")
    if data and not data.endswith(b"\n"):
        report.fault(path.name, data.count(b"\n") + 1, "last line has no LF")
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as error:
        line = data[: error.start].count(b"\n") + 1
        report.fault(path.name, line, "not valid UTF-8")
        return None
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [line.rstrip("\r") for line in lines]


def edge_blanks(text):
    return text[: len(text) - len(text.lstrip())], text[len(text.rstrip()) :]


def accelerators(text):
    return ACCELERATOR.findall(text)


def check_text(where, line, english, text, report, list_item=False, qt_arguments=False):
    """The rules every translated text follows, table row or extra text.

    Qt's %1 arguments are looked for only in the extra texts: a row such as
    "zoom 100%" may read "%100" in a language that puts the sign first.
    """
    if any(ord(c) < 0x20 for c in text):
        report.fault(where, line, "control character")
    if edge_blanks(text) != edge_blanks(english):
        report.fault(where, line, "leading or trailing blanks differ from English")
    if sorted(URL.findall(text)) != sorted(URL.findall(english)):
        report.fault(where, line, "web address changed or missing")
    if sorted(AMOUNT.findall(text)) != sorted(AMOUNT.findall(english)):
        report.fault(where, line, f"amounts differ: English has {AMOUNT.findall(english)}")
    if text.count("%") != english.count("%"):
        report.fault(where, line, "number of % differs from English")
    if qt_arguments and sorted(QT_ARGUMENT.findall(text)) != sorted(QT_ARGUMENT.findall(english)):
        report.fault(where, line, f"placeholders differ: English has {QT_ARGUMENT.findall(english)}")
    if PLACEHOLDER_X.search(english) and not PLACEHOLDER_X.search(text):
        report.fault(where, line, "placeholder X missing")
    if "|" in english or "|" in text:
        check_filter(where, line, english, text, report)
    if FILE_PATTERNS.findall(text) != FILE_PATTERNS.findall(english):
        report.fault(where, line, f"file patterns differ: English has {FILE_PATTERNS.findall(english)}")
    if text.count(";;") != english.count(";;"):
        report.fault(where, line, "number of ;; filter separators differs from English")
    for ellipsis in ("…", "..."):
        if english.rstrip().endswith(ellipsis) != text.rstrip().endswith(ellipsis):
            report.fault(where, line, f"ending '{ellipsis}' differs from English (it says a window follows)")
    if not list_item:
        check_accelerator(where, line, english, text, report)


def check_filter(where, line, english, text, report):
    """A dialog filter: "description (patterns)|patterns" pairs, patterns kept."""
    ours, theirs = english.split("|"), text.split("|")
    if len(ours) != len(theirs):
        report.fault(where, line, f"filter has {len(theirs)} parts, English {len(ours)}")
        return
    for index in range(1, len(ours), 2):
        if ours[index] != theirs[index]:
            report.fault(where, line, f"filter pattern '{theirs[index]}' is not '{ours[index]}'")
        if f"({ours[index]})" not in theirs[index - 1]:
            report.fault(where, line, f"filter description lacks '({ours[index]})'")


def check_accelerator(where, line, english, text, report):
    marks = accelerators(text)
    if len(marks) > 1:
        report.fault(where, line, "more than one accelerator mark &")
    if accelerators(english) and not marks:
        report.fault(where, line, "accelerator mark & missing")
    if marks and not accelerators(english):
        report.fault(where, line, "accelerator mark & where English has none")
    if marks and not marks[0].isalpha():
        report.fault(where, line, f"accelerator mark & on '{marks[0]}', not on a letter")


def check_row_table(folder, name, rows_expected, english, report):
    where = f"{name}.txt"
    rows = read_lines(folder / where, report)
    if rows is None:
        return
    if len(rows) != rows_expected:
        report.fault(where, len(rows), f"{len(rows)} rows, expected {rows_expected}")
    same_allowed = ADDRESS_ROWS | SAME_AS_ENGLISH.get(name, set())
    for index, text in enumerate(rows[: len(english)]):
        line = index + 1
        if english[index].strip() and not text.strip():
            report.fault(where, line, "empty row")
            continue
        if text == english[index] and index not in same_allowed:
            report.fault(where, line, f"left in English: '{text}'")
        if index in ADDRESS_ROWS and text != english[index]:
            report.fault(where, line, "the web site's address must stay as it is")
        check_text(where, line, english[index], text, report, list_item=index in LIST_ROWS)


def read_extra(path, report):
    """key -> (line, text) of an extra table; keys sorted and unique."""
    lines = read_lines(path, report)
    if lines is None:
        return None
    where = f"extra/{path.name}"
    entries = {}
    previous = ""
    for line_number, line in enumerate(lines, 1):
        key, equals, text = line.partition("=")
        if not equals or not key or key != key.strip():
            report.fault(where, line_number, "not a 'key=text' line")
            continue
        if key in entries:
            report.fault(where, line_number, f"key '{key}' given twice")
        elif key < previous:
            report.fault(where, line_number, f"key '{key}' out of sorted order")
        previous = max(previous, key)
        entries[key] = (line_number, text)
    return entries


def check_extra_tables(folder, report):
    extra = folder / "extra"
    if not extra.is_dir():
        return
    english = read_extra(extra / "English.txt", report)
    if english is None:
        return
    for name in LANGUAGES:
        where = f"extra/{name}.txt"
        entries = read_extra(extra / f"{name}.txt", report)
        if entries is None:
            continue
        for key in sorted(english.keys() - entries.keys()):
            report.fault(where, 0, f"key '{key}' missing")
        for key in sorted(entries.keys() - english.keys()):
            report.fault(where, entries[key][0], f"key '{key}' is not in English")
        allowed = EXTRA_SAME_AS_ENGLISH.get(name, set())
        for key in sorted(entries.keys() & english.keys()):
            line, text = entries[key]
            english_text = english[key][1]
            if english_text.strip() and not text.strip():
                report.fault(where, line, f"'{key}' is empty")
                continue
            same_allowed = key in allowed or EXTRA_SAME_EVERYWHERE.search(key)
            if text == english_text and re.search("[A-Za-z]{2}", text) and not same_allowed:
                report.fault(where, line, f"'{key}' left in English")
            check_text(where, line, english_text, text, report, qt_arguments=True)


def check_donation_texts(folder, report):
    """Each donation text is readable, names the program and is not the English one."""
    english = None
    for name in DONATION_LANGUAGES:
        path = folder / "donation" / f"{name}.txt"
        lines = read_lines(path, report)
        if lines is None:
            continue
        text = "\n".join(lines)
        where = f"donation/{name}.txt"
        if "Brushvale" not in text:
            report.fault(where, 1, "does not name Brushvale")
        if name == "English":
            english = text
        elif text == english:
            report.fault(where, 1, "is the English text")


def main(argv):
    folder = pathlib.Path(argv[1]) if len(argv) > 1 else (
        pathlib.Path(__file__).resolve().parent.parent / "assets" / "lang")
    report = Report()
    english = read_lines(folder / "English.txt", report)
    if english is None:
        return 1
    if len(english) != ENGLISH_ROWS:
        report.fault("English.txt", len(english), f"{len(english)} rows, expected {ENGLISH_ROWS}")
    for name, rows_expected in LANGUAGES.items():
        check_row_table(folder, name, rows_expected, english, report)
    check_donation_texts(folder, report)
    check_extra_tables(folder, report)
    if report.faults:
        print(f"{report.faults} fault(s) in the language tables")
        return 1
    print(f"{len(LANGUAGES)} language tables agree with English")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
