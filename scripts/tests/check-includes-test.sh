#!/usr/bin/env bash
# The include order check on small trees of its own: what it accepts, and that each
# kind of include that points up or into a window fails it naming the file and line.
set -uo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/check-includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/casi.sh"

# Three subsystems in order: basso, medio, alto. Each engine includes its own folder
# and the engines below; each window the windows below; tests and programs include
# anything.
make_tree() {
  rm -rf "$work/t" && mkdir -p "$work/t/basso/widgets" "$work/t/medio/tests" "$work/t/alto" "$work/t/apps/main"
  cd "$work/t" || exit 1
  printf 'add_subdirectory(basso)\nadd_subdirectory(medio)\nadd_subdirectory(alto)\nadd_subdirectory(apps/main)\n' \
    >CMakeLists.txt
  printf '#pragma once\n' >basso/claBasso.h
  printf '#pragma once\n' >basso/frmBasso.h
  printf '#pragma once\n' >basso/widgets/Pannello.h
  printf '#include "medio/claMedio.h"\n\n#include "basso/claBasso.h"\n#include <QString>\n' >medio/claMedio.cpp
  printf '#pragma once\n#include "basso/claBasso.h"\n' >medio/claMedio.h
  printf '#include "medio/claMedio.h"\n#include "basso/frmBasso.h"\n#include "basso/widgets/Pannello.h"\n' \
    >medio/frmMedio.cpp
  printf '#include "alto/claAlto.h"\n' >medio/tests/MedioTest.cpp
  printf '#include "alto/claAlto.h"\n' >apps/main/main.cpp
  printf '#pragma once\n#include "medio/claMedio.h"\n' >alto/claAlto.h
}

make_tree
expect "tree following the order" 0

# file|include added on line 2|text the refusal holds
while IFS='|' read -r name file include text; do
  make_tree
  printf '#include "basso/claBasso.h"\n#include "%s"\n' "$include" >"$file"
  expect "$name" 1 "$text"
done <<'EOF'
engine including a later engine|basso/claNuova.cpp|medio/claMedio.h|basso/claNuova.cpp:2: includes medio/claMedio.h, but medio is configured after basso
engine header including a later engine|medio/claNuova.h|alto/claAlto.h|medio/claNuova.h:2: includes alto/claAlto.h, but alto is configured after medio
window including a later window|basso/frmNuova.cpp|medio/frmMedio.h|basso/frmNuova.cpp:2: includes medio/frmMedio.h
engine including an earlier window|medio/claNuova.cpp|basso/frmBasso.h|medio/claNuova.cpp:2: an engine source includes the window file basso/frmBasso.h
engine including an earlier widget|medio/claNuova.cpp|basso/widgets/Pannello.h|medio/claNuova.cpp:2: an engine source includes the window file basso/widgets/Pannello.h
engine including its own window|medio/claNuova.cpp|medio/frmMedio.h|medio/claNuova.cpp:2: an engine source includes the window file medio/frmMedio.h
EOF

make_tree
rm CMakeLists.txt
expect "missing build order" 1 "CMakeLists.txt is missing"

fine
