#!/usr/bin/env python3
"""Spelling check of the program's own Polish texts and of the demo data.

Texts are kept as stored texts: a letter followed by a backtick stands for a Polish letter
(a` ą, c` ć, e` ę, l` ł, n` ń, o` ó, s` ś, x` ż, z` ź, upper case likewise). The check turns
them into UTF-8 and runs every word through hunspell with the Polish dictionary.

Which literals are checked (the rule that keeps false alarms low):
  * in the program's sources (every top folder but tests/, bench/, fuzz/ and the build
    folders): a string literal that holds at least one letter followed by a backtick, or
    that stands among the arguments of a message, question, menu or help call (KOM3, KOM4,
    DECYZJA, _ALERT, STATLINE) or in a title or help text set by assignment; literals in
    comments are not taken;
  * in the demo data (app/demo_data.cpp): every string literal but the field names of its
    rows (a lone lower-case name opening a {"field", value} pair);
preprocessor lines are not taken.
Words of one or two letters, words holding a digit, an underscore or no lower-case letter
(abbreviations, table and field names, key names) are passed over. Every other word unknown
to the dictionary must stand in accepted_words.txt beside this script: words the program must
spell as they are (quoted texts kept letter for letter, proper names of the demo, technical
terms).

Usage: check_polish.py SOURCE_ROOT   (exit 1 and a list of the words when any is unknown)
"""
import os
import re
import shutil
import subprocess
import sys

POLISH = {"a": "ą", "c": "ć", "e": "ę", "l": "ł", "n": "ń", "o": "ó", "s": "ś", "x": "ż",
          "z": "ź", "A": "Ą", "C": "Ć", "E": "Ę", "L": "Ł", "N": "Ń", "O": "Ó", "S": "Ś",
          "X": "Ż", "Z": "Ź"}
BACKTICK_LETTER = re.compile(r"[acelnoszxACELNOSZX]`")
MESSAGE_CALL = re.compile(r"\b(KOM3|KOM4|DECYZJA|_ALERT|STATLINE|title|help)\b")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
FIELD_NAME = re.compile(r"[a-z][a-z0-9_]*")
WORD = re.compile(r"[A-Za-z0-9_ĄĆĘŁŃÓŚŻŹąćęłńóśżź]+")
# Every folder of the program's sources; tests, benchmarks and fuzz targets hold test data.
NOT_SOURCES = {"tests", "bench", "fuzz", "cmake", "scripts", "build"}
DEMO = os.path.join("app", "demo_data.cpp")


def to_polish(stored):
    return re.sub(r"([acelnoszxACELNOSZX])`", lambda m: POLISH[m.group(1)], stored)


def code_lines(text):
    """The lines of a source with its comments blanked (string literals kept)."""
    i, n = 0, len(text)
    buf = []
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            buf.append(text[i:j + 1])
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            buf.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            buf.append("\n" * text.count("\n", i, end))
            i = end
        else:
            buf.append(c)
            i += 1
    return "".join(buf).split("\n")


def call_spans(code):
    """The spans of the arguments of every message, question, menu or help call."""
    spans = []
    for m in MESSAGE_CALL.finditer(code):
        i = m.end()
        while i < len(code) and code[i] in " \t\n":
            i += 1
        if i >= len(code) or code[i] not in "(=":
            continue
        if code[i] == "=":  # a member set by assignment ("m.title = ...;")
            end = code.find(";", i)
            spans.append((i, len(code) if end < 0 else end))
            continue
        depth, j = 0, i
        while j < len(code):
            c = code[j]
            if c == '"':
                j += 1
                while j < len(code) and code[j] != '"':
                    j += 2 if code[j] == "\\" else 1
            elif c == "(":
                depth += 1
            elif c == ")":
                depth -= 1
                if depth == 0:
                    break
            j += 1
        spans.append((i, j))
    return spans


def literals(path, take_all):
    with open(path, encoding="latin-1") as f:
        lines = code_lines(f.read())
    lines = ["" if l.lstrip().startswith("#") else l for l in lines]
    code = "\n".join(lines)
    spans = call_spans(code)
    for m in LITERAL.finditer(code):
        s = m.group(1)
        number = code.count("\n", 0, m.start()) + 1
        before = code[code.rfind("\n", 0, m.start()) + 1:m.start()]
        if take_all and FIELD_NAME.fullmatch(s) and before.rstrip().endswith("{"):
            continue
        in_call = any(a <= m.start() < b for a, b in spans)
        if take_all or in_call or BACKTICK_LETTER.search(s):
            yield number, s


def checked_words(literal):
    for w in WORD.findall(to_polish(literal.replace("\\n", " ").replace("\\t", " "))):
        if len(w) < 3 or any(ch.isdigit() or ch == "_" for ch in w):
            continue
        if not any(ch.islower() for ch in w):
            continue
        yield w


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    if shutil.which("hunspell") is None:
        print("hunspell is not installed (scripts/setup.sh installs hunspell and hunspell-pl)")
        return 1
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "accepted_words.txt"), encoding="utf-8") as f:
        accepted = {l.strip() for l in f if l.strip() and not l.startswith("#")}

    where = {}
    tops = sorted(d for d in os.listdir(root)
                  if os.path.isdir(os.path.join(root, d)) and not d.startswith((".", "build"))
                  and d not in NOT_SOURCES)
    for top in tops:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                for number, lit in literals(path, rel == DEMO):
                    for w in checked_words(lit):
                        where.setdefault(w, f"{rel}:{number}")

    words = sorted(w for w in where if w not in accepted)
    run = subprocess.run(["hunspell", "-d", "pl_PL", "-i", "utf-8", "-l"],
                         input="\n".join(words) + "\n", capture_output=True, text=True)
    if run.returncode != 0:
        print(run.stderr)
        return 1
    unknown = sorted(set(run.stdout.split()))
    for w in unknown:
        print(f"{where.get(w, '?')}: unknown word \"{w}\"")
    if unknown:
        print(f"{len(unknown)} unknown words; correct the text, or add the word to "
              "accepted_words.txt when it must stand as it is")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
