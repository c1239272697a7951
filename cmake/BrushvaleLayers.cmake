# The engine's layers as libraries that only see downwards.
#
# Every include is written "layer/header.h". A target finds such a header only
# through a folder in the build tree that holds one entry, <layer> ->
# src/<layer>; each layer target publishes its own folder and gets the lower
# layers' folders from the libraries it links. A source in src/kernels/
# therefore finds "core/..." and "io/..." but not "styles/...": an upward
# include stops the build.

# Sets out_var to the include folder that exposes src/<name> as "<name>/".
function(brushvale_include_folder name out_var)
    set(folder "${CMAKE_BINARY_DIR}/layer_include/${name}")
    file(MAKE_DIRECTORY "${folder}")
    file(CREATE_LINK "${CMAKE_SOURCE_DIR}/src/${name}" "${folder}/${name}" SYMBOLIC)
    set(${out_var} "${folder}" PARENT_SCOPE)
endfunction()

# brushvale_layer(<layer> [BELOW <layer>...])
# The static library brushvale_<layer> from src/<layer>/*.cpp, linking the
# layers named after BELOW. A layer without sources yet is an interface
# library with the same include rules, so that its headers can be used.
function(brushvale_layer layer)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "BELOW")
    file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp")
    set(target brushvale_${layer})
    if(sources)
        add_library(${target} STATIC ${sources})
        set(usage PUBLIC)
    else()
        add_library(${target} INTERFACE)
        set(usage INTERFACE)
    endif()
    brushvale_include_folder(${layer} folder)
    target_include_directories(${target} ${usage} "${folder}")
    list(TRANSFORM arg_BELOW PREPEND brushvale_)
    target_link_libraries(${target} ${usage} ${arg_BELOW})
endfunction()
