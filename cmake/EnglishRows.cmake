# Builds the English language table (assets/lang/English.txt) into the
# program, so that the command line shows style names and slot labels without
# reading the file at run time, and the text exists once, in the file.
#
# Included from the top CMakeLists.txt, it defines
#     brushvale_embed_english_table(<target>)
# which adds the generated source (defining bv::EnglishTableText(), declared in
# styles/english_table.h) to <target>. Run as a script (cmake -P) with INPUT
# and OUTPUT set, it writes that source: the file's bytes as they are, so rows
# that end with blanks keep them.

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${INPUT}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR byteCount "${hexLength} / 2")
    # Sixteen bytes a line; the array ends with a 0 so that it is never empty.
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
    file(WRITE "${OUTPUT}.new"
        "// Generated from assets/lang/English.txt by cmake/EnglishRows.cmake; do not edit.\n"
        "#include \"styles/english_table.h\"\n\n"
        "namespace bv {\n\n"
        "namespace {\n"
        "constexpr unsigned char kBytes[] = {\n    ${bytes}0x00};\n"
        "}  // namespace\n\n"
        "std::string_view EnglishTableText() {\n"
        "    return {reinterpret_cast<const char*>(kBytes), ${byteCount}};\n"
        "}\n\n"
        "}  // namespace bv\n")
    # Only a changed table recompiles.
    file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
    file(REMOVE "${OUTPUT}.new")
    return()
endif()

function(brushvale_embed_english_table target)
    set(input "${CMAKE_SOURCE_DIR}/assets/lang/English.txt")
    set(output "${CMAKE_BINARY_DIR}/generated/english_table.cpp")
    add_custom_command(
        OUTPUT "${output}"
        COMMAND "${CMAKE_COMMAND}" -DINPUT=${input} -DOUTPUT=${output}
                -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        DEPENDS "${input}" "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
        COMMENT "Building assets/lang/English.txt into the program"
        VERBATIM)
    target_sources(${target} PRIVATE "${output}")
endfunction()
