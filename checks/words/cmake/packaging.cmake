# Installing the two programs and making their Debian package. `cmake
# --install` puts `words` and the catalogue's test program (installed as
# words-catalogue-test, a name that says what it checks) into bin/, their
# manual pages into share/man/man1, the JSON Schema of the JSON report into
# share/words and the copyright and changelog into share/doc/words; `cpack`
# makes words_VERSION_ARCH.deb of the same files and the lintian overrides.
# The targets are made by the CMakeLists.txt that includes this file, which
# must come after them; WORDS_HARDEN hardens them as a distribution's package
# build would, and is meant for the package, not for everyday builds. The
# tests of the scripts that install the build's packages and validate SARIF
# logs are registered here too.

include(GNUInstallDirs)

set(words_packaging_dir ${CMAKE_CURRENT_LIST_DIR}/../packaging)
set(words_packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)

# --- Hardening ---------------------------------------------------------------

option(WORDS_HARDEN
       "Harden the programs: fortified libc calls, stack protector, full RELRO"
       OFF)

# Appends the hardening flags to every compiled target of DIR (this file is
# included before any directory below it is added). The targets exist already, so the flags go onto each
# target rather than onto the directory, whose options only reach targets
# made after them.
function(words_harden_targets dir)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      # -O2 comes after the build type's flags: fortified calls need it.
      set_property(TARGET ${target} APPEND PROPERTY COMPILE_OPTIONS
                   -D_FORTIFY_SOURCE=2 -O2 -fstack-protector-strong)
    endif()
    if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
      set_property(TARGET ${target} APPEND PROPERTY LINK_OPTIONS
                   -Wl,-z,relro,-z,now)
    endif()
  endforeach()
endfunction()

if(WORDS_HARDEN)
  words_harden_targets(${CMAKE_CURRENT_SOURCE_DIR})
endif()

# --- Manual pages and the package's documents --------------------------------

# The manual pages carry the version; both they and the changelog are
# installed compressed, without a name or time stamp in the gzip header so
# that the same sources give the same bytes.
set(words_man_pages words words-catalogue-test)
set(words_compressed)
foreach(page IN LISTS words_man_pages)
  configure_file(${words_packaging_dir}/${page}.1.in
                 ${words_packaging_out}/${page}.1 @ONLY)
  list(APPEND words_compressed ${words_packaging_out}/${page}.1.gz)
  add_custom_command(
    OUTPUT ${words_packaging_out}/${page}.1.gz
    COMMAND gzip -9nkf ${page}.1
    DEPENDS ${words_packaging_out}/${page}.1
    WORKING_DIRECTORY ${words_packaging_out}
    COMMENT "Compressing the manual page ${page}(1)"
    VERBATIM)
endforeach()
configure_file(${words_packaging_dir}/changelog ${words_packaging_out}/changelog
               COPYONLY)
list(APPEND words_compressed ${words_packaging_out}/changelog.gz)
add_custom_command(
  OUTPUT ${words_packaging_out}/changelog.gz
  COMMAND gzip -9nkf changelog
  DEPENDS ${words_packaging_out}/changelog
  WORKING_DIRECTORY ${words_packaging_out}
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(words_documents ALL DEPENDS ${words_compressed})

# The changelog's latest entry must be the version being packaged; a package
# whose changelog lags behind is refused when cpack runs (see below), while
# the build itself goes on.
file(STRINGS ${words_packaging_dir}/changelog words_changelog_head
     LIMIT_COUNT 1)
if(words_changelog_head MATCHES "^words \\(([^)]+)\\) ")
  set(CPACK_WORDS_CHANGELOG_VERSION ${CMAKE_MATCH_1})
else()
  message(FATAL_ERROR
          "${words_packaging_dir}/changelog: the first line is not a "
          "changelog entry's head (\"words (VERSION) unstable; urgency=...\")")
endif()

# --- Installation ------------------------------------------------------------

# words for people, CI and pre-commit hooks; the test program for catalogues
# that run it from their own checks/words, installed under the name
# words-catalogue-test (install(PROGRAMS ... RENAME) so that the install
# manifest names the file that is there). install(TARGETS) lets `--strip`
# strip words; the test program, installed as a file, is stripped by the
# code below, and both lose the compiler's notes (.comment, .note), which
# plain strip keeps.
install(TARGETS words RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS $<TARGET_FILE:words_test>
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME words-catalogue-test)
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(
      COMMAND \"${CMAKE_STRIP}\" \"\${bin}/words-catalogue-test\"
      COMMAND_ERROR_IS_FATAL ANY)
    execute_process(
      COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment
              --remove-section=.note
              \"\${bin}/words\" \"\${bin}/words-catalogue-test\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()
")
foreach(page IN LISTS words_man_pages)
  install(FILES ${words_packaging_out}/${page}.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${words_packaging_dir}/copyright
              ${words_packaging_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/words)
# What a consumer of `words --format=json` validates the report against.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/../report/report.schema.json
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/words)
# The lintian overrides are the package's alone: a component that
# `cmake --install` leaves out and cpack puts in (see
# CPACK_INSTALL_CMAKE_PROJECTS below).
install(FILES ${words_packaging_dir}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME words COMPONENT package_only EXCLUDE_FROM_ALL)

# --- The Debian package ------------------------------------------------------

set(WORDS_PACKAGE_MAINTAINER
    "Seed 817df188 maintainers <maintainers@users.noreply.c-seed-817df188.example>"
    CACHE STRING
    "The Maintainer field of the Debian package: a name, then an address in <>")
if(NOT WORDS_PACKAGE_MAINTAINER MATCHES "^[^<>@]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR
          "WORDS_PACKAGE_MAINTAINER is \"${WORDS_PACKAGE_MAINTAINER}\"; it "
          "must be a name, a blank and an address in angle brackets, as "
          "\"Jo Doe <jo@example.org>\"")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME words)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "check a module catalogue for retired words and daemons' lines")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The words command reads every string that the modules of a catalogue\n"
    "show (Go, TypeScript and JavaScript string literals, module.json\n"
    "descriptions) and reports the words the glossary retired and the\n"
    "daemons' command lines that it finds, as text, JSON, SARIF or GitHub\n"
    "workflow commands. The package also holds words-catalogue-test, the\n"
    "same check as a test program for a catalogue's own test suite.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WORDS_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are what dpkg-shlibdeps finds for the libraries that the
# stripped programs link, with the lowest versions their symbols need, so
# they follow the machine that builds the package (and its sonames).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)
# Everything that `cmake --install` installs, and the package's own files.
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};ALL;/"
    "${CMAKE_CURRENT_BINARY_DIR};${PROJECT_NAME};package_only;/")
include(CPack)

# --- Tests of the set-up scripts ---------------------------------------------

# Both stand in for what they would reach (apt-get and dpkg-query, the npm
# registry), so they run offline. The time limits catch a script that waits
# on a network that is not there.
set(words_tools_dir ${CMAKE_CURRENT_LIST_DIR}/../tools)
add_test(NAME deps_script COMMAND bash ${words_tools_dir}/deps_test.sh)
add_test(NAME validate_sarif_script
         COMMAND bash ${words_tools_dir}/validate_sarif_test.sh)
set_tests_properties(deps_script PROPERTIES TIMEOUT 60)
set_tests_properties(validate_sarif_script PROPERTIES TIMEOUT 120
                     SKIP_RETURN_CODE 77)
