#!/usr/bin/env python3
"""Writes app/languages/Zaltor.tlq, the translation editor's key list: every text of the form
localiser table and every text the sources hand to the translation table, each with where it is
used as its info. Run it from the top of the repository after adding texts; with --check it only
tells whether the file is up to date (the test suite runs it so).

A text reaches the list when it is a literal in the first argument of a translation call (both
texts of a choice between two), when a variable handed to such a call is given it (in the function
that hands it on, else as a member of its class) or gets it from a function that returns it, or
when it is marked QT_TR_NOOP("...") where it is written: in a table, or wherever a translation
call gets it later by other ways."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "app/languages/Zaltor.tlq"

# Calls whose first argument is the English text, in every file.
CALLS = r"(?:\b(?:Localized|Localize|ItemB|translated|localize|m_localize)|[Ll]ocali[sz](?:ation|er)(?:->|\.)Item)"
# A control's caption with its "&" mark, whose key is the text without it.
CAPTIONS = r"\bLocalizedCaption"
# Helpers of one file that hand one of their arguments (by position) to a translation call.
HELPERS = {
    "app/dialogs/frmOptions.cpp": {"text": 0},
    "app/settings/frmJobControl.cpp": {"alert": 0},
    "app/controller/JobExecution.cpp": {"failure": 1},
    "engine/operations/cProject.cpp": {"text": 0, "localized": 1},
    "engine/operations/cProjectInfo.cpp": {"text": 0},
    "engine/operations/cCompareInterface.cpp": {"log": 0},
    "engine/operations/cSyncInterface.cpp": {"tally": 2},
    "plugins/common/ConnectionBase.cpp": {"addRootCommand": 1},
    "plugins/ftp/Connection.cpp": {"addRootCommand": 1},
    "plugins/filesystem/Connection.cpp": {"addRootCommand": 1},
    "plugins/filesystem/FolderReader.cpp": {"leaveOut": 0, "ListingFailure": 0},
    "plugins/filesystem/FileWriter.cpp": {"ListingFailure": 0},
}

LITERAL = r'"((?:[^"\\]|\\.)*)"'
ROW = re.compile(r'\{"(\w*)",\s*(-?\d+),\s*LocalizerRow::(\w+),\s*LocalizerRow::(\w+),\s*' + LITERAL + r'\}')
WINDOW = re.compile(r'^const LocalizerRow (\w+)\[\]', re.M)
MARKED = re.compile(r'\bQT_TR_NOOP\(\s*((?:' + LITERAL + r'\s*)+)\)')
# Adjacent literals form one text.
PIECES = re.compile(r'(?:\b(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1)\(\s*)?'
                    r'((?:u?' + LITERAL + r'\s*)+)')
STRING = re.compile(r'u?' + LITERAL)


def without_comments(text):
    """The source with its comments blanked out, its literals kept."""
    def keep(m):
        piece = m.group(0)
        return piece if piece[0] in "\"'" else re.sub(r"[^\n]", " ", piece)
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', keep, text, flags=re.S)


def unescape(text):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t', 'r': '\r'}.get(m.group(1), m.group(1)), text)


def without_mark(caption):
    """A caption's text without its "&" shortcut mark; "&&" is a plain "&"."""
    return re.sub(r"&(.)", r"\1", caption)


def joined(literals):
    return "".join(unescape(m.group(1)) for m in STRING.finditer(literals))


def argument(text, start, index):
    """The text of argument index of the call whose "(" is at start; None when it has fewer."""
    depth = 0
    current = 0
    begin = start + 1
    i = start
    while i < len(text):
        c = text[i]
        if c == '"' or c == "'":
            i += 1
            while i < len(text) and text[i] != c:
                i += 2 if text[i] == "\\" else 1
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                return text[begin:i] if current == index else None
        elif c == "," and depth == 1:
            if current == index:
                return text[begin:i]
            current += 1
            begin = i + 1
        i += 1
    return None


def texts_of(argument_text):
    """The texts a translation call may get from its argument: its literals, both sides of a
    choice; none when it names no literal."""
    return [joined(m.group(1)) for m in PIECES.finditer(argument_text)]


def skip_literal(text, i):
    """The index after the literal that starts at i."""
    quote = text[i]
    i += 1
    while i < len(text) and text[i] != quote:
        i += 2 if text[i] == "\\" else 1
    return i + 1


