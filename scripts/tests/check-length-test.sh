#!/usr/bin/env bash
# The function length check on small trees of its own: the limit itself, what is
# out of its reach, and the list of pending offenders.
set -uo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/check-length.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/casi.sh"

# function <name> <lines>: a C++ function whose end line is <lines> after its start.
function_of() {
  local name=$1 lines=$2 i
  echo "int $name(int a)"
  echo "{"
  for ((i = 3; i < lines; i++)); do echo "  a += $i;"; done
  echo "  return a;"
  echo "}"
}

make_tree() {
  rm -rf "$work/t" && mkdir -p "$work/t/docs" "$work/t/sub/tests" "$work/t/build/sub" "$work/t/bench"
  cd "$work/t" || exit 1
  { echo '#include "Corta.h"'; function_of Breve 10; function_of AlLimite 200; } >sub/Corta.cpp
  # Out of reach: tests, benchmarks and build trees.
  function_of LungaDiProva 300 >sub/tests/ProvaTest.cpp
  function_of LungaMisura 300 >bench/Misura.cpp
  function_of LungaGenerata 300 >build/sub/Generato.cpp
  printf '# comment\n\n' >docs/FunzioniLunghe.txt
}

make_tree
expect "functions of up to 200 lines" 0

make_tree
{ echo; echo 'namespace n {'; function_of Lunga 201; echo '}'; } >>sub/Corta.cpp
expect "a function of 201 lines" 1 "sub/Corta.cpp:216:Lunga is 201 lines long"

make_tree
{ echo 'struct S {'; function_of Metodo 250; echo '};'; } >sub/Classe.h
expect "an inline member in a header" 1 "sub/Classe.h:2:Metodo is 250 lines long"

make_tree
function_of Lunga 201 >sub/Lunga.cpp
echo 'sub/Lunga.cpp:Lunga  pending: split elsewhere' >>docs/FunzioniLunghe.txt
expect "a listed offender" 0

make_tree
function_of Lunga 201 >sub/Lunga.cpp
echo 'sub/Lunga.cpp:Lunga' >>docs/FunzioniLunghe.txt
expect "an entry without a reason" 1 "docs/FunzioniLunghe.txt:3: sub/Lunga.cpp:Lunga is listed without a reason"

make_tree
echo 'sub/Corta.cpp:AlLimite  pending: split elsewhere' >>docs/FunzioniLunghe.txt
expect "an entry no longer over the limit" 1 "docs/FunzioniLunghe.txt:3: sub/Corta.cpp:AlLimite is not over 200 lines"

fine
