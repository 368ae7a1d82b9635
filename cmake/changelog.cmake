# Reads CHANGELOG.md, the one record of the releases: a section per version,
# newest first, headed "## VERSION (YYYY-MM-DD)", its entries "- " items
# whose further lines are indented by two blanks.
#
# Sets, for the files generated from it:
#   QUENZART_RELEASE_DATE       the date of PROJECT_VERSION's section
#   QUENZART_METAINFO_RELEASES  the AppStream <release> elements, newest first
#   QUENZART_DEBIAN_CHANGELOG   the same releases as a Debian changelog
# and stops the configuration when the newest section is not PROJECT_VERSION,
# so that a version raised in one place only cannot be built.

function(quenzart_weekday_name year month day out)
  # Sakamoto's method: 0 is Sunday.
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(names Sun Mon Tue Wed Thu Fri Sat)
  list(GET names ${weekday} name)
  set(${out} ${name} PARENT_SCOPE)
endfunction()

function(quenzart_xml_escape text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One entry of the current release, added to its XML and Debian texts.
macro(quenzart_close_item)
  if(item_text)
    quenzart_xml_escape("${item_text}" escaped)
    string(REPLACE "\n" " " escaped "${escaped}")
    string(APPEND xml_items "          <li>${escaped}</li>\n")
    string(REPLACE "\n" "\n    " wrapped "${item_text}")
    string(APPEND debian_items "  * ${wrapped}\n")
  endif()
  set(item_text "")
endmacro()

# The end of one release's section: its <release> element and Debian entry.
macro(quenzart_close_release)
  quenzart_close_item()
  if(DEFINED release_version)
    string(APPEND metainfo_releases
      "    <release version=\"${release_version}\" date=\"${release_date}\">\n"
      "      <description>\n        <ul>\n${xml_items}        </ul>\n      </description>\n"
      "    </release>\n")
    string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" date_parts "${release_date}")
    math(EXPR release_month "${CMAKE_MATCH_2}")
    math(EXPR release_day "${CMAKE_MATCH_3}")
    quenzart_weekday_name(${CMAKE_MATCH_1} ${release_month} ${release_day} weekday)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    math(EXPR month_index "${release_month} - 1")
    list(GET months ${month_index} month_name)
    string(APPEND debian_changelog
      "quenzartsrv-gui (${release_version}) unstable; urgency=medium\n\n"
      "${debian_items}\n"
      " -- ${QUENZART_MAINTAINER}  ${weekday}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000\n\n")
  endif()
  set(xml_items "")
  set(debian_items "")
endmacro()

function(quenzart_read_changelog changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${changelog}")
  # Read whole and split by hand: a CMake list would also split at the
  # semicolons of the text, which stand in for them until the end.
  file(READ "${changelog}" content)
  string(REPLACE ";" "__SEMICOLON__" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(metainfo_releases "")
  set(debian_changelog "")
  set(xml_items "")
  set(debian_items "")
  set(item_text "")
  set(newest_version "")
  unset(release_version)
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) \\(([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])\\)$")
      set(version "${CMAKE_MATCH_1}")
      set(date "${CMAKE_MATCH_2}")
      quenzart_close_release()
      set(release_version "${version}")
      set(release_date "${date}")
      if(newest_version STREQUAL "")
        set(newest_version "${release_version}")
        set(newest_date "${release_date}")
      endif()
    elseif(line MATCHES "^## ")
      message(FATAL_ERROR "${changelog}: the heading \"${line}\" is not \"## VERSION (YYYY-MM-DD)\"")
    elseif(DEFINED release_version AND line MATCHES "^- (.*)$")
      quenzart_close_item()
      set(item_text "${CMAKE_MATCH_1}")
    elseif(DEFINED release_version AND line MATCHES "^  +(.*)$" AND item_text)
      string(APPEND item_text "\n${CMAKE_MATCH_1}")
    endif()
  endforeach()
  quenzart_close_release()

  if(NOT newest_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The newest section of ${changelog} is for version "
      "\"${newest_version}\", but project() sets ${PROJECT_VERSION}: add a section "
      "\"## ${PROJECT_VERSION} (YYYY-MM-DD)\" above the others, saying what changed.")
  endif()
  set(QUENZART_RELEASE_DATE "${newest_date}" PARENT_SCOPE)
  string(REPLACE "__SEMICOLON__" ";" metainfo_releases "${metainfo_releases}")
  string(REPLACE "__SEMICOLON__" ";" debian_changelog "${debian_changelog}")
  string(REGEX REPLACE "\n\n$" "\n" debian_changelog "${debian_changelog}")
  set(QUENZART_METAINFO_RELEASES "${metainfo_releases}" PARENT_SCOPE)
  set(QUENZART_DEBIAN_CHANGELOG "${debian_changelog}" PARENT_SCOPE)
endfunction()
