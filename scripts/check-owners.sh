#!/usr/bin/env bash
# Checks that every table is written only by the folder that owns it (schema/README.md):
#   - every table of schema/*.txt names its owner (a "# owner: <folder>" line before
#     it), the owner is a folder of the tree and not a windows folder (<folder>_window),
#     and a table written in two files names the same owner in both;
#   - no source (*.cpp, *.h) of another folder writes an owned table: a literal
#     INSERT INTO / UPDATE / DELETE FROM of it in a string, a db::RecordWriter or
#     db::BulkInsert made on it, or a grid band whose table is it (band.table = "…")
#     and that names no writer (band.writer = …, the owner's grid writer);
#   - except what docs/ScrittureAmmesse.txt allows, each entry with its reason.
# Work tables (the "albo Lavoro" blocks, and any table named Tmp…) belong to the
# folder that fills them and are not checked.
#   check-owners.sh [source tree]   (default: the tree this script belongs to)
# Each write that breaks the rule is named with its file and line, as is each entry
# of the list that no longer holds; the exit status is 1 if there is any.
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"
exec python3 - <<'PYTHON'
import fnmatch
import os
import re
import sys

LIST = "docs/ScrittureAmmesse.txt"
errors = []

# --- The owners, from the schema -------------------------------------------------
owners = {}    # table -> (owner, "file:line")
lavoro = set()  # work tables
if not os.path.isdir("schema"):
    print("check-owners: schema/ is missing", file=sys.stderr)
    sys.exit(1)
for name in sorted(os.listdir("schema")):
    if not name.endswith(".txt"):
        continue
    path = "schema/" + name
    owner = None
    albo = None
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            m = re.match(r"#\s*owner:\s*(\S*)\s*$", line)
            if m:
                owner = m.group(1)
                if not owner:
                    errors.append(f"{path}:{n}: an owner line without a folder")
                elif owner.endswith("_window"):
                    errors.append(f"{path}:{n}: {owner} is a windows folder: a window writes through "
                                  "its engine, which owns the table")
                elif not os.path.isdir(owner):
                    errors.append(f"{path}:{n}: owner {owner} is not a folder of the tree")
                continue
            m = re.match(r"albo\s+(\w+)", line)
            if m:
                albo = m.group(1)
                continue
            m = re.match(r"table\s+(\w+)", line)
            if not m:
                continue
            table = m.group(1)
            if albo == "Lavoro":
                lavoro.add(table)
            if owner is None:
                errors.append(f"{path}:{n}: table {table} names no owner (a '# owner: <folder>' line before it)")
                continue
            if table in owners and owners[table][0] != owner:
                errors.append(f"{path}:{n}: table {table} is owned by {owner} here but by "
                              f"{owners[table][0]} at {owners[table][1]}")
                continue
            owners.setdefault(table, (owner, f"{path}:{n}"))


def checked(table):
    return table in owners and table not in lavoro and not table.lower().startswith("tmp")


# --- The allow-list ---------------------------------------------------------------
entries = []  # [pattern, table or None, "list:line", used]
if not os.path.isfile(LIST):
    errors.append(f"check-owners: {LIST} is missing")
