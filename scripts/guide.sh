#!/usr/bin/env bash
# Builds the user's guide that ships with the program from its source docs/guide/podrecznik.html
# (Polish, pictures from docs/ and docs/reports/):
#   docs/guide/Velonis.html  the page "Pomoc" and F1 open: one file, its pictures inside it, so
#                            that it can be copied into any help folder on its own
#   docs/guide/Velonis.pdf   the manual of "Podręcznik użytkownika (pdf)", printed by LibreOffice
#                            headless
# Both are kept in the repository: a build only copies them beside the program (src/app). Run this
# after changing the source or retaking the pictures (scripts/screenshot.sh, report-pngs.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
command -v soffice >/dev/null 2>&1 || bash scripts/install-deps.sh

guide=docs/guide
src="$guide/podrecznik.html"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every picture the source shows must exist: a missing one would leave a hole in both files.
while read -r picture; do
  if [ ! -f "$guide/$picture" ]; then
    echo "brak obrazu: $guide/$picture" >&2
    exit 1
  fi
done < <(grep -o '<img src="[^"]*"' "$src" | sed 's/^<img src="//; s/"$//' | sort -u)

# Rewrites each <img src="..."> (one per line in the source): mode "inline" puts the picture in as
# a data address; mode "print" points at the file and caps the width at what an A4 page with its
# margins holds, keeping the picture's proportions.
rewrite() {
  awk -v mode="$1" -v base="$PWD/$guide" '
    function pngSize(file,   cmd, line, b) {
      cmd = "od -An -tu1 -j16 -N8 \"" file "\""
      line = ""
      cmd | getline line
      close(cmd)
      split(line, b, " ")
      width = ((b[1] * 256 + b[2]) * 256 + b[3]) * 256 + b[4]
      height = ((b[5] * 256 + b[6]) * 256 + b[7]) * 256 + b[8]
    }
    {
      if (match($0, /<img src="[^"]*"/)) {
        path = substr($0, RSTART + 10, RLENGTH - 11)
        file = base "/" path
        if (mode == "inline") {
          cmd = "base64 -w0 \"" file "\""
          data = ""
          cmd | getline data
          close(cmd)
          repl = "<img src=\"data:image/png;base64," data "\""
        } else {
          pngSize(file)
          w = width > 600 ? 600 : width
          h = int(height * w / width + 0.5)
          repl = "<img src=\"file://" file "\" width=\"" w "\" height=\"" h "\""
        }
        $0 = substr($0, 1, RSTART - 1) repl substr($0, RSTART + RLENGTH)
      }
      print
    }' "$src"
}

rewrite inline >"$work/Velonis.html"
mv "$work/Velonis.html" "$guide/Velonis.html"

rewrite print >"$work/Velonis.html"
soffice -env:UserInstallation="file://$work/profile" --headless --infilter="HTML (StarWriter)" \
  --convert-to pdf:writer_pdf_Export --outdir "$work" "$work/Velonis.html" >/dev/null
test -s "$work/Velonis.pdf"
mv "$work/Velonis.pdf" "$guide/Velonis.pdf"
echo "$guide/Velonis.html, $guide/Velonis.pdf"
