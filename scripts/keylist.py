#!/usr/bin/env python3
"""Writes app/languages/Zaltor.tlq, the translation editor's key list: every text of the form
localiser table and every literal text the sources hand to the translation table, each with where
it is used as its info. Run it from the top of the repository after adding texts; the key-list
test names the texts it still misses, which go into EXTRA below."""
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "app/languages/Zaltor.tlq"

# Texts the windows translate that no literal call names (lists filled from tables and the like),
# with their info.
EXTRA = {
    "High": "frmJobControl: cboJobProcessPriority",
    "Above normal": "frmJobControl: cboJobProcessPriority",
    "Normal": "frmJobControl: cboJobProcessPriority",
    "Below normal": "frmJobControl: cboJobProcessPriority",
    "Idle": "frmJobControl: cboJobProcessPriority",
    "Prompt": "frmJobControl: cboJobErrorBehavior",
    "Abort": "frmJobControl: cboJobErrorBehavior",
    "Ignore": "frmJobControl: cboJobErrorBehavior",
}

LITERAL = r'"((?:[^"\\]|\\.)*)"'
ROW = re.compile(r'\{"(\w*)",\s*(-?\d+),\s*LocalizerRow::(\w+),\s*LocalizerRow::(\w+),\s*' + LITERAL + r'\}')
WINDOW = re.compile(r'^const LocalizerRow (\w+)\[\]', re.M)
CALL = re.compile(r'(?:\b(?:Localized|Localize|ItemB|translated)|[Ll]ocali[sz]ation(?:->|\.)Item)\(\s*QStringLiteral\(\s*'
                  + LITERAL + r'\s*\)')


def unescape(text):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t', 'r': '\r'}.get(m.group(1), m.group(1)), text)


def main():
    keys = {}

    def add(key, info):
        if key == "" or "\n" in key or "\r" in key:
            return
        infos = keys.setdefault(key, [])
        if info not in infos:
            infos.append(info)

    table = (ROOT / "app/settings/LocalizerTable.cpp").read_text(encoding="utf-8")
    starts = [(m.start(), m.group(1)) for m in WINDOW.finditer(table)]
    for m in ROW.finditer(table):
        window = [name for start, name in starts if start < m.start()][-1]
        control = m.group(1) or "caption"
        add(unescape(m.group(5)), f"{window}: {control}")
    for folder in ("app", "engine", "plugins", "contract"):
        for path in sorted((ROOT / folder).rglob("*.cpp")):
            text = path.read_text(encoding="utf-8")
            for m in CALL.finditer(text):
                add(unescape(m.group(1)), str(path.relative_to(ROOT)))
    for key, info in EXTRA.items():
        add(key, info)
    lines = [key + "\u00ff=" + "~~".join(infos) for key, infos in sorted(keys.items(), key=lambda kv: kv[0].lower())]
    OUT.write_bytes("\ufeff".encode("utf-16-le") + "\r\n".join(lines).encode("utf-16-le") + "\r\n".encode("utf-16-le"))
    print(f"{len(lines)} keys written to {OUT.relative_to(ROOT)}")


main()
