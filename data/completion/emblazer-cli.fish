# SPDX-License-Identifier: Apache-2.0
# fish completion for emblazer-cli. The commands and each command's options are read from the
# program's own help texts; --model offers the installation's printers (emblazer-cli models),
# --port the machine's ports (emblazer-cli ports).

function __emblazer_cli_commands
    set -l line (commandline -opc)
    $line[1] --help 2>/dev/null | sed -n '/^Commands:/,/^$/s/^  \([a-z][a-z-]*\)  *\(.*\)/\1\t\2/p'
end

function __emblazer_cli_options
    set -l line (commandline -opc)
    $line[1] $line[2] --help 2>/dev/null | string match -ar -- '--[a-z][a-z-]*' | sort -u
end

function __emblazer_cli_models
    set -l line (commandline -opc)
    set -l installation
    if set -l i (contains -i -- --installation $line); and test (count $line) -gt $i
        set installation --installation $line[(math $i + 1)]
    end
    $line[1] models $installation 2>/dev/null
end

function __emblazer_cli_ports
    set -l line (commandline -opc)
    $line[1] ports 2>/dev/null | string split -f1 \t
end

complete -c emblazer-cli -f
complete -c emblazer-cli -n __fish_use_subcommand -a '(__emblazer_cli_commands)'
complete -c emblazer-cli -n __fish_use_subcommand -l help -d 'the commands'
complete -c emblazer-cli -n __fish_use_subcommand -l version -d "the program's version"
complete -c emblazer-cli -n 'not __fish_use_subcommand; and string match -q -- "-*" (commandline -ct)' -a '(__emblazer_cli_options)'
complete -c emblazer-cli -n 'not __fish_use_subcommand' -l model -x -a '(__emblazer_cli_models)' -d 'printer model'
complete -c emblazer-cli -n 'not __fish_use_subcommand' -l port -x -a '(__emblazer_cli_ports)' -d 'port'
complete -c emblazer-cli -n 'not __fish_use_subcommand' -l installation -x -a '(__fish_complete_directories)'
complete -c emblazer-cli -n 'not __fish_use_subcommand; and not string match -q -- "-*" (commandline -ct)' -F
