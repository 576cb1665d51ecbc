#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# cpack -G DEB of this build: the package installs under /usr, its desktop entry names /usr/bin,
# its programs are stripped, its dependencies name the Qt libraries they link, it carries the manual
# pages and the completions, and lintian (when installed) finds no error, no program without its
# manual page and, in a hardened build, none built without the hardening flags.
# Usage: deb-package.sh BUILD_DIR [hardened|unhardened]
set -euo pipefail
build=$1
hardened=${2:-hardened}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/*.deb)
fail() { echo "FAIL: $*"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libqt6serialport6 qt6-qpa-plugins; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$work/root"
for f in usr/bin/emblazer usr/bin/emblazer-cli usr/bin/emblazer-printer-sim usr/libexec/emblazer/emblazer-cli-full \
         usr/share/doc/emblazer/copyright usr/share/emblazer/install/Emblazer.cfg \
         usr/share/man/man1/emblazer.1.gz usr/share/man/man1/emblazer-cli.1.gz usr/share/man/man1/emblazer-printer-sim.1.gz \
         usr/share/bash-completion/completions/emblazer-cli usr/share/zsh/vendor-completions/_emblazer-cli \
         usr/share/fish/vendor_completions.d/emblazer-cli.fish; do
  [[ -f $work/root/$f ]] || fail "missing /$f"
done
for f in "$work"/root/usr/bin/* "$work"/root/usr/libexec/emblazer/*; do
  if readelf -S "$f" | grep -q '\.debug_info'; then fail "not stripped: ${f#"$work"/root}"; fi
done
grep -qx 'Exec="/usr/bin/emblazer" %f' "$work"/root/usr/share/applications/*.desktop || fail "desktop entry Exec"
# The prefix's databases are the package triggers' business, not files of the package.
[[ ! -e $work/root/usr/share/mime/mime.cache ]] || fail "package carries a MIME cache"
if command -v lintian >/dev/null; then
  lintian "$deb" >"$work/lintian.log" 2>&1 || true
  if grep -q '^E:' "$work/lintian.log"; then cat "$work/lintian.log"; fail "lintian errors"; fi
  if grep -q 'no-manual-page' "$work/lintian.log"; then cat "$work/lintian.log"; fail "a program without its manual page"; fi
  # The hardening tags are only informational, shown with -I.
  lintian -I "$deb" >"$work/lintian-info.log" 2>&1 || true
  if [ "$hardened" = hardened ] && grep -q 'hardening-no-' "$work/lintian-info.log"; then cat "$work/lintian-info.log"; fail "a program built without hardening"; fi
fi
echo "package ok: $(basename "$deb")"
