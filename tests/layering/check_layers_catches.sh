#!/usr/bin/env bash
# The layer check finds what it is for and nothing else: run on a small tree with planted violations
# beside lines that must pass (SQL words in a caption, SQL in a comment, SQL in the core, Qt in windows).
# Usage: check_layers_catches.sh CHECK_LAYERS_SCRIPT
set -euo pipefail

check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/ui" "$tree/shell" "$tree/subjects/windows" "$tree/storage" "$tree/tools"

cat >"$tree/subjects/windows/clean_window.cpp" <<'CODE'
#include <QWidget>
#include "storage/ledger_database.h"
// Reads "select * from B_KM" through the core.
const char* kCaption = "Select the subject from the list, then update the note, insert into the form and delete from the view";
const char kQuote = '"';
const char* kOther = "order matters";
CODE
cat >"$tree/storage/clean_core.cpp" <<'CODE'
#include <string>
#include "storage/sql_text.h"
const char* kList = "select * from B_SZ where lb=1 order by lsh desc";
CODE
cat >"$tree/tools/tool.cpp" <<'CODE'
#include "storage/ledger_database.h"
const char* kCount = "select count(*) from B_KM";
CODE
if ! out=$(bash "$check" "$tree"); then
  echo "clean tree refused:"; echo "$out"; exit 1
fi

cat >"$tree/ui/planted_grid.cpp" <<'CODE'
const char* kRead = "SELECT id,mc FROM chart";
CODE
cat >"$tree/shell/planted_main.cpp" <<'CODE'
void Save() { db.Execute(std::string("update B_KM set bz=") + note + " where id='1'"); }
void Drop() { db.Execute("delete from B_MX where lsh=1"); }
CODE
cat >"$tree/subjects/windows/planted_window.cpp" <<'CODE'
const char* kAdd = "insert into B_USER values(?,?,?,?)";
const char* kOrder = "x order by lsh desc";
CODE
cat >"$tree/storage/planted_core.cpp" <<'CODE'
#include <QString>
#  include "ui/tree_list.h"
#include "subjects/windows/subject_window.h"
CODE
if out=$(bash "$check" "$tree"); then
  echo "planted violations passed:"; echo "$out"; exit 1
fi
expected=(
  "ui/planted_grid.cpp:1:"
  "shell/planted_main.cpp:1:"
  "shell/planted_main.cpp:2:"
  "subjects/windows/planted_window.cpp:1:"
  "subjects/windows/planted_window.cpp:2:"
  "storage/planted_core.cpp:1:"
  "storage/planted_core.cpp:2:"
  "storage/planted_core.cpp:3:"
)
for place in "${expected[@]}"; do
  if ! grep -q "^\./$place" <<<"$out"; then
    echo "not found: $place"; echo "$out"; exit 1
  fi
done
if [ "$(grep -c . <<<"$out")" -ne "${#expected[@]}" ]; then
  echo "more findings than planted:"; echo "$out"; exit 1
fi
echo "every planted violation found, nothing else"
