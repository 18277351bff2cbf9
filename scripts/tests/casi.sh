# Sourced by the tests of the project's checks: each runs the check ($check) on
# a small tree of its own ($work/t) once a case.
#   expect <name> <0|1> [text the output must hold]
#   fine                the run's end: fails when a case did
failures=0
expect() {
  local name=$1 want=$2 text=${3:-} out rc
  out=$("$check" "$work/t" 2>&1)
  rc=$?
  [ "$rc" -ne 0 ] && rc=1
  if [ "$rc" != "$want" ] || { [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; }; then
    echo "FAIL $name: exit $rc (want $want), output:"
    echo "$out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}
fine() {
  [ "$failures" -eq 0 ] || { echo "$failures case(s) failed"; exit 1; }
}
