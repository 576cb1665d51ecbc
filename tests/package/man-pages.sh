#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The manual pages of the build: each renders without a warning, and names every command and every
# option its program's help texts give (the pages are made from those texts; this catches a page
# left behind by a changed program, or a text the page maker could not read).
# Usage: man-pages.sh BUILD_DIR
set -euo pipefail
build=$1
fail() { echo "FAIL: $*"; exit 1; }
export QT_QPA_PLATFORM=offscreen EMBLAZER_REGISTRY=/nonexistent
command -v man >/dev/null || { echo "skipped: man is not installed"; exit 77; }

render() {
  local page=$1 warnings
  warnings=$(MANWIDTH=200 man --warnings -l "$page" 2>&1 >/dev/null) || true
  [[ -z $warnings ]] || fail "$(basename "$page"): $warnings"
  MANWIDTH=200 man -l "$page" 2>/dev/null | col -b
}

# Every option a help text names is on the page.
check() {
  local name=$1 rendered=$2 help=$3
  for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -q -- "$option" <<<"$rendered" || fail "$name(1) lacks $option"
  done
}

for entry in "emblazer:src/emblazer" "emblazer-printer-sim:tools/printer-emulator/emblazer-printer-sim"; do
  name=${entry%%:*}
  rendered=$(render "$build/man/$name.1")
  check "$name" "$rendered" "$("$build/${entry#*:}" --help)"
done

cli=$build/tools/cli/emblazer-cli
rendered=$(render "$build/man/emblazer-cli.1")
help=$("$cli" --help)
check emblazer-cli "$rendered" "$help"
commands=$(sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\) .*/\1/p' <<<"$help")
[[ -n $commands ]] || fail "no commands in emblazer-cli --help"
for command in $commands; do
  grep -q -- "Usage: emblazer-cli $command" <<<"$rendered" || grep -q -- "emblazer-cli $command " <<<"$rendered" \
    || fail "emblazer-cli(1) lacks the command $command"
  check "emblazer-cli $command" "$rendered" "$("$cli" "$command" --help)"
done
grep -q '^EXIT STATUS' <<<"$rendered" && grep -q '7 cancelled' <<<"$rendered" || fail "emblazer-cli(1) lacks its exit codes"
echo "manual pages ok"
