#!/usr/bin/env bash
# The path tells the layer. Fails, naming each offending line, when
#   - a file of money_ui (src/ui, src/shell, any windows/ folder) holds SQL text in a string literal: the
#     windows reach the ledger only through the core, where the statements are tested;
#   - a core file (the rest of src/, but src/tools) includes a Qt header or a header of the Qt side.
# Usage: check_layers.sh SRC_FOLDER
set -euo pipefail

src=$1
cd "$src"

qt_files=$(find . -path ./tools -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
  grep -E '^\./(ui|shell)/|/windows/' | sort || true)
core_files=$(find . -path ./tools -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print |
  grep -vE '^\./(ui|shell)/|/windows/' | sort || true)

# SQL shapes, looked for inside string literals only (comments and code are no text the program runs).
# Each needs more than a keyword, so that words of a caption ("select the subject from the list") pass.
sql_in_literals() {
  perl -ne '
    # Left to right: a string literal, a line comment, a block comment on one line, a character literal
    # (so that a quote character starts no string).
    while (/"((?:[^"\\]|\\.)*)"|(\/\/.*$)|\/\*.*?\*\/|\x27(?:[^\x27\\]|\\.)+\x27/g) {
      last if defined $2;  # a line comment: the rest of the line is no code
      next unless defined $1;
      my $text = $1;
      if ($text =~ /\bselect\s+(?:\*|distinct\b|count\s*\(|sum\s*\(|[\w.]+\s*,)/i
          || $text =~ /\binsert\s+into\s+[\w.]+\s*(?:\(|values\b|select\b)/i
          || $text =~ /\bupdate\s+[\w.]+\s+set\s+[\w.]+\s*=/i
          || $text =~ /\bdelete\s+from\s+[\w.]+\s*(?:$|;|\bwhere\b)/i
          || $text =~ /\bwhere\s+[\w.]+\s*(?:=|<>|<|>|\blike\b|\bin\b|\bis\b)/i
          || $text =~ /\border\s+by\s+[\w.]+/i
          || $text =~ /\bB_[A-Z]+\b/) {
        print "$ARGV:$.: SQL text in a window file: \"$text\"\n";
        last;
      }
    }
    close ARGV if eof;
  ' "$@"
}

qt_in_core() {
  grep -HnE '^\s*#\s*include\s*[<"](Q|Qt[A-Za-z]*/|q[a-z_]*\.h[>"])' "$@" | sed 's/$/   <- a Qt header in a core file/' || true
  grep -HnE '^\s*#\s*include\s*"((ui|shell|tools)/|[a-z_]+/windows/)' "$@" | sed 's/$/   <- a Qt-side header in a core file/' || true
}

# shellcheck disable=SC2086
findings=$( { if [ -n "$qt_files" ]; then sql_in_literals $qt_files; fi
              if [ -n "$core_files" ]; then qt_in_core $core_files; fi; } )
if [ -n "$findings" ]; then
  echo "$findings"
  exit 1
fi
echo "layers kept: $(echo "$qt_files" | grep -c . || true) window files without SQL, $(echo "$core_files" | grep -c . || true) core files without Qt"
