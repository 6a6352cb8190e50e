# vintrel_folder_library(NAME [DEPS ...] [PRIVATE_DEPS ...] [GLOBALS_DEPS ...]):
# a static library of every .cpp in the calling folder (sub-folders included), with the project
# root as include path.
#
# The globals of a folder that lower folders read live in its globals/ sub-folder, which makes
# the globals library NAME_globals. Lower folders link NAME_globals, never NAME, and include only
# headers of globals/ from a higher folder. Those files hold data, its byte forms and its reset
# only, and include nothing but the platform, toolbox/types.h and other globals libraries
# (GLOBALS_DEPS names the libraries they need); scripts/check-layers holds them to it.
# NAME links its globals library publicly.
function(vintrel_folder_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;GLOBALS_DEPS" ${ARGN})
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB _globals CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/globals/*.cpp)
    if(_globals)
        list(REMOVE_ITEM _src ${_globals})
        add_library(${name}_globals STATIC ${_globals})
        target_include_directories(${name}_globals PUBLIC ${PROJECT_SOURCE_DIR})
        if(ARG_GLOBALS_DEPS)
            target_link_libraries(${name}_globals PUBLIC ${ARG_GLOBALS_DEPS})
        endif()
        list(APPEND ARG_DEPS ${name}_globals)
    endif()
    if(NOT _src)
        # Only globals so far: the folder's library is its globals library.
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
    if(ARG_PRIVATE_DEPS)
        target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
endfunction()
