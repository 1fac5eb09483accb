#!/usr/bin/env python3
"""Rewrites literal command ids into their names from the command table (resources/commands.tsv).

In code a literal id becomes CommandIds::kName, and the file gains #include "platform/command_names.h"; in a
comment it becomes kName. Literals inside string literals and include lines are left alone. Running it again
changes nothing, so it can be re-run after merging work that brought new literals or new table rows.

    tools/name_command_ids.py [--check] [FOLDER...]     (folders default to src/ and tests/, relative to the
                                                         repository)

--check changes nothing and exits 1, listing them, when literal ids are left.
"""
import argparse
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
HEADER = "platform/command_names.h"
LITERAL = re.compile(r"(?<![\w.'])(\d{5})([uU]?)(?![\w.'])")


def load_table():
    names = {}
    for line in (ROOT / "resources" / "commands.tsv").read_text(encoding="utf-8").splitlines():
        if not line or line.startswith("#"):
            continue
        command_id, name, _text_id = line.split("\t")
        names[int(command_id)] = name
    return names


def code_spans(line, in_block):
    """The parts of a line as (start, end, kind), kind 'code', 'comment' or 'string', and whether a block
    comment is still open at its end."""
    spans = []
    i = 0
    start = 0
    kind = "comment" if in_block else "code"
    while i < len(line):
        if kind == "comment" and in_block:
            end = line.find("*/", i)
            if end < 0:
                spans.append((start, len(line), "comment"))
                return spans, True
            spans.append((start, end + 2, "comment"))
            i = start = end + 2
            in_block = False
            kind = "code"
            continue
        two = line[i:i + 2]
        if two == "//":
            spans.append((start, i, "code"))
            spans.append((i, len(line), "comment"))
            return spans, False
        if two == "/*":
            spans.append((start, i, "code"))
            start = i
            in_block = True
            kind = "comment"
            i += 2
            continue
        if line[i] in "\"'":
            quote = line[i]
            spans.append((start, i, "code"))
            j = i + 1
            while j < len(line) and line[j] != quote:
                j += 2 if line[j] == "\\" else 1
            spans.append((i, min(j + 1, len(line)), "string"))
            i = start = j + 1
            continue
        i += 1
    spans.append((start, len(line), kind))
    return spans, in_block


def rewrite(text, names):
    """The text with its literal ids named, whether code used a name, and the literals found."""
    out_lines = []
    in_block = False
    used_in_code = False
    found = []
    for number, line in enumerate(text.split("\n"), 1):
        if re.match(r"\s*#\s*include", line):
            out_lines.append(line)
            continue
        spans, in_block = code_spans(line, in_block)
        pieces = []
        for start, end, kind in spans:
            piece = line[start:end]
            if kind != "string":
                def name_it(match, kind=kind):
                    nonlocal used_in_code
                    command_id = int(match.group(1))
                    if command_id not in names:
                        return match.group(0)
                    found.append((number, command_id))
                    if kind == "code":
                        used_in_code = True
                        return "CommandIds::" + names[command_id]
                    return names[command_id]
                piece = LITERAL.sub(name_it, piece)
            pieces.append(piece)
        out_lines.append("".join(pieces))
    return "\n".join(out_lines), used_in_code, found


def add_include(text):
    if f'#include "{HEADER}"' in text:
        return text
    lines = text.split("\n")
    project = [i for i, line in enumerate(lines) if line.startswith('#include "')]
    system = [i for i, line in enumerate(lines) if line.startswith("#include <")]
    if project:
        # Into the last block of project includes; clang-format puts it in order there.
        at = project[-1] + 1
        lines.insert(at, f'#include "{HEADER}"')
    elif system:
        lines.insert(system[0], "")
        lines.insert(system[0], f'#include "{HEADER}"')
    else:
        at = next((i + 1 for i, line in enumerate(lines) if line.startswith("#pragma once")), 0)
        lines[at:at] = ["", f'#include "{HEADER}"']
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--check", action="store_true")
    parser.add_argument("folders", nargs="*", default=["src", "tests"])
    args = parser.parse_args()
    names = load_table()
    changed = []
    left = []
    for folder in args.folders:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8")
            new_text, used_in_code, found = rewrite(text, names)
            if not found:
                continue
            shown = path.relative_to(ROOT)
            left += [f"{shown}:{line}: {command_id}" for line, command_id in found]
            if args.check:
                continue
            if used_in_code:
                new_text = add_include(new_text)
            path.write_text(new_text, encoding="utf-8")
            changed.append(shown)
    if args.check:
        print("\n".join(left) if left else "no literal command ids")
        return 1 if left else 0
    print(f"named {len(left)} literal command ids in {len(changed)} files")
    for path in changed:
        print(f"  {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
