# Run by cpack after it has installed the files and before it packs them:
# refuses to make a package whose changelog does not name its version, since
# the changelog's latest entry is what says which release the package is.
# The variables are the CPACK_* settings of packaging.cmake.

if(NOT CPACK_WORDS_CHANGELOG_VERSION STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR
          "the package is version ${CPACK_PACKAGE_VERSION}, but the latest "
          "entry of packaging/changelog is ${CPACK_WORDS_CHANGELOG_VERSION}: "
          "add an entry for ${CPACK_PACKAGE_VERSION} at the top")
endif()
