#!/usr/bin/env python3
"""Writes the Chinese text tables of the list tools from the Unihan database.

Regenerate (from the repository root, with Debian's unicode-data installed):

    python3 data/make_tables.py

or name the Unihan folder and the output file:

    python3 data/make_tables.py --unihan /usr/share/unicode \
        --output src/listtools/generated/ChineseTables.inc

Three tables come out, all keyed by GBK (code page 936) codes:

* Traditional to simplified, one character to one character: every
  kSimplifiedVariant of Unihan_Variants.txt whose first variant differs from
  the character itself, kept when both characters are double-byte GBK
  characters. Only the first variant is used; there is no phrase conversion.
  Sorted by the traditional character's code.

* The pinyin initial of every GB2312 character (first byte 176-247, second
  byte 161-254), from the first reading of kMandarin in Unihan_Readings.txt.
  The initial is the reading's leading consonant with tone marks removed;
  zh, ch and sh give z, c and s (the first letter). y and w count as
  initials, and so do the nasals of syllables made of m, n or ng alone. A
  reading that starts with a vowel (a, e, o) has no initial. Positions that
  are no character, or whose character has no reading, have no entry.

* The toneless pinyin readings of every double-byte GBK character, for the
  search: the kMandarin readings first (the most common one leads), then
  those of kXHC1983 and kTGHZ2013, the two modern dictionaries; a character
  neither of them lists takes the readings of kHanyuPinyin instead, and a
  character with no reading at all takes those of its simplified form. Tone
  marks are removed, ü is written v, repeated readings are kept once. The
  syllables are listed once and the characters name them by index.

Python's 'gbk' codec agrees with code page 936 over the whole double-byte
range (checked against iconv's CP936), so it serves for the key codes.
Standard library only.
"""

import argparse
import bz2
import os
import sys
import unicodedata

VOWELS = "aeo"
GB2312_FIRST_BYTES = range(176, 248)
GB2312_SECOND_BYTES = range(161, 255)
GBK_FIRST_BYTES = range(0x81, 0xFF)
GBK_SECOND_BYTES = range(0x40, 0xFF)
NO_SYLLABLE = 0xFFFF
POLYPHONIC = 0x8000
NO_READING = "."
NO_INITIAL = "-"


def open_unihan(folder, name):
    """The Unihan file `name` as text lines, plain or bz2-compressed."""
    plain = os.path.join(folder, name)
    if os.path.exists(plain):
        return open(plain, encoding="utf-8"), plain
    packed = plain + ".bz2"
    if os.path.exists(packed):
        return bz2.open(packed, "rt", encoding="utf-8"), packed
    sys.exit("make_tables.py: neither %s nor %s exists" % (plain, packed))


def read_fields(folder, name, fields):
    """Unicode version of the file and {field: {code point: [values]}}."""
    stream, path = open_unihan(folder, name)
    version = "unknown"
    values = {field: {} for field in fields}
    with stream:
        for line in stream:
            if line.startswith("# Unicode version:"):
                version = line.split(":", 1)[1].strip()
                continue
            if line.startswith("#") or not line.strip():
                continue
            code, key, value = line.rstrip("\n").split("\t", 2)
            if key in values:
                values[key][int(code[2:], 16)] = value.split()
    return os.path.basename(path), version, values


def gbk_code(character):
    """The double-byte GBK code of a character, or None."""
    try:
        encoded = character.encode("gbk")
    except UnicodeEncodeError:
        return None
    return encoded[0] << 8 | encoded[1] if len(encoded) == 2 else None


def simplified_pairs(variants):
    pairs = {}
    for code, targets in variants.items():
        first = int(targets[0].split("<")[0][2:], 16)
        if first == code:
            continue
        traditional = gbk_code(chr(code))
        simplified = gbk_code(chr(first))
        if traditional is not None and simplified is not None:
            pairs[traditional] = simplified
    return sorted(pairs.items())


def initial_of(reading):
    """The initial letter of a pinyin reading, or NO_INITIAL."""
    letters = [c for c in unicodedata.normalize("NFD", reading.lower()) if "a" <= c <= "z"]
    if not letters or letters[0] in VOWELS:
        return NO_INITIAL
    return letters[0]


def syllable_of(reading):
    """A pinyin reading without tone marks, ü written v."""
    spelled = unicodedata.normalize("NFD", reading.lower()).replace("u\u0308", "v")
    return "".join(c for c in spelled if "a" <= c <= "z")


