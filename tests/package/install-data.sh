#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The bundled installation in data/install/ is what scripts/make-install-data writes: a file
# changed by hand (and lost at the next run of the script) or a change of the script not run
# shows as a difference. Skipped (77) without python3.
# Usage: install-data.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/emblazer-install-data.XXXXXX")
trap 'rm -rf "$work"' EXIT
EMBLAZER_INSTALL_DATA_OUT=$work python3 "$source_dir/scripts/make-install-data"
# Only the files an installation holds: a run on the source tree leaves logs there.
if ! diff -r -x '*.log' -x '*.log.[0-9]' "$work" "$source_dir/data/install"; then
  echo "FAIL: data/install differs from what scripts/make-install-data writes"
  exit 1
fi
echo "install data ok"
