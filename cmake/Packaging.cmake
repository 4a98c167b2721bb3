# Installation as a desktop program and the Debian package.
#
# The programs themselves are installed by their own directories. This adds
# the shipped data, the user's guide, and on Linux the launcher, the menu
# entries and the icons, and configures CPack to build a .deb from the same
# rules: `cpack -G DEB` in the build tree, or scripts/make_deb.sh.

include(GNUInstallDirs)

set(COMICS_SHIPPED_DATA_DIR ${CMAKE_INSTALL_DATADIR}/comics/data)
# Named after the package, where Debian looks for the copyright file.
set(COMICS_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/comics)
set(COMICS_SHIPPED_FILES
  ${PROJECT_SOURCE_DIR}/data/Pikora.ini
  ${PROJECT_SOURCE_DIR}/data/ReadMe.txt
  ${PROJECT_SOURCE_DIR}/data/comic_in.htm
  ${PROJECT_SOURCE_DIR}/data/comics.ini
  ${PROJECT_SOURCE_DIR}/data/comics.ini.release
  ${PROJECT_SOURCE_DIR}/data/funnex.ini
  ${PROJECT_SOURCE_DIR}/data/renovo.txt
  ${PROJECT_SOURCE_DIR}/data/strips_offered.txt
  ${PROJECT_SOURCE_DIR}/data/version.txt)

# What a new comics directory starts from.
install(FILES ${COMICS_SHIPPED_FILES} DESTINATION ${COMICS_SHIPPED_DATA_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/ReadMe.txt DESTINATION ${COMICS_DOC_DIR})

if(NOT WIN32)
  # The launcher finds the shipped data relative to its own directory, so the
  # installation can be moved to any prefix.
  file(RELATIVE_PATH COMICS_LAUNCH_DATA_FROM_BIN
    /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${COMICS_SHIPPED_DATA_DIR})
  configure_file(${PROJECT_SOURCE_DIR}/packaging/comics-launch.in
    ${PROJECT_BINARY_DIR}/packaging/comics-launch @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/packaging/comics-launch
    DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES
    ${PROJECT_SOURCE_DIR}/packaging/funnex.desktop
    ${PROJECT_SOURCE_DIR}/packaging/pikora.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/hicolor
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${COMICS_DOC_DIR})
  # The tags of Debian's check that the package overrides, with the reasons.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME comics)

  # The manual pages and the changelog, compressed as Debian wants them:
  # gzip -9n, which leaves the file's name and time out of the header. The
  # package is native (its version has no Debian revision), so its changelog
  # is changelog.gz; the first entry's version is the project's.
  set(COMICS_MAN_PAGES funnex pikora comics-launch)
  if(TARGET renovo)
    list(APPEND COMICS_MAN_PAGES renovo)
  endif()
  set(COMICS_COMPRESSED_DOCS)
  foreach(source IN LISTS COMICS_MAN_PAGES ITEMS changelog)
    if(source STREQUAL "changelog")
      set(input ${PROJECT_SOURCE_DIR}/packaging/changelog)
      set(output ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
    else()
      set(input ${PROJECT_SOURCE_DIR}/packaging/man/${source}.1)
      set(output ${PROJECT_BINARY_DIR}/packaging/man/${source}.1.gz)
    endif()
    add_custom_command(OUTPUT ${output}
      COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${input} ${output}
      DEPENDS ${input}
      VERBATIM)
    list(APPEND COMICS_COMPRESSED_DOCS ${output})
  endforeach()
  add_custom_target(comics_compressed_docs ALL DEPENDS ${COMICS_COMPRESSED_DOCS})
  list(FILTER COMICS_COMPRESSED_DOCS INCLUDE REGEX "\\.1\\.gz$")
  install(FILES ${COMICS_COMPRESSED_DOCS} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${COMICS_DOC_DIR})
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog COMICS_CHANGELOG_TOP LIMIT_COUNT 1)
  if(NOT COMICS_CHANGELOG_TOP MATCHES "^comics \\(${PROJECT_VERSION}\\) ")
    message(SEND_ERROR "packaging/changelog has no entry for version ${PROJECT_VERSION} on top")
  endif()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME comics)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "The Comics Team")
  set(CPACK_PACKAGE_CONTACT "The Comics Team <comics@example.org>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "gathers each day's comic strips onto one local web page")
  set(CPACK_PACKAGE_DESCRIPTION
"Three small desktop programs share one directory of text files: Pikora,
the selector, where you pick strips from a catalogue; Funnex, the reader,
which fills in the day's dates and each strip's identifier from the
publishers' web pages, writes the day's page and opens it in your browser;
and Renovo, the updater, which installs signed releases of the strip rules
and the catalogue. The menu entries keep their files in
~/.local/share/comics.")
  set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION web)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  # The libraries the programs link come from dpkg-shlibdeps; the browser is
  # what the page is for.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "chromium | firefox-esr | www-browser")
  include(CPack)
endif()
