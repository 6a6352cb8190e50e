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
#
# Every library goes into the export set vintrelTargets (cmake/vintrelConfig.cmake.in), with its
# own dependencies as usage requirements: a program that links one of them names nothing else.

# vintrel_export_library(NAME): the project root as include path (the installed headers' folder
# once installed), the sanitizers' runtime for whoever links a sanitized library, and NAME in the
# export set.
function(vintrel_export_library name)
    get_target_property(_type ${name} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY")
        set(_scope INTERFACE)
    else()
        set(_scope PUBLIC)
    endif()
    target_include_directories(${name} ${_scope} $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                                 $<INSTALL_INTERFACE:include/vintrel>)
    if(VINTREL_SANITIZE)
        target_link_options(${name} INTERFACE -fsanitize=address,undefined)
    endif()
    install(TARGETS ${name} EXPORT vintrelTargets ARCHIVE DESTINATION lib/vintrel)
endfunction()

function(vintrel_folder_library name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;GLOBALS_DEPS" ${ARGN})
    file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    file(GLOB _globals CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/globals/*.cpp)
    if(_globals)
        list(REMOVE_ITEM _src ${_globals})
        add_library(${name}_globals STATIC ${_globals})
        vintrel_export_library(${name}_globals)
        if(ARG_GLOBALS_DEPS)
            target_link_libraries(${name}_globals PUBLIC ${ARG_GLOBALS_DEPS})
        endif()
        list(APPEND ARG_DEPS ${name}_globals)
    endif()
    if(NOT _src)
        # Only globals so far: the folder's library is its globals library.
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
        vintrel_export_library(${name})
        return()
    endif()
    add_library(${name} STATIC ${_src})
    vintrel_export_library(${name})
    if(ARG_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
    if(ARG_PRIVATE_DEPS)
        target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
endfunction()
