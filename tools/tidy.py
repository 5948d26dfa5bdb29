#!/usr/bin/env python3
"""Runs clang-tidy with the checks of .clang-tidy over the project's own C++
files (src/, tests/, bench/, tools/; never generated files) of a compile
database, several files at once.

A file that was clean is remembered (in BUILD_DIR/tidy-cache/) by a digest of
everything its result depends on: clang-tidy's version, the .clang-tidy
files, the file's compile command and text, and the text of every project
header. An
unchanged file is then not checked again; a change to any header checks all.

Usage: tools/tidy.py BUILD_DIR [--jobs N] [--fix] [--clang-tidy PATH] [--extra-arg ARG]... [FILE...]
(--extra-arg: passed on to clang-tidy, as for a cross build's own headers)
Exit status 1 when there is a finding; with --fix, the fixes are applied
(each once, however many files include a header) and the status is 0.
"""
import argparse
import collections
import concurrent.futures
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
OWN_FOLDERS = ("src", "tests", "bench", "tools")
HEADER_SUFFIXES = {".h", ".hpp", ".def", ".inc", ".in"}
FINDING = re.compile(r"^(?P<where>[^\s:][^:]*:\d+:\d+): (?:warning|error): .*\[(?P<check>[\w.,-]+)\]$")


def pinned_clang_tidy():
    """clang-tidy at the version the sources are kept to (tools/llvm-tool.sh,
    which says why on standard error when there is none)."""
    found = subprocess.run([TOP / "tools" / "llvm-tool.sh", "clang-tidy"], stdout=subprocess.PIPE, text=True)
    if found.returncode != 0:
        sys.exit(found.returncode)
    return found.stdout.strip()


def own(path):
    try:
        relative = path.relative_to(TOP)
    except ValueError:
        return None
    if relative.parts[0] not in OWN_FOLDERS:
        return None
    return relative


def project_headers_digest():
    digest = hashlib.sha256()
    for folder in OWN_FOLDERS:
        for path in sorted((TOP / folder).rglob("*")):
            if (path.suffix in HEADER_SUFFIXES or path.name == ".clang-tidy") and path.is_file():
                digest.update(str(path.relative_to(TOP)).encode() + b"\0" + path.read_bytes())
    return digest.hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", type=Path)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--fix", action="store_true", help="apply the checks' fixes")
    parser.add_argument("--clang-tidy", help="the clang-tidy to run (default: tools/llvm-tool.sh clang-tidy)")
    parser.add_argument("--extra-arg", action="append", default=[], help="an argument for the compiler, as clang-tidy's")
    parser.add_argument("files", nargs="*", type=Path)
    args = parser.parse_intermixed_args()

    database = args.build_dir / "compile_commands.json"
    if not database.is_file():
        sys.exit(f"tidy: no {database}: configure that build tree first")
    entries = {}
    for entry in json.loads(database.read_text()):
        path = (Path(entry["directory"]) / entry["file"]).resolve()
        relative = own(path)
        if relative and path.suffix == ".cpp":
            entries[relative] = entry
    if args.files:
        wanted = {own(f.resolve()) for f in args.files}
        entries = {k: v for k, v in entries.items() if k in wanted}
    if not entries:
        sys.exit("tidy: no file of ours in the compile database")

    clang_tidy = args.clang_tidy or pinned_clang_tidy()
    version = subprocess.run([clang_tidy, "--version"], capture_output=True, text=True).stdout
    common = hashlib.sha256(
        (version + (TOP / ".clang-tidy").read_text() + project_headers_digest() + "\0".join(args.extra_arg)).encode()
    ).hexdigest()
    cache = args.build_dir / "tidy-cache"
    cache.mkdir(exist_ok=True)
    fixes = Path(tempfile.mkdtemp(prefix="strikeloom-tidy-")) if args.fix else None
    # Our headers, also as the libraries include them: through the views of
    # src/ in the build tree (cmake/StrikeloomViews.cmake).
    header_filter = ("^(" + re.escape(str(TOP)) + "/(" + "|".join(OWN_FOLDERS) + ")|" +
                     re.escape(str(args.build_dir.resolve())) + "/views)/")

    def key(relative, entry):
        command = entry.get("command") or " ".join(entry.get("arguments", []))
        text = (TOP / relative).read_bytes()
        return hashlib.sha256(common.encode() + command.encode() + b"\0" + text).hexdigest()

    def check(item):
        index, (relative, entry) = item
        digest = key(relative, entry)
        if not args.fix and (cache / digest).exists():
            return relative, digest, None, ""
        command = [clang_tidy, "-p", str(args.build_dir), "--quiet", "--header-filter=" + header_filter,
                   # The database is GCC's; clang does not know some of its warning options.
                   "--extra-arg=-Wno-unknown-warning-option"] + [f"--extra-arg={a}" for a in args.extra_arg] + [
                       str(TOP / relative)]
        if fixes:
            command.insert(1, f"--export-fixes={fixes}/{index}.yaml")
        done = subprocess.run(command, capture_output=True, text=True, cwd=TOP)
        return relative, digest, done.returncode, done.stdout + done.stderr

    seen = set()
    by_check = collections.Counter()
    files_with_findings = set()
    checked = cached = 0
    failures = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for relative, digest, status, output in pool.map(check, enumerate(sorted(entries.items()))):
            if status is None:
                cached += 1
                continue
            checked += 1
            findings = []
            block = []
            matched = False
            for line in output.splitlines():
                match = FINDING.match(line)
                if match:
                    matched = True
                    block = [line]
                    if match["where"] not in seen:
                        seen.add(match["where"])
                        findings.append((match, block))
                        by_check[match["check"].split(",")[0]] += 1
                        files_with_findings.add(match["where"].split(":")[0])
                elif block and not line.endswith(" warnings generated.") and "Suppressed" not in line \
                        and "Use -header-filter" not in line and "Use -system-headers" not in line:
                    block.append(line)
            for _, lines in findings:
                print("\n".join(lines))
            if status == 0 and not matched:
                (cache / digest).touch()
            elif status != 0 and not matched:
                failures.append(relative)
                print(f"tidy: clang-tidy failed on {relative}:\n{output}")

    if fixes:
        subprocess.run([tool("clang-apply-replacements", "clang-tools"), "--remove-change-desc-files", str(fixes)], check=True)
        shutil.rmtree(fixes, ignore_errors=True)
    if not args.files:
        used = {key(r, e) for r, e in entries.items()}
        for old in cache.iterdir():
            if old.name not in used:
                old.unlink()

    total = sum(by_check.values())
    if fixes:
        print(f"tidy: applied the fixes of {total} findings; run again to see what is left")
        return 0
    print(f"tidy: {len(entries)} files ({checked} checked, {cached} unchanged since a clean check): "
          f"{total} findings in {len(files_with_findings)} files")
    for name, count in by_check.most_common():
        print(f"  {count:4d} {name}")
    return 1 if total or failures else 0


if __name__ == "__main__":
    sys.exit(main())