def dictionary_readings(entries):
    """The readings of kXHC1983, kTGHZ2013 or kHanyuPinyin values
    ("PAGE.POSITION:reading,reading ...")."""
    return [reading for entry in entries for reading in entry.split(":", 1)[1].split(",")]


def character_syllables(code, fields):
    """The toneless syllables of one character, most common first, each once."""
    readings = list(fields["kMandarin"].get(code, []))
    modern = dictionary_readings(fields["kXHC1983"].get(code, []) + fields["kTGHZ2013"].get(code, []))
    readings += modern or dictionary_readings(fields["kHanyuPinyin"].get(code, []))
    syllables = []
    for reading in readings:
        syllable = syllable_of(reading)
        if syllable and syllable not in syllables:
            syllables.append(syllable)
    return syllables


def gbk_characters():
    """(position, character) of every double-byte GBK code in table order."""
    position = 0
    for first in GBK_FIRST_BYTES:
        for second in GBK_SECOND_BYTES:
            try:
                yield position, bytes([first, second]).decode("gbk")
            except UnicodeDecodeError:
                pass
            position += 1


def reading_table(fields, variants):
    """The syllables in order, and per GBK position the indexes of its syllables."""
    by_position = {}
    for position, character in gbk_characters():
        syllables = character_syllables(ord(character), fields)
        simplified = variants.get(ord(character))
        if not syllables and simplified:
            syllables = character_syllables(int(simplified[0].split("<")[0][2:], 16), fields)
        if syllables:
            by_position[position] = syllables
    names = sorted({s for syllables in by_position.values() for s in syllables})
    index = {name: i for i, name in enumerate(names)}
    size = len(GBK_FIRST_BYTES) * len(GBK_SECOND_BYTES)
    return names, [[index[s] for s in by_position.get(p, [])] for p in range(size)]


def pinyin_rows(readings):
    rows = []
    for first in GB2312_FIRST_BYTES:
        row = []
        for second in GB2312_SECOND_BYTES:
            try:
                character = bytes([first, second]).decode("gbk")
            except UnicodeDecodeError:
                row.append(NO_READING)
                continue
            reading = readings.get(ord(character))
            row.append(initial_of(reading[0]) if reading else NO_READING)
        rows.append(row)
    return rows


def number_lines(numbers, per_line):
    return ["    " + " ".join("0x%X," % n if n >= POLYPHONIC else "%d," % n for n in numbers[i:i + per_line]) for i in range(0, len(numbers), per_line)]


def reading_lines(syllables, positions):
    entries = []
    starts = [0]
    pool = []
    for indexes in positions:
        if not indexes:
            entries.append(NO_SYLLABLE)
        elif len(indexes) == 1:
            entries.append(indexes[0])
        else:
            entries.append(POLYPHONIC | (len(starts) - 1))
            pool += indexes
            starts.append(len(pool))
    assert len(syllables) < POLYPHONIC and len(starts) < NO_SYLLABLE - POLYPHONIC
    lines = [
        "",
        "// The toneless pinyin syllables (u with diaeresis written v) in alphabetical",
        "// order; the reading tables name them by index.",
        "constexpr std::string_view kPinyinSyllables[] = {",
    ]
    for start in range(0, len(syllables), 12):
        lines.append("    " + " ".join('"%s",' % s for s in syllables[start:start + 12]))
    lines += [
        "};",
        "",
        "// The readings of each double-byte GBK character: the character of first",
        "// byte F (0x%02X-0x%02X) and second byte S (0x%02X-0x%02X) has the entry" % (
            GBK_FIRST_BYTES[0], GBK_FIRST_BYTES[-1], GBK_SECOND_BYTES[0], GBK_SECOND_BYTES[-1]),
        "// kPinyinReadingEntries[(F - 0x%02X) * %d + (S - 0x%02X)]: kNoSyllable when it has" % (
            GBK_FIRST_BYTES[0], len(GBK_SECOND_BYTES), GBK_SECOND_BYTES[0]),
        "// no reading, the index of its one syllable, or kPolyphonic | N when it has",
        "// several: then they are kPolyphonicReadings[kPolyphonicStarts[N]] up to",
        "// kPolyphonicReadings[kPolyphonicStarts[N + 1]], most common first.",
        "constexpr int kGbkFirstByte = 0x%02X;" % GBK_FIRST_BYTES[0],
        "constexpr int kGbkSecondByte = 0x%02X;" % GBK_SECOND_BYTES[0],
        "constexpr int kGbkSecondBytes = %d;" % len(GBK_SECOND_BYTES),
        "constexpr std::uint16_t kNoSyllable = 0x%04X;" % NO_SYLLABLE,
        "constexpr std::uint16_t kPolyphonic = 0x%04X;" % POLYPHONIC,
        "constexpr std::uint16_t kPinyinReadingEntries[] = {",
    ]
    lines += number_lines(entries, 16)
    lines += ["};", "constexpr std::uint16_t kPolyphonicStarts[] = {"]
    lines += number_lines(starts, 16)
    lines += ["};", "constexpr std::uint16_t kPolyphonicReadings[] = {"]
    lines += number_lines(pool, 24)
    lines.append("};")
    return lines


