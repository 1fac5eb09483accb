#!/usr/bin/env python3
"""Removes file-scope `using namespace NAME;` lines from sources and qualifies the names they brought in.

A using-directive at file scope reaches every later file of a unity batch; qualified names do not. The compiler
decides what to qualify: the file is compiled with clang, with the flags of its module from the build's
compile_commands.json, without the directive, and every name clang reports as undeclared and offers as NAME::name
is qualified at that spot. That repeats until the file compiles; a file that still fails is restored and listed.
Running it again changes nothing, so it can be re-run after merging work that brought a directive back.

    tools/qualify_using_namespace.py [--build DIR] FILE...     (DIR defaults to build/)
"""
import argparse
import json
import pathlib
import re
import shlex
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DIRECTIVE = re.compile(r"^using namespace ([\w:]+);\n", re.M)
FIXIT = re.compile(r'^fix-it:"(?P<file>[^"]+)":\{(?P<l1>\d+):(?P<c1>\d+)-(?P<l2>\d+):(?P<c2>\d+)\}:"(?P<text>[^"]*)"$', re.M)
# A name clang finds ambiguous gets no suggestion, and one close to another name a suggestion from elsewhere;
# with one directive removed it can only be from there.
UNDECLARED = re.compile(r"^(?P<file>[^:\n]+):(?P<line>\d+):(?P<col>\d+): error: (?:unknown type name|use of undeclared identifier) '(?P<word>\w+)'(?:; did you mean '[^']*'\?)?$", re.M)
MAX_ROUNDS = 40


def module_flags(build, path):
    """The include paths, definitions and language flags of the module that holds `path`, from any of the
    module's compile commands (a unity build compiles batches, not files)."""
    module = path.relative_to(ROOT).parts[1]
    for entry in json.loads((build / "compile_commands.json").read_text()):
        words = shlex.split(entry["command"])
        if f"CMakeFiles/lumenic_{module}.dir/" not in entry["command"]:
            continue
        flags = []
        for i, word in enumerate(words):
            if word.startswith(("-I", "-D", "-std=")):
                flags.append(word)
            elif word == "-isystem":
                flags += words[i:i + 2]
        return flags
    raise SystemExit(f"no compile command for module {module} in {build}")


def compile_fixits(path, flags):
    result = subprocess.run(
        ["clang++", "-fsyntax-only", "-w", "-ferror-limit=0", "-fspell-checking-limit=0",
         "-fdiagnostics-parseable-fixits", *flags, str(path)],
        capture_output=True, text=True)
    return result.returncode, result.stderr


def declared_words(namespace):
    """The capitalised words of the headers below src/ that open `namespace`: the names it may declare. Only asked
    for when clang offers no fix, so that a parameter or a member that an earlier error hid is not qualified."""
    words = set()
    opening = re.compile(rf"^namespace {re.escape(namespace)} {{", re.M)
    for header in (ROOT / "src").rglob("*.h"):
        text = header.read_text(encoding="utf-8")
        if opening.search(text):
            words |= set(re.findall(r"\b[A-Z]\w*", text))
    return words


def line_starts(data):
    starts = [0]
    for line in data.split(b"\n"):
        starts.append(starts[-1] + len(line) + 1)
    return starts


def qualify(path, flags):
    """Clang counts columns in bytes, so the file is edited as bytes."""
    original = path.read_bytes()
    names = DIRECTIVE.findall(original.decode("utf-8"))
    if not names:
        return "unchanged"
    # The directive's line and the blank line that set it apart.
    data = re.sub(rb"\n\n\n+", b"\n\n", DIRECTIVE.sub("", original.decode("utf-8")).encode("utf-8"))
    for _ in range(MAX_ROUNDS):
        path.write_bytes(data)
        code, output = compile_fixits(path, flags)
        if code == 0:
            return "qualified"
        starts = line_starts(data)
        edits = {}
        for fix in FIXIT.finditer(output):
            if pathlib.Path(fix["file"]).resolve() != path.resolve():
                continue
            begin = starts[int(fix["l1"]) - 1] + int(fix["c1"]) - 1
            end = starts[int(fix["l2"]) - 1] + int(fix["c2"]) - 1
            word = data[begin:end].decode("utf-8")
            if any(fix["text"] == f"{name}::{word}" for name in names):
                edits[begin] = (end, fix["text"].encode("utf-8"))
        if not edits and len(names) == 1:
            declared = declared_words(names[0])
            for miss in UNDECLARED.finditer(output):
                if pathlib.Path(miss["file"]).resolve() != path.resolve() or miss["word"] not in declared:
                    continue
                begin = starts[int(miss["line"]) - 1] + int(miss["col"]) - 1
                end = begin + len(miss["word"].encode("utf-8"))
                if data[begin:end].decode("utf-8") == miss["word"]:
                    edits[begin] = (end, f"{names[0]}::{miss['word']}".encode("utf-8"))
        if not edits:
            break
        for begin in sorted(edits, reverse=True):
            end, replacement = edits[begin]
            data = data[:begin] + replacement + data[end:]
    path.write_bytes(original)
    return "failed"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("files", nargs="+")
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    failed = []
    for name in args.files:
        path = pathlib.Path(name).resolve()
        outcome = qualify(path, module_flags(build, path))
        print(f"{outcome}: {path.relative_to(ROOT)}")
        if outcome == "failed":
            failed.append(name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
