#!/usr/bin/env bash
# The window rule check on small trees of its own: what it accepts, and that each
# kind of fault fails it naming the file or the entry at fault.
set -uo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/check-windows.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/casi.sh"

# A tree that follows the rule: a Designer window, a grid table, a listed one.
make_tree() {
  rm -rf "$work/t" && mkdir -p "$work/t/docs" "$work/t/sub/tests" "$work/t/build/sub"
  cd "$work/t" || exit 1
  touch sub/frmForm.cpp sub/frmForm.h sub/frmForm.ui
  touch sub/frmGriglia.cpp sub/frmAlbero.cpp
  echo 'class frmGriglia : public FinestraTabella {' >sub/frmGriglia.h
  echo 'class frmAlbero final : public FinestraAlbero {' >sub/frmAlbero.h
  touch sub/ucoCodice.cpp sub/ucoCodice.h
  printf '# comment\n\nsub/ucoCodice.cpp  controls made at run time\n' >docs/FinestreInCodice.txt
  touch sub/tests/frmProvaTest.cpp build/sub/frmGenerato.cpp  # not windows of the tree
}

make_tree
expect "tree following the rule" 0

make_tree
touch sub/frmNuova.cpp sub/frmNuova.h
echo 'class frmNuova : public QDialog {' >sub/frmNuova.h
expect "new window without Designer file nor listing" 1 "sub/frmNuova.cpp"

make_tree
touch sub/ucoNuovo.cpp
expect "new control without header" 1 "sub/ucoNuovo.cpp"

make_tree
echo 'class frmFinta : public QDialog { FinestraTabella* t; };' >sub/frmFinta.h
touch sub/frmFinta.cpp
expect "grid table named but not derived from" 1 "sub/frmFinta.cpp"

make_tree
echo 'sub/frmNuova.cpp' >>docs/FinestreInCodice.txt
touch sub/frmNuova.cpp
expect "entry without a reason" 1 "sub/frmNuova.cpp is listed without a reason"

make_tree
echo 'sub/frmSparita.cpp  gone' >>docs/FinestreInCodice.txt
expect "entry of a file that does not exist" 1 "sub/frmSparita.cpp is listed but does not exist"

make_tree
touch sub/ucoCodice.ui
expect "listed window that has a Designer file now" 1 "sub/ucoCodice.cpp has a Designer file now"

make_tree
rm docs/FinestreInCodice.txt
expect "missing list" 1 "docs/FinestreInCodice.txt is missing"

fine
