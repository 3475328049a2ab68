#!/usr/bin/env python3
"""Reads a transcript CSV the way spreadsheet importers do and checks its shape.

Usage: transcript_csv_check.py FILE...
"""
import csv
import io
import sys

HEADER = ["编号", "科目", "域", "实测原始值", "单位", "参考线（假设值）", "判定", "达标线来源"]
JUDGEMENTS = {"达成", "未达成", "未测"}
SOURCES = {"公开训练参考（假设值）", "文献参考（假设值）", "本产品真人样本（n=0，尚未建立）", "未设定参考线"}


current = "?"


def fail(message):
    print("transcript check: %s: %s" % (current, message))
    sys.exit(1)


def main(path):
    global current
    current = path
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        fail("starts with a byte-order mark")
    if b"\r" in data:
        fail("holds a carriage return")
    if not data.endswith(b"\n"):
        fail("last line has no line feed")
    try:
        text = data.decode("utf-8", errors="strict")
    except UnicodeDecodeError as error:
        fail("not UTF-8: %s" % error)

    # The excel dialect is what spreadsheet imports assume for comma-separated files.
    rows = list(csv.reader(io.StringIO(text, newline=""), dialect="excel", strict=True))
    if not rows or rows[0] != HEADER:
        fail("header is %r" % (rows[0] if rows else None))
    lines = text.split("\n")[1:-1]
    if len(lines) != len(rows) - 1:
        fail("a quoted field spans lines: %d lines, %d records" % (len(lines), len(rows) - 1))
    for number, (line, row) in enumerate(zip(lines, rows[1:]), start=2):
        if len(row) != 8:
            fail("line %d has %d fields: %r" % (number, len(row), row))
        subject, name, domain, raw, unit, reference, judgement, source = row
        fields = line.split(",")
        if fields[1] != '"%s"' % name or fields[7] != '"%s"' % source:
            fail("line %d: name and source must be quoted, the rest not: %r" % (number, line))
        if any(f.startswith('"') for i, f in enumerate(fields) if i not in (1, 7)):
            fail("line %d: an unquoted field is quoted: %r" % (number, line))
        if not subject or not domain.isupper() or not unit:
            fail("line %d: empty id, domain or unit: %r" % (number, row))
        for label, value in (("raw", raw), ("reference", reference)):
            if value != "—":
                try:
                    float(value)
                except ValueError:
                    fail("line %d: %s %r is not a number" % (number, label, value))
        if "," in raw or "," in reference:
            fail("line %d: a number uses a decimal comma" % number)
        if judgement not in JUDGEMENTS:
            fail("line %d: judgement %r" % (number, judgement))
        if source not in SOURCES:
            fail("line %d: source %r" % (number, source))
    print("transcript check: %s: %d records of 8 fields" % (path, len(rows) - 1))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        fail("no file given")
    for path in sys.argv[1:]:
        main(path)