def write_tables(output, sources, pairs, rows, readings):
    lines = [
        "// Generated by data/make_tables.py; do not edit. Regenerate with:",
        "//     python3 data/make_tables.py",
        "// Sources: %s." % "; ".join("%s (Unicode %s)" % s for s in sources),
        "// Included inside an unnamed namespace by ChineseText.cpp.",
        "",
        "struct SimplifiedPair {",
        "    std::uint16_t traditional;",
        "    std::uint16_t simplified;",
        "};",
        "",
        "// Traditional to simplified: (traditional, simplified) GBK codes, sorted",
        "// by the traditional code; %d pairs." % len(pairs),
        "constexpr SimplifiedPair kSimplifiedPairs[] = {",
    ]
    for start in range(0, len(pairs), 6):
        chunk = pairs[start:start + 6]
        lines.append("    " + " ".join("{0x%04X, 0x%04X}," % pair for pair in chunk))
    lines += [
        "};",
        "",
        "// Pinyin initial of each GB2312 character, one row of 94 per first byte:",
        "// [first byte - %d][second byte - %d] is the initial letter, kNoInitial for a" % (
            GB2312_FIRST_BYTES[0], GB2312_SECOND_BYTES[0]),
        "// reading without one, kNoReading for a position with no reading.",
        "constexpr char kNoInitial = '%s';" % NO_INITIAL,
        "constexpr char kNoReading = '%s';" % NO_READING,
        "constexpr char kPinyinInitialTable[%d][%d] = {" % (len(GB2312_FIRST_BYTES), len(GB2312_SECOND_BYTES) + 1),
    ]
    for first, row in zip(GB2312_FIRST_BYTES, rows):
        lines.append('    "%s",  // 0x%02X' % ("".join(row), first))
    lines.append("};")
    lines += reading_lines(*readings)
    os.makedirs(os.path.dirname(output), exist_ok=True)
    with open(output, "w", encoding="ascii", newline="\n") as stream:
        stream.write("\n".join(lines) + "\n")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan", default="/usr/share/unicode",
                        help="folder of Unihan_Variants.txt and Unihan_Readings.txt (plain or .bz2)")
    parser.add_argument("--output", default=os.path.join(root, "src", "listtools", "generated", "ChineseTables.inc"))
    args = parser.parse_args()

    variants_file, variants_version, variant_fields = read_fields(
        args.unihan, "Unihan_Variants.txt", ["kSimplifiedVariant"])
    variants = variant_fields["kSimplifiedVariant"]
    reading_fields = ["kMandarin", "kXHC1983", "kTGHZ2013", "kHanyuPinyin"]
    readings_file, readings_version, fields = read_fields(args.unihan, "Unihan_Readings.txt", reading_fields)
    pairs = simplified_pairs(variants)
    rows = pinyin_rows(fields["kMandarin"])
    syllables, positions = reading_table(fields, variants)
    sources = [(variants_file + " kSimplifiedVariant", variants_version),
               (readings_file + " " + ", ".join(reading_fields), readings_version)]
    write_tables(args.output, sources, pairs, rows, (syllables, positions))
    print("%s: %d simplified pairs, %d characters with readings, %d GBK characters with %d readings of %d syllables" % (
        args.output, len(pairs), sum(e != NO_READING for row in rows for e in row),
        sum(1 for p in positions if p), sum(len(p) for p in positions), len(syllables)))


if __name__ == "__main__":
    main()
