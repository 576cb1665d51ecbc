# SPDX-License-Identifier: Apache-2.0
# cmake --install puts the editor, the command line tool, the emulator, the bundled installation,
# the icons, the desktop entry and the MIME type of the program's files under the prefix. The
# program finds its data at <prefix>/share/emblazer/install from its own folder.
include(GNUInstallDirs)

install(TARGETS emblazer emblazer-cli emblazer-printer-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The whole command line, which emblazer-cli hands most calls to.
install(TARGETS emblazer-cli-full RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/emblazer)
# Only what the bundled installation is made of: a log left in the source tree by a run is not.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/install/ DESTINATION ${CMAKE_INSTALL_DATADIR}/emblazer/install
        FILES_MATCHING PATTERN "*.cfg" PATTERN "*.hdr" PATTERN "*.html")
install(DIRECTORY ${EMBLAZER_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
# The desktop entry names the installed editor by its full path: the prefix need not be on PATH.
install(CODE "set(EMBLAZER_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/data/linux/emblazer.desktop.in\")
              set(EMBLAZER_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
              set(EMBLAZER_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
              set(EMBLAZER_APP_ID \"${EMBLAZER_APP_ID}\")")
install(CODE [[
  set(EMBLAZER_BIN "${CMAKE_INSTALL_PREFIX}/${EMBLAZER_BINDIR}/emblazer")
  set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${EMBLAZER_DATADIR}/applications/${EMBLAZER_APP_ID}.desktop")
  configure_file("${EMBLAZER_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
  message(STATUS "Installing: ${entry}")
]])
# The AppStream description software centres list, its release the project's version.
configure_file(${CMAKE_SOURCE_DIR}/data/linux/emblazer.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/generated/${EMBLAZER_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/generated/${EMBLAZER_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/emblazer.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${EMBLAZER_APP_ID}.svg)
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/emblazer-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME emblazer-cli)
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/emblazer-cli.zsh
        DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions RENAME _emblazer-cli)
install(FILES ${CMAKE_SOURCE_DIR}/data/completion/emblazer-cli.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)
# The licence as a Debian copyright file, and the release history compressed as packages keep it.
execute_process(COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/data/linux/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/generated/changelog.gz)
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/copyright ${CMAKE_BINARY_DIR}/generated/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/emblazer)
install(FILES ${CMAKE_SOURCE_DIR}/data/linux/emblazer-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME emblazer.xml)

# Registers the file type, the desktop entry and the icons with the prefix's databases. A staged
# install (DESTDIR, packaging) leaves that to the package's own triggers.
install(CODE [[
  if(NOT DEFINED ENV{DESTDIR} OR "$ENV{DESTDIR}" STREQUAL "")
    set(share "${CMAKE_INSTALL_PREFIX}/share")
    foreach(step IN ITEMS "update-mime-database;${share}/mime"
                          "update-desktop-database;-q;${share}/applications"
                          "gtk-update-icon-cache;-q;-t;-f;${share}/icons/hicolor")
      list(GET step 0 tool)
      find_program(found_${tool} ${tool})
      if(found_${tool})
        list(REMOVE_AT step 0)
        execute_process(COMMAND ${found_${tool}} ${step} RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
        message(STATUS "Registered with ${tool}: ${result}")
      endif()
    endforeach()
  endif()
]])

# Manual pages, written from each program's own help texts once the programs are built (the page
# and its gzip-compressed copy).
set(EMBLAZER_MAN_PAGES "")
# Each entry: the page's program, then the programs whose help texts it holds.
foreach(page IN ITEMS "emblazer" "emblazer-cli;emblazer-cli-full" "emblazer-printer-sim")
  list(GET page 0 name)
  set(output ${CMAKE_BINARY_DIR}/man/${name}.1)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DNAME=${name} -DVERSION=${PROJECT_VERSION}
            -DTEMPLATE=${CMAKE_SOURCE_DIR}/data/man/${name}.1.in -DOUTPUT=${output} -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${page} ${CMAKE_SOURCE_DIR}/data/man/${name}.1.in ${CMAKE_SOURCE_DIR}/data/man/files.roff
            ${CMAKE_SOURCE_DIR}/data/man/environment.roff ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Manual page ${name}(1)" VERBATIM)
  list(APPEND EMBLAZER_MAN_PAGES ${output})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${EMBLAZER_MAN_PAGES})
# Installed compressed, as packages keep them.
list(TRANSFORM EMBLAZER_MAN_PAGES APPEND .gz)
install(FILES ${EMBLAZER_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