def expression_end(text, i):
    """Where the expression from i ends: its ";" or the "," or closing bracket of the call it is
    in."""
    depth = 0
    while i < len(text):
        c = text[i]
        if c in "\"'":
            i = skip_literal(text, i)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                return i
            depth -= 1
        elif c in ";," and depth == 0:
            return i
        i += 1
    return i


IDENTIFIER = re.compile(r"\s*([A-Za-z_]\w*)\s*$")
# The function a value comes from: the last name before its first call, with its class.
CALLED = re.compile(r"^\s*(?:\w+\s*(?:->|\.)\s*)*((?:\w+::)*)(\w+)\s*\(")


def assigned(text, name):
    """The values a variable or member is given in text, as written."""
    for m in re.finditer(r"\b" + name + r"\s*(?:=(?!=)|\{)", text):
        yield text[m.end():expression_end(text, m.end())]


def returned(sources, qualifier, function):
    """What the functions of that name (of that class, when the call names one) return, over every
    source, as written."""
    definition = re.compile(r"^[^\s#/][^;{}\n]*\b" + re.escape(qualifier) + function + r"\s*\(", re.M)
    for text in sources.values():
        for m in definition.finditer(text):
            body = text.find("\n{", m.end())
            close = text.find("\n}", body)
            if body < 0 or close < 0 or ";" in text[m.end():body]:
                continue
            for r in re.finditer(r"\breturn\b", text[body:close]):
                begin = body + r.end()
                yield text[begin:expression_end(text, begin)]


def followed(sources, headers, name, text, given, at):
    """The texts a variable handed to a translation call holds: the literals it is given, or what
    the function it is given from returns. It is looked for in the function that hands it on
    (whose body opens with "{" at the start of a line), else in its source and header (a member)."""
    m = IDENTIFIER.match(given)
    if not m:
        return []
    start = max(text.rfind("\n{", 0, at), 0)
    values = list(assigned(text[start:at], m.group(1)))
    if not values:
        values = list(assigned(text + headers.get(name, ""), m.group(1)))
    found = []
    for value in values:
        texts = texts_of(value)
        called = CALLED.match(value)
        if not texts and called:
            qualifier, function = called.groups()
            results = list(returned(sources, qualifier, function)) or list(returned(sources, "", function))
            texts = [key for result in results for key in texts_of(result)]
        found += texts
    return found


def main():
    keys = {}

    def add(key, info):
        if key == "" or "\n" in key or "\r" in key:
            return
        infos = keys.setdefault(key, [])
        if info not in infos:
            infos.append(info)

    table = (ROOT / "app/program/LocalizerTable.cpp").read_text(encoding="utf-8")
    starts = [(m.start(), m.group(1)) for m in WINDOW.finditer(table)]
    for m in ROW.finditer(table):
        window = [name for start, name in starts if start < m.start()][-1]
        control = m.group(1) or "caption"
        add(unescape(m.group(5)), f"{window}: {control}")
    sources = {str(path.relative_to(ROOT)): without_comments(path.read_text(encoding="utf-8"))
               for folder in ("app", "engine", "plugins", "contract")
               for path in sorted((ROOT / folder).rglob("*.cpp"))}
    headers = {name: without_comments((ROOT / name).with_suffix(".h").read_text(encoding="utf-8"))
               for name in sources if (ROOT / name).with_suffix(".h").exists()}
    for name, text in sources.items():
        calls = [(re.compile(CALLS + r"\s*\("), 0, False), (re.compile(CAPTIONS + r"\s*\("), 0, True)]
        calls += [(re.compile(r"\b" + helper + r"\s*\("), index, False)
                  for helper, index in HELPERS.get(name, {}).items()]
        for pattern, index, caption in calls:
            for m in pattern.finditer(text):
                given = argument(text, m.end() - 1, index) or ""
                for key in texts_of(given) or followed(sources, headers, name, text, given, m.start()):
                    add(without_mark(key) if caption else key, name)
        for m in MARKED.finditer(text):
            add(joined(m.group(1)), name)
    lines = [key + "\u00ff=" + "~~".join(infos) for key, infos in sorted(keys.items(), key=lambda kv: kv[0].lower())]
    data = "\ufeff".encode("utf-16-le") + "\r\n".join(lines).encode("utf-16-le") + "\r\n".encode("utf-16-le")
    if "--check" in sys.argv[1:]:
        if OUT.read_bytes() != data:
            print(f"{OUT.relative_to(ROOT)} is not up to date: run scripts/keylist.py")
            return 1
        return 0
    OUT.write_bytes(data)
    print(f"{len(lines)} keys written to {OUT.relative_to(ROOT)}")
    return 0


sys.exit(main())
