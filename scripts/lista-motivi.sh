# Sourced by the checks that keep a list of allowed exceptions: each line of
# such a list is "entry  reason" ("#" starts a comment, blank lines are skipped).
#   voci_lista FILE   prints "line<TAB>entry<TAB>reason" for each entry, the
#                     reason empty when the line gives none.
voci_lista() {
  local n=0 line key
  while IFS= read -r line || [ -n "$line" ]; do
    n=$((n + 1))
    line=${line%%#*}
    line=$(printf '%s' "$line" | sed -e 's/[[:space:]]*$//')
    [ -z "$line" ] && continue
    key=${line%%[[:space:]]*}
    printf '%s\t%s\t%s\n' "$n" "$key" "$(printf '%s' "${line#"$key"}" | sed -e 's/^[[:space:]]*//')"
  done <"$1"
}
