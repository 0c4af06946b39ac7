#!/usr/bin/env python3
"""Checks the texts lupdate extracts from src/, as the lupdate target does.

usage: check_translations.py <lupdate> <function alias> <src folder>
           every localized("Context", "Text") call is extracted, with its translator's comment
       check_translations.py --words <lupdate> <function alias> <src folder>
           no text a user reads names another system's computer, places or tools
"""
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

CALL = re.compile(r'\blocalized\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+),\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
ANY_CALL = re.compile(r'\blocalized\(')
# Words of another desktop that are untrue here: the computer is not a Mac, the pill is not in a notch, the
# tray is not a menu bar, and its startup applications, settings and launcher have other names.
FOREIGN_WORDS = re.compile(r"\b(?:Macs?|macOS|notch(?:es)?|menu[ -]bars?|Apple|Dock|Finder|Login Items|System Settings"
                           r"|Time Machine)\b", re.IGNORECASE)


def unquote(literals):
    text = "".join(LITERAL.findall(literals))
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\", "'": "'"}
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(0)), text)


def calls_in_sources(src):
    calls, problems = [], []
    for path in sorted(src.rglob("*.cpp")) + sorted(src.rglob("*.h")):
        text = path.read_text(encoding="utf-8")
        found = list(CALL.finditer(text))
        declared = [m for m in ANY_CALL.finditer(text)]
        if path.name in ("Text.h", "Text.cpp"):
            continue
        if len(found) != len(declared):
            problems.append(f"{path}: a localized() call without two string literals cannot be extracted")
        for m in found:
            line = text.count("\n", 0, m.start()) + 1
            calls.append((path, line, unquote(m.group(1)), unquote(m.group(2))))
    return calls, problems


def extracted(lupdate, alias, src):
    """{(context, source): translator's comment} of every text lupdate extracts."""
    with tempfile.TemporaryDirectory() as folder:
        ts = pathlib.Path(folder) / "tolvenmark_en.ts"
        subprocess.run([lupdate, "-silent", "-tr-function-alias", alias, str(src), "-ts", str(ts)],
                       check=True, stdout=subprocess.DEVNULL)
        root = ET.parse(ts).getroot()
    messages = {}
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            comment = (message.findtext("extracomment") or "").strip()
            messages[(name, message.findtext("source"))] = comment
    return messages


def foreign_words(messages):
    problems = []
    for (context, source), _ in sorted(messages.items()):
        found = sorted({m.group(0) for m in FOREIGN_WORDS.finditer(source)})
        if found:
            problems.append(f"{context} / {source!r}: names {', '.join(found)}")
    if not messages:
        problems.append("no text extracted: is the source folder right?")
    return problems


def main():
    if sys.argv[1] == "--words":
        lupdate, alias, src = sys.argv[2], sys.argv[3], pathlib.Path(sys.argv[4])
        messages = extracted(lupdate, alias, src)
        problems = foreign_words(messages)
        for problem in problems:
            print(problem)
        print(f"{len(messages)} texts checked, {len(problems)} problems")
        return 1 if problems else 0
    lupdate, alias, src = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    calls, problems = calls_in_sources(src)
    messages = extracted(lupdate, alias, src)
    for path, line, context, source in calls:
        where = f"{path}:{line}: {context} / {source!r}"
        if (context, source) not in messages:
            problems.append(f"{where}: not extracted")
        elif not messages[(context, source)]:
            problems.append(f"{where}: no translator's comment (put `//: ...` on the line before)")
    if not calls:
        problems.append("no localized() call found: is the source folder right?")
    for problem in problems:
        print(problem)
    print(f"{len(calls)} texts checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
