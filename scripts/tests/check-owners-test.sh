#!/usr/bin/env bash
# The table owner check on small trees of its own: what it accepts, and that each
# kind of fault fails it naming the file and line, or the entry, at fault.
set -uo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/check-owners.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/casi.sh"

# A tree that follows the rule: folder "conti" owns Conti and writes it every way;
# "altro" only reads it, writes its own work table, and names it in a comment;
# "altro_window" writes through the owner's grid writer; a test writes it directly.
make_tree() {
  rm -rf "$work/t" && mkdir -p "$work/t/schema" "$work/t/docs" "$work/t/conti" "$work/t/altro/tests" \
    "$work/t/altro_window" "$work/t/build/altro"
  cd "$work/t" || exit 1
  cat >schema/conti.txt <<'EOF'
albo Aziende

# owner: conti
table Conti
  Codice   Long
index Conti PrimaryKey primary : Codice

albo Lavoro

# owner: altro
table TmpConti
  Codice   Long
EOF
  cat >conti/claConti.cpp <<'EOF'
void scrivi(db::Connection& c) {
    c.exec(u"UPDATE Conti SET Codice = 1"_s);
    db::RecordWriter w(c, u"Conti"_s);
    db::BulkInsert b(c, QStringLiteral("Conti"), {u"Codice"_s});
    band.table = u"Conti"_s;
}
EOF
  cat >altro/Lettura.cpp <<'EOF'
// The old code ran "UPDATE Conti SET Codice = 0" here; now the owner does.
void leggi(db::Connection& c) {
    c.query(u"SELECT Codice FROM Conti"_s);
    c.exec(u"DELETE FROM TmpConti"_s);
    db::RecordWriter w(Globale::ConnessioneEnte(), u"TmpConti"_s);
}
EOF
  cat >altro_window/frmConti.cpp <<'EOF'
void carica() {
    b.table = u"Conti"_s;
    b.keyColumns = {u"Codice"_s};
    b.writer = claConti::ScrittoreGriglia();
}
EOF
  echo 'void prova(db::Connection& c) { c.exec(u"DELETE FROM Conti"_s); }' >altro/tests/ProvaTest.cpp
  echo 'void generato(db::Connection& c) { c.exec(u"DELETE FROM Conti"_s); }' >build/altro/gen.cpp
  printf '# comment\n\n*/tests/*  tests set up their data directly\n' >docs/ScrittureAmmesse.txt
}

make_tree
expect "tree following the rule" 0

# Each way of writing another folder's table, on line 2 of a new file.
while IFS='|' read -r name code text; do
  make_tree
  printf 'void f(db::Connection& c) {\n%s\n}\n' "$code" >altro/Scrive.cpp
  expect "$name" 1 "$text"
done <<'EOF'
literal UPDATE|    c.exec(u"UPDATE Conti SET Codice = 2 WHERE Codice = ?"_s, {1});|altro/Scrive.cpp:2: writes Conti, owned by conti/
literal INSERT split over two literals|    c.exec(u"INSERT INTO "  "Conti (Codice) VALUES (1)"_s);|altro/Scrive.cpp:2: writes Conti
literal DELETE|    c.exec(QStringLiteral("DELETE FROM Conti WHERE Codice = 1"));|altro/Scrive.cpp:2: writes Conti
record writer|    db::RecordWriter(c, QStringLiteral("Conti")).set(u"Codice"_s, 1).insert();|altro/Scrive.cpp:2: a RecordWriter writes Conti
bulk insert over a call|    auto b = std::make_unique<db::BulkInsert>(Globale::ConnessioneEnte(), u"Conti"_s, colonne);|altro/Scrive.cpp:2: a BulkInsert writes Conti
grid band without a writer|    b.table = u"Conti"_s;|altro/Scrive.cpp:2: a grid band without its owner's writer writes Conti
EOF

make_tree
printf 'void f(db::Connection& c) {\n    db::BulkInsert b(\n        c, u"Conti"_s, {u"Codice"_s});\n}\n' >altro/Scrive.cpp
expect "bulk insert over two lines" 1 "altro/Scrive.cpp:2: a BulkInsert writes Conti"

make_tree
printf 'void f() {\n    b.table = u"Conti"_s;\n}\n' >altro_window/frmAltro.cpp
expect "window folder writing its engine's table" 1 "altro_window/frmAltro.cpp:2"

make_tree
printf 'void f(db::Connection& c) { c.exec(u"UPDATE Conti SET Codice = 2"_s); }\n' >altro/Scrive.cpp
echo 'altro/Scrive.cpp:Conti  the copy of a whole table' >>docs/ScrittureAmmesse.txt
expect "write allowed with its reason" 0

make_tree
printf 'void f(db::Connection& c) { c.exec(u"UPDATE Conti SET Codice = 2"_s); }\n' >altro/Scrive.cpp
echo 'altro/Scrive.cpp:Conti' >>docs/ScrittureAmmesse.txt
expect "entry without a reason" 1 "is listed without a reason"

make_tree
echo 'altro/Lettura.cpp:Conti  pending: moved by another work' >>docs/ScrittureAmmesse.txt
expect "entry of a write that is gone" 1 "altro/Lettura.cpp:Conti no longer writes Conti: remove the entry"

make_tree
echo 'altro/Sparito.cpp  gone' >>docs/ScrittureAmmesse.txt
expect "entry of a file that does not exist" 1 "altro/Sparito.cpp is listed but does not exist"

make_tree
sed -i 's/^# owner: conti$//' schema/conti.txt
expect "table without an owner" 1 "schema/conti.txt:4: table Conti names no owner"

make_tree
sed -i 's/^# owner: conti$/# owner: conti_window/' schema/conti.txt
expect "windows folder as owner" 1 "conti_window is a windows folder"

make_tree
sed -i 's/^# owner: conti$/# owner: sparito/' schema/conti.txt
expect "owner that is not a folder" 1 "owner sparito is not a folder of the tree"

make_tree
printf 'albo Aziende\n\n# owner: altro\ntable Conti\n  Nota  Memo\n' >schema/altro.txt
expect "table owned by two folders" 1 "schema/conti.txt:4: table Conti is owned by conti here but by altro at schema/altro.txt:4"

make_tree
rm docs/ScrittureAmmesse.txt
expect "missing list" 1 "docs/ScrittureAmmesse.txt is missing"

fine
