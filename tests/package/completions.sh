#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The completions of emblazer-cli load in bash, zsh and fish and offer the program's commands, a
# command's options, the installation's printer models after --model and the mapped ports after
# --port. A shell that is not installed is skipped, saying so (exit 77).
# Usage: completions.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
cli_dir=$2/tools/cli
work=$(mktemp -d "${TMPDIR:-/tmp}/emblazer-completions.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# An installation of two printers and a registry file naming it, with two mapped ports.
mkdir -p "$work/inst"
cp "$source_dir"/data/install/{Autodetect.cfg,NewLogo.hdr,Emblazer.html} "$work/inst/"
{ grep -v '^Printer *=' "$source_dir/data/install/Emblazer.cfg"
  printf 'Printer = ZT544|CfgFile\\ZT544.cfg\nPrinter = MUX64|CfgFile\\MUX64.cfg\n'; } > "$work/inst/Emblazer.cfg"
cat > "$work/registry.ini" <<INI
[Emblazer]
Application Name=Emblazer
Version=1.0
Path=$work/inst/
HtmlHelpFile=Emblazer.html
Autodetect=Autodetect.cfg
HeaderNewFile=NewLogo.hdr
[Ports]
COM31=/dev/null
COM32=/dev/zero
INI
export EMBLAZER_REGISTRY=$work/registry.ini XDG_STATE_HOME=$work/state XDG_CONFIG_HOME=$work/config
export PATH=$cli_dir:$PATH
models=$(emblazer-cli models) || fail "emblazer-cli models: $models"
[[ $models == *ZT544* && $models == *MUX64* ]] || fail "the installation lists: $models"
commands="raster tobw info psw models ports detect test program print"

# Each check: a shell's answer for a command line, one candidate a line, holds every word wanted
# (or, with "only", is exactly those words).
expect() {
  local shell=$1 line=$2 answer=$3; shift 3
  if [[ $1 == only ]]; then
    shift
    [[ $(sort <<<"$answer" | xargs) == $(printf '%s\n' "$@" | sort | xargs) ]] || fail "$shell '$line' offers: $(xargs <<<"$answer")"
    return
  fi
  for word in "$@"; do
    grep -qx -- "$word" <<<"$answer" || fail "$shell '$line' does not offer $word: $(xargs <<<"$answer")"
  done
}

# bash: the function the completion registers, called as bash calls it.
bash_offers() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(( $# - 1 )); _emblazer_cli; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$source_dir/data/completion/emblazer-cli.bash" "$@"
}
expect bash "emblazer-cli " "$(bash_offers emblazer-cli '')" $commands
expect bash "emblazer-cli p" "$(bash_offers emblazer-cli p)" only psw ports program print
expect bash "emblazer-cli raster --no" "$(bash_offers emblazer-cli raster --no)" only --no-command
expect bash "emblazer-cli test --model Z" "$(bash_offers emblazer-cli test --model Z)" only ZT544
expect bash "emblazer-cli test --model=" "$(bash_offers emblazer-cli test --model =)" only ZT544 MUX64
expect bash "emblazer-cli program --port COM3" "$(bash_offers emblazer-cli program --port COM3)" only COM31 COM32
echo "bash: ok"

# zsh: the completion function called as the completion system calls it, with the system's
# functions that offer candidates standing in to print them.
if command -v zsh >/dev/null; then
  zsh -n "$source_dir/data/completion/emblazer-cli.zsh" || fail "zsh cannot read the completion"
  zsh_offers() {
    zsh -f -c '
      _describe() { local name=${argv[-1]}; print -l -- ${${(P)name}%%:*} }
      _wanted() { shift 3; "$@" }
      compadd() { if [[ $1 == -a ]]; then print -l -- ${(P)2}; else print -l -- "$@"; fi }
      compset() { [[ $1 == -P ]] && PREFIX=${PREFIX#*=} }
      _files() { print -- "(files)" }
      _directories() { print -- "(folders)" }
      file=$1; shift
      words=("$@"); CURRENT=$#; PREFIX=${words[CURRENT]}
      source $file' _ "$source_dir/data/completion/emblazer-cli.zsh" "$@"
  }
  expect zsh "emblazer-cli " "$(zsh_offers emblazer-cli '')" $commands
  expect zsh "emblazer-cli raster --no" "$(zsh_offers emblazer-cli raster --no)" --no-command --reverse-row
  expect zsh "emblazer-cli test --model " "$(zsh_offers emblazer-cli test --model '')" only ZT544 MUX64
  expect zsh "emblazer-cli test --model=" "$(zsh_offers emblazer-cli test --model=)" only ZT544 MUX64
  expect zsh "emblazer-cli program --port " "$(zsh_offers emblazer-cli program --port '')" COM31 COM32
  expect zsh "emblazer-cli info " "$(zsh_offers emblazer-cli info '')" only "(files)"
  echo "zsh: ok"
else
  echo "zsh: skipped, zsh is not installed"
  skipped=1
fi

# fish: complete -C answers for a command line as the shell would.
if command -v fish >/dev/null; then
  fish_offers() {
    fish --no-config -c 'source $argv[1]; complete -C $argv[2]' "$source_dir/data/completion/emblazer-cli.fish" "$1" | cut -f1
  }
  expect fish "emblazer-cli " "$(fish_offers 'emblazer-cli ')" $commands
  expect fish "emblazer-cli raster --no" "$(fish_offers 'emblazer-cli raster --no')" only --no-command
  expect fish "emblazer-cli test --model " "$(fish_offers 'emblazer-cli test --model ')" only ZT544 MUX64
  expect fish "emblazer-cli print --port=COM" "$(fish_offers 'emblazer-cli print --port=COM')" --port=COM31 --port=COM32
  echo "fish: ok"
else
  echo "fish: skipped, fish is not installed"
  skipped=1
fi
[[ -z ${skipped:-} ]] || exit 77
echo "completions ok"
