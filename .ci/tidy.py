#!/usr/bin/env python3
"""Lists every product function longer than 60 lines or with a cognitive complexity above 25
(clang-tidy-14) and fails when there is one.

A function may stay above a limit only with a NOLINT comment on the line clang-tidy names (or
a NOLINTNEXTLINE above it) that names the check and says why, e.g.

    void Dispatch() {  // NOLINT(readability-function-size): one case per keyword, in file order

A NOLINT for these checks without such a reason fails too. Native sources are checked with
the native build's compile database, the Win32 view with the Windows build's (when that build
folder exists); clang-tidy runs over the files in parallel.

Usage: python3 .ci/tidy.py [native build folder, default build] [Windows build folder, default build-win]
"""
import concurrent.futures
import functools
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PRODUCT = ("app", "curves", "exchange", "util", "platform", "tools")
CHECKS = "-*,readability-function-cognitive-complexity,readability-function-size"
CONFIG = ("{CheckOptions: ["
          "{key: readability-function-cognitive-complexity.Threshold, value: 25},"
          "{key: readability-function-cognitive-complexity.DescribeBasicIncrements, value: false},"
          "{key: readability-function-size.LineThreshold, value: 60}]}")
TIDY = os.environ.get("KQ73_CLANG_TIDY", "clang-tidy-14")
WARNING = re.compile(r"^(/[^:]+):(\d+):\d+: warning: (.*) \[(readability-function-[a-z-]+)\]$")
SIZE_NOTE = re.compile(r"note: (\d+ lines including whitespace and comments \(threshold \d+\))")
# A NOLINT for one of the two checks, and what follows its closing parenthesis.
# GCC's own header folders (lib/gcc/TARGET/VERSION/include and include-fixed).
GCC_OWN = re.compile(r"/lib/gcc/[^/]+/[^/]+/include(-fixed)?$")
NOLINT = re.compile(r"NOLINT(?:NEXTLINE)?\(([^)]*readability-function-[^)]*)\)(.*)")


def product_file(path):
    rel = os.path.relpath(path, ROOT)
    return rel.split(os.sep)[0] in PRODUCT and not rel.startswith("..")


def configure(build):
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"],
                   check=True, stdout=subprocess.DEVNULL)


def translation_units(build):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        for entry in json.load(f):
            path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
            if product_file(path):
                command = entry.get("arguments") or entry["command"].split()
                yield build, path, command[0]


@functools.lru_cache(maxsize=None)
def cross_arguments(compiler):
    """What clang needs to parse as a cross compiler does: its target and its system headers."""
    name = os.path.basename(compiler)
    if "mingw32" not in name:
        return ()
    probe = subprocess.run([compiler, "-E", "-x", "c++", "-", "-v"], input="", text=True,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    lines = probe.stderr.splitlines()
    start = lines.index("#include <...> search starts here:") + 1
    end = lines.index("End of search list.")
    # Clang keeps its own builtin headers (intrinsics, stddef.h): GCC's, in GCC's own include
    # folders, use builtins clang does not know.
    args = ["--extra-arg-before=--target=" + name.split("-g++")[0].split("-gcc")[0], "--extra-arg=-nostdlibinc"]
    folders = [os.path.normpath(d.strip()) for d in lines[start:end]]
    args += ["--extra-arg=-isystem" + d for d in folders if not GCC_OWN.search(d)]
    return tuple(args)


def run_tidy(job):
    build, path, compiler = job
    header_filter = "^" + re.escape(ROOT) + "/(" + "|".join(PRODUCT) + ")/"
    done = subprocess.run([TIDY, "-quiet", "-p", build, "--checks=" + CHECKS, "--config=" + CONFIG,
                           "--header-filter=" + header_filter, *cross_arguments(compiler), path],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    found = set()
    lines = done.stdout.splitlines()
    for i, line in enumerate(lines):
        m = WARNING.match(line)
        if m and product_file(m.group(1)):
            text = m.group(3)
            # The size check says the count in the note that follows its warning.
            note = SIZE_NOTE.search(lines[i + 1]) if i + 1 < len(lines) else None
            if note:
                text += " (" + note.group(1) + ")"
            found.add((os.path.relpath(m.group(1), ROOT), int(m.group(2)), text, m.group(4)))
    if done.returncode != 0 and not found:
        # A file clang-tidy cannot parse is a failure of this check, not a pass.
        return path, None, done.stdout + done.stderr
    return path, found, ""


def reasonless_nolints():
    """NOLINT comments for the two checks that say no reason after the check's name."""
    bad = []
    for folder in PRODUCT:
        for dirpath, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(names):
                if not name.endswith((".cpp", ".hpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = NOLINT.search(line)
                        if m and len(m.group(2).strip(" :-—")) < 10:
                            bad.append(f"{os.path.relpath(path, ROOT)}:{number}: NOLINT without a reason")
    return bad


def main():
    native = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build"))
    windows = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build-win"))
    configure(native)
    jobs = dict()
    builds = [native] + ([windows] if os.path.isdir(windows) else [])
    for build in builds:
        if build != native:
            configure(build)
        for job in translation_units(build):
            jobs.setdefault(job[1], job)  # a file both builds compile is checked once
    warnings, failures = set(), []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for path, found, why in pool.map(run_tidy, sorted(jobs.values())):
            if found is None:
                failures.append(f"{os.path.relpath(path, ROOT)}: clang-tidy failed:\n{why}")
            else:
                warnings |= found
    for path, line, text, check in sorted(warnings):
        print(f"{path}:{line}: {text} [{check}]")
    problems = failures + reasonless_nolints()
    for p in problems:
        print(p)
    print(f"{len(jobs)} files checked; {len(warnings)} functions above 60 lines or complexity 25")
    return 1 if warnings or problems else 0


if __name__ == "__main__":
    sys.exit(main())
