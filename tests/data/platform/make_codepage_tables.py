#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the golden decoding tables cpNNNN.tsv of the Windows code pages.

Python's own codecs serve as the reference, independent of the program's tables: one row per
byte, "byte<TAB>code point" in upper-case hexadecimal; a byte the codec rejects is FFFD.
Run once from this folder; the output is committed and must not change.
"""

CODE_PAGES = [874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258]


def code_point(code_page, byte):
    try:
        text = bytes([byte]).decode("cp%d" % code_page)
    except UnicodeDecodeError:
        return 0xFFFD
    assert len(text) == 1
    return ord(text)


def main():
    for code_page in CODE_PAGES:
        with open("cp%d.tsv" % code_page, "w", encoding="ascii", newline="\n") as out:
            out.write("# byte\tcode point (Windows-%d)\n" % code_page)
            for byte in range(256):
                out.write("%02X\t%04X\n" % (byte, code_point(code_page, byte)))


if __name__ == "__main__":
    main()
