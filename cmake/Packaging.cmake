# Versions, manuals, documentation, bash completion and the Debian package.
# Included from the top CMakeLists.txt once the programs are defined.

set(KV570_MAINTAINER "KV570 programming tool maintainers <maintainers@users.noreply.example.org>")

# The programs that have --version take it from the project version.
foreach(versioned kv570-tool kv570-radio-sim)
  target_compile_definitions(${versioned} PRIVATE KV570_VERSION="${PROJECT_VERSION}")
endforeach()

include(GNUInstallDirs)
install(TARGETS kv570 ${KV570_TOOL_TARGETS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog are installed compressed, as Debian keeps
# them; gzip -n leaves out the name and time so the same input gives the same file.
find_program(KV570_GZIP gzip REQUIRED)
set(KV570_MAN_PAGES kv570 kv570-tool kv570-radio-sim)
set(KV570_COMPRESSED_DOCS)
foreach(page ${KV570_MAN_PAGES})
  configure_file(doc/man/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND ${KV570_GZIP} -9 -n -c ${CMAKE_BINARY_DIR}/man/${page}.1 > ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMENT "Compressing the manual page ${page}(1)")
  list(APPEND KV570_COMPRESSED_DOCS ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
  COMMAND ${KV570_GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/doc/changelog > ${CMAKE_BINARY_DIR}/doc/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/doc/changelog
  COMMENT "Compressing the changelog")
list(APPEND KV570_COMPRESSED_DOCS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_target(kv570_docs ALL DEPENDS ${KV570_COMPRESSED_DOCS})

# Debian's names: the licence is the copyright file, the changelog changelog.gz.
set(KV570_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kv570)
install(FILES LICENSE DESTINATION ${KV570_DOC_DIR} RENAME copyright)
# The user's guide; README.md of the source tree is the developers'.
install(FILES doc/guide.md DESTINATION ${KV570_DOC_DIR} RENAME README)
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${KV570_DOC_DIR})
install(FILES tools/completion/kv570-tool DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# cpack -G DEB makes the Debian package of all of it.
set(CPACK_PACKAGE_NAME kv570)
set(CPACK_PACKAGE_VENDOR "KV570 programming tool maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming tool for the KV570 ZRT handheld radio")
set(CPACK_PACKAGE_DESCRIPTION "kv570 is the full-screen, keyboard-driven programming tool for the KV570
ZRT FM handheld radio. A dealer or service technician connects the radio to
a serial port with the programming cable, reads its EEPROM, edits every
setting (common settings, DTMF, selcall menus, two tone and burst tone,
16 channels, scan list, side keys, factory setup), writes it back with
block-by-block verification and keeps customer programs as .ROM files.

kv570-tool does the same work from the command line: it shows and compares
programs, reads and writes radios with a backup first, programs a fleet one
radio after another, exports a program as a settings sheet (one setting a
line) and applies an edited sheet, and moves the channel table in and out
as CSV.

kv570-radio-sim, a simulated radio on a pseudo-terminal, is included as a
training and test tool: it lets both programs be learnt and tried without a
radio.")
set(CPACK_PACKAGE_CONTACT "${KV570_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KV570_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
