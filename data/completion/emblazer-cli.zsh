#compdef emblazer-cli
# SPDX-License-Identifier: Apache-2.0
# zsh completion for emblazer-cli. The commands and each command's options are read from the
# program's own help texts; after --model come the installation's printers (emblazer-cli models),
# after --port the machine's ports (emblazer-cli ports).

_emblazer_cli() {
  local program=${words[1]} option=${words[CURRENT-1]}
  if (( CURRENT == 2 )); then
    local -a commands
    commands=(${(f)"$($program --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\)  *\(.*\)/\1:\2/p')"})
    _describe -t commands 'emblazer-cli command' commands
    return
  fi
  # --model=NAME and --port=PORT: the value after the '='.
  if [[ $PREFIX == --*=* ]]; then
    option=${PREFIX%%=*}
    compset -P '*='
  fi
  case $option in
    --model)
      local -a models installation
      local i=${words[(I)--installation]}
      (( i > 0 )) && installation=(--installation ${words[i+1]})
      models=(${(f)"$($program models $installation 2>/dev/null)"})
      _wanted models expl 'printer model' compadd -a models
      return
      ;;
    --port)
      local -a ports
      ports=(${(f)"$($program ports 2>/dev/null | cut -f1)"})
      _wanted ports expl 'port' compadd -a ports
      return
      ;;
    --installation)
      _directories
      return
      ;;
  esac
  if [[ $PREFIX == -* ]]; then
    local -a options
    options=(${(f)"$($program ${words[2]} --help 2>/dev/null | grep -o -- '--[a-z][a-z-]*' | sort -u)"})
    _wanted options expl 'option' compadd -a options
    return
  fi
  _files
}

_emblazer_cli "$@"
