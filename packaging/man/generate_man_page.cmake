# Makes a manual page from its roff source: fills in the version, the date and
# the asset folder, and, given the command-line program, the list of styles
# the program itself prints; then compresses the page as distributions ship it.
#
# cmake -DIN=page.1.in -DOUT=page.1.gz -DPROJECT_VERSION=... -DBRUSHVALE_RELEASE_DATE=...
#       -DASSET_DIR=... [-DCLI=brushvale-cli] -P generate_man_page.cmake

# Text as roff shows it literally: backslashes and hyphens escaped, and a
# leading dot or quote kept from reading as a request.
function(roff_escape text out_var)
    string(REPLACE "\\" "\\e" text "${text}")
    string(REPLACE "-" "\\-" text "${text}")
    if(text MATCHES "^[.']")
        set(text "\\&${text}")
    endif()
    set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

roff_escape("${ASSET_DIR}" BRUSHVALE_MAN_ASSET_DIR)

set(BRUSHVALE_MAN_STYLE_LIST "")
if(CLI)
    execute_process(COMMAND "${CLI}" styles OUTPUT_VARIABLE listing RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR listing STREQUAL "")
        message(FATAL_ERROR "${CLI} styles failed (${status})")
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
        if(line MATCHES "^([0-9]+)\t(.+)$")
            roff_escape("${CMAKE_MATCH_2}" name)
            string(APPEND BRUSHVALE_MAN_STYLE_LIST ".TP 4\n.B ${CMAKE_MATCH_1}\n${name}\n")
            # One style a line: no space between the entries after the first.
            if(NOT spacing_off)
                string(APPEND BRUSHVALE_MAN_STYLE_LIST ".PD 0\n")
                set(spacing_off ON)
            endif()
        elseif(NOT line STREQUAL "")
            message(FATAL_ERROR "unexpected line in the style list: ${line}")
        endif()
    endforeach()
    string(APPEND BRUSHVALE_MAN_STYLE_LIST ".PD\n")
endif()

file(READ "${IN}" page)
string(CONFIGURE "${page}" page @ONLY)
string(REGEX REPLACE "\n+$" "\n" page "${page}")
string(REGEX REPLACE "\\.gz$" "" plain "${OUT}")
file(WRITE "${plain}" "${page}")
execute_process(COMMAND gzip -9 -n -f "${plain}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${plain} failed (${status})")
endif()
