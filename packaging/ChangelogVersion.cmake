# The version of every program and package, read from the top entry of the packages' changelog, so
# that `--version`, the package and its changelog.Debian.gz can never disagree. Included before
# project(); sets BANKO_UPSTREAM_VERSION ("1.0.0", what the programs show), BANKO_DEBIAN_REVISION
# ("1") and BANKO_CHANGELOG_MAINTAINER (who signed the top entry).

set(BANKO_CHANGELOG "${CMAKE_CURRENT_LIST_DIR}/debian/changelog" CACHE FILEPATH
    "The changelog the version and the packages' changelog come from")
file(STRINGS "${BANKO_CHANGELOG}" banko_changelog_lines)
list(GET banko_changelog_lines 0 banko_changelog_top)
# "banko (1.0.0-1) bookworm; urgency=medium": a plain X.Y.Z upstream version, as project() takes it.
if(NOT banko_changelog_top MATCHES "^banko \\(([0-9]+\\.[0-9]+\\.[0-9]+)-([0-9A-Za-z.+~]+)\\) ")
  message(FATAL_ERROR "${BANKO_CHANGELOG}: the first line is not \"banko (X.Y.Z-N) suite; ...\": "
                      "${banko_changelog_top}")
endif()
set(BANKO_UPSTREAM_VERSION "${CMAKE_MATCH_1}")
set(BANKO_DEBIAN_REVISION "${CMAKE_MATCH_2}")

# The top entry's trailer: " -- Name <address>  date".
foreach(line IN LISTS banko_changelog_lines)
  if(line MATCHES "^ -- (.+ <[^>]+>)  ")
    set(BANKO_CHANGELOG_MAINTAINER "${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
if(NOT BANKO_CHANGELOG_MAINTAINER)
  message(FATAL_ERROR "${BANKO_CHANGELOG}: the top entry has no \" -- Name <address>  date\" line")
endif()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${BANKO_CHANGELOG}")
