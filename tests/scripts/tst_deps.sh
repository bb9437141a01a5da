#!/usr/bin/env bash
# scripts/deps against a stand-in package database: a listed name that only
# another installed package provides counts as installed, so nothing is
# installed when nothing is missing; a missing package is installed alone.
set -euo pipefail
deps=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"

# Stand-ins: dpkg-query answers from $work/db (lines "package|provides");
# apt-get and sudo only note that they were called.
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
db=$STUB_DB
if [ $# -ge 3 ]; then
  grep -q "^$3|" "$db" && { printf 'install ok installed'; exit 0; }
  exit 1
fi
while IFS='|' read -r p prov; do printf 'ii |%s|%s\n' "$p" "$prov"; done <"$db"
STUB
for tool in apt-get sudo; do
  printf '#!/usr/bin/env bash\necho "%s $*" >>"$STUB_CALLS"\n' "$tool" >"$work/bin/$tool"
done
chmod +x "$work/bin/"*

listed=$(sed -n '/^packages=(/,/^)/p' "$deps" | sed '1d;$d' | tr -s ' \n' '\n' | sed '/^$/d')
failures=0
check() { # name, expected apt-get install line (empty: none), expected --check status
  local name=$1 expected=$2 status=$3
  : >"$work/calls"
  STUB_DB=$work/db STUB_CALLS=$work/calls PATH="$work/bin:$PATH" bash "$deps" >/dev/null
  local installed
  installed=$(grep -o 'apt-get install .*' "$work/calls" || true)
  if [ "$installed" != "$expected" ]; then
    echo "FAIL $name: expected '${expected}', got '${installed}'"
    failures=$((failures + 1))
  fi
  local got=0
  STUB_DB=$work/db STUB_CALLS=$work/calls PATH="$work/bin:$PATH" bash "$deps" --check >/dev/null || got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL $name: --check gave $got, expected $status"
    failures=$((failures + 1))
  fi
  [ "$failures" -eq 0 ] && echo "PASS $name"
  return 0
}

# Every listed name installed under its own name.
printf '%s|\n' $listed >"$work/db"
check "all installed" "" 0

# The first listed name only provided (with a version) by a package of another name.
first=$(echo "$listed" | head -1)
{ echo "$listed" | sed 1d | sed 's/$/|/'; echo "renamed-package|other-name, $first (= 1.0-1)"; } >"$work/db"
check "one name provided by another package" "" 0

# The last listed name missing: it alone is installed.
last=$(echo "$listed" | tail -1)
echo "$listed" | sed '$d' | sed 's/$/|/' >"$work/db"
check "one package missing" "apt-get install -y --no-install-recommends $last" 1

exit $((failures > 0))