else:
    with open(LIST, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split(None, 1)
            voce = parts[0]
            reason = parts[1].strip() if len(parts) > 1 else ""
            where = f"{LIST}:{n}"
            pattern, _, table = voce.partition(":")
            if not reason:
                errors.append(f"{where}: {voce} is listed without a reason")
            if table and table not in owners:
                errors.append(f"{where}: {table} is not a table of the schema")
            glob = any(ch in pattern for ch in "*?[")
            if not glob and not os.path.exists(pattern):
                errors.append(f"{where}: {pattern} is listed but does not exist")
            entries.append([pattern, table or None, where, False])


def allowed(path, table):
    for e in entries:
        pattern, t = e[0], e[1]
        if t is not None and t != table:
            continue
        if pattern.endswith("/"):
            hit = path.startswith(pattern)
        else:
            hit = fnmatch.fnmatchcase(path, pattern)
        if hit:
            e[3] = True
            return True
    return False


# --- The sources ------------------------------------------------------------------
def views(text):
    """The text with comments blanked (code) and the text with only the contents of
    string literals kept (strings); both keep every newline, so offsets give lines."""
    code = []
    strings = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            code.append(" " * (j - i))
            strings.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank = re.sub(r"[^\n]", " ", text[i:j])
            code.append(blank)
            strings.append(blank)
            i = j
        elif c == '"' or (c == "R" and text.startswith('R"', i) and (i == 0 or not text[i - 1].isalnum())):
            if c == "R":
                m = re.match(r'R"([^(\s]*)\(', text[i:])
                end = text.find(")" + (m.group(1) if m else "") + '"', i)
                end = n if end < 0 else end + len(m.group(1) if m else "") + 2
                body_start = i + (m.end() if m else 2)
                body_end = max(body_start, end - len(m.group(1) if m else "") - 2)
            else:
                j = i + 1
                while j < n and text[j] != '"' and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                end = min(j + 1, n)
                body_start, body_end = i + 1, end - 1
            code.append(text[i:end])
            strings.append(" " * (body_start - i) + text[body_start:body_end] + " " * (end - body_end))
            i = end
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            code.append(text[i:end])
            strings.append(" " * (end - i))
            i = end
        else:
            code.append(c)
            strings.append(c if c == "\n" else " ")
            i += 1
    return "".join(code), "".join(strings)


SQL = re.compile(r"\b(INSERT\s+INTO|UPDATE|DELETE\s+FROM|DELETE)\s+[\"\[]?(\w+)")
LITERAL = r'(?:u|QStringLiteral\(|QString\(|QLatin1String\()?"(\w+)"'
WRITER = re.compile(r"\b(RecordWriter|BulkInsert)\b\s*>?\s*\w*\s*[({]\s*"
                    r"(?:[^,(){};]|\((?:[^()]|\([^()]*\))*\))+,\s*" + LITERAL)
BAND = re.compile(r"\b(\w+)\.table\s*=\s*" + LITERAL)
KINDS = {"sql": "writes", "RecordWriter": "a RecordWriter writes", "BulkInsert": "a BulkInsert writes",
         "band": "a grid band without its owner's writer writes"}

skip_dirs = {".git", "Testing", "third_party"}
found = 0
for dirpath, dirnames, filenames in os.walk("."):
    dirnames[:] = sorted(d for d in dirnames if d not in skip_dirs and not d.startswith("build"))
    for name in sorted(filenames):
        if not name.endswith((".cpp", ".h")):
            continue
        path = os.path.normpath(os.path.join(dirpath, name))
        folder = path.split(os.sep)[0]
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        code, strings = views(text)
        hits = []
        for m in SQL.finditer(strings):
            hits.append((m.start(), m.group(2), "sql"))
        for m in WRITER.finditer(code):
            hits.append((m.start(), m.group(2), m.group(1)))
        for m in BAND.finditer(code):
            after = code[m.end():m.end() + 600]
            if re.search(r"\b" + re.escape(m.group(1)) + r"\.writer\s*=", after):
                continue
            hits.append((m.start(), m.group(2), "band"))
        for pos, table, kind in sorted(hits):
            if not checked(table):
                continue
            owner = owners[table][0]
            if owner == folder:
                continue
            found += 1
            if allowed(path, table):
                continue
            line = text.count("\n", 0, pos) + 1
            errors.append(f"{path}:{line}: {KINDS[kind]} {table}, owned by {owner}/: write it through a "
                          f"routine of {owner}, or list it with its reason in {LIST}")

for pattern, table, where, used in entries:
    if table is not None and not used:
        errors.append(f"{where}: {pattern}:{table} no longer writes {table}: remove the entry")

if errors:
    print("\n".join(errors), file=sys.stderr)
    sys.exit(1)
print(f"Owners: {len(owners)} tables, each written by its owner ({found} writes elsewhere allowed by {LIST}).")
PYTHON
