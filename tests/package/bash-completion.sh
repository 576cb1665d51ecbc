#!/usr/bin/env bash
# The bash completion of emblazer-cli loads and offers the program's commands and a command's options.
# Usage: bash-completion.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source "$1/data/completion/emblazer-cli.bash"
cli=$2/tools/cli/emblazer-cli
fail() { echo "FAIL: $*"; exit 1; }

COMP_WORDS=("$cli" "")
COMP_CWORD=1
_emblazer_cli
for command in raster tobw info psw ports detect test program print; do
  printf '%s\n' "${COMPREPLY[@]}" | grep -qx "$command" || fail "command $command not offered: ${COMPREPLY[*]}"
done

COMP_WORDS=("$cli" "p")
_emblazer_cli
[[ "${COMPREPLY[*]}" == "psw ports program print" ]] || fail "p offers: ${COMPREPLY[*]}"

COMP_WORDS=("$cli" raster "--no")
COMP_CWORD=2
_emblazer_cli
[[ "${COMPREPLY[*]}" == "--no-command" ]] || fail "raster --no offers: ${COMPREPLY[*]}"
echo "completion ok"
