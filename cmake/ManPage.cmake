# SPDX-License-Identifier: Apache-2.0
# Writes a manual page from a template and the program's own help texts, so that the page says what
# the program's --help says. Run as a script:
#   cmake -DPROGRAM=path -DNAME=name -DVERSION=x.y -DTEMPLATE=file.1.in -DOUTPUT=file.1 -P ManPage.cmake
# OUTPUT.gz is the page compressed.
# The template's @HELP@ takes the program's --help without its "Exit codes" paragraph, which goes
# to @EXIT_CODES@; @COMMANDS@ takes, for every command the help's "Commands:" list names, that
# command's --help (commands with the same text share one section).

cmake_policy(SET CMP0057 NEW)

# The help text as lines of no-fill roff: backslashes and minus signs escaped, a leading '.' or
# '\'' kept as text.
function(to_roff text result)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  string(REGEX REPLACE "\n+$" "" text "${text}")
  set(${result} ".nf\n${text}\n.fi" PARENT_SCOPE)
endfunction()

function(help_of result)
  execute_process(COMMAND "${PROGRAM}" ${ARGN} --help OUTPUT_VARIABLE text ERROR_VARIABLE errors RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR text STREQUAL "")
    message(FATAL_ERROR "${PROGRAM} ${ARGN} --help failed (${status}): ${errors}")
  endif()
  # A help text that names the program by the path it was run from names it by its name.
  string(REPLACE "${PROGRAM}" "${NAME}" text "${text}")
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

# The programs run without a display and without the user's settings.
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{EMBLAZER_REGISTRY} /nonexistent)

help_of(help)
set(EXIT_CODES "")
string(FIND "${help}" "\n\nExit codes" at)
if(at GREATER -1)
  math(EXPR start "${at} + 2")
  string(SUBSTRING "${help}" ${start} -1 rest)
  string(FIND "${rest}" "\n\n" end)
  string(SUBSTRING "${rest}" 0 ${end} exit_codes)
  string(REPLACE "${exit_codes}" "" help "${help}")
  string(REPLACE "\n\n\n" "\n\n" help "${help}")
  to_roff("${exit_codes}" EXIT_CODES)
endif()
to_roff("${help}" HELP)

set(COMMANDS "")
string(REGEX MATCH "\nCommands:\n(  [a-z][a-z-]* [^\n]*\n)+" list "${help}")
string(REGEX MATCHALL "\n  [a-z][a-z-]* " names "${list}")
set(done "")
foreach(name IN LISTS names)
  string(STRIP "${name}" name)
  if(name IN_LIST done)
    continue()
  endif()
  help_of(text ${name})
  # The commands that share this text.
  set(title "${name}")
  list(APPEND done ${name})
  foreach(other IN LISTS names)
    string(STRIP "${other}" other)
    if(NOT other IN_LIST done)
      help_of(other_text ${other})
      if(other_text STREQUAL text)
        string(APPEND title ", ${other}")
        list(APPEND done ${other})
      endif()
    endif()
  endforeach()
  to_roff("${text}" roff)
  string(APPEND COMMANDS ".SS \"${title}\"\n${roff}\n")
endforeach()
string(REGEX REPLACE "\n$" "" COMMANDS "${COMMANDS}")

# The sections the pages share, kept beside the templates.
get_filename_component(folder "${TEMPLATE}" DIRECTORY)
file(READ "${folder}/files.roff" FILES)
file(READ "${folder}/environment.roff" ENVIRONMENT)
string(REGEX REPLACE "\n$" "" FILES "${FILES}")
string(REGEX REPLACE "\n$" "" ENVIRONMENT "${ENVIRONMENT}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
execute_process(COMMAND gzip -9 -n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip ${OUTPUT} failed")
endif()
