# Fails when a framework file includes a header of a layer above its own. The layers, lowest
# first: Platform, Extensions, Protocols, Classes; the application and the preview plug-in sit
# above them all, and the framework never includes them. A layer may include itself and the
# layers below it.
# Inside the canvas (Classes/Views/TDRThoughtGroupView/) its sub-folders are layers too, lowest
# first: Selection, Layout, Drawing, Printing; then Input and Editing, which do not include each
# other; then Accessibility. A sub-folder may include the view's own files at the top, itself and
# the sub-folders below it, with no exceptions; the view's own files may include any of them.
# Run as: cmake -DTANDREL_SOURCE_DIR=<checkout> -P CheckLayerIncludes.cmake
# Includes are resolved as the compiler does: beside the including file first, then from
# framework/ (the one include folder TandKit has); one that resolves to neither (Qt, the standard
# library) is not ours and is passed over.
cmake_minimum_required(VERSION 3.21)
if(NOT TANDREL_SOURCE_DIR)
    message(FATAL_ERROR "TANDREL_SOURCE_DIR is not set")
endif()
set(framework "${TANDREL_SOURCE_DIR}/framework")
set(layers Platform Extensions Protocols Classes)

set(allowed)

set(canvas "framework/Classes/Views/TDRThoughtGroupView")
set(canvas_rooms Selection Layout Drawing Printing Input Editing Accessibility)
set(canvas_ranks 0 1 2 3 4 4 5)
# Includes that reach up or sideways inside the canvas, relative to its folder: none. What a lower
# sub-folder asks of a higher one, or Input of Editing, goes through the view's small concern
# services at the canvas's top (TDRCanvasConcernServices.h); data both use lives in the lower one.
set(canvas_allowed)

# The rank of a canvas sub-folder for a path relative to the checkout, -1 outside them.
function(canvas_rank relative out room)
    set(rank -1)
    set(name "")
    if(relative MATCHES "^${canvas}/([^/]+)/")
        set(name "${CMAKE_MATCH_1}")
        list(FIND canvas_rooms "${name}" index)
        if(index GREATER_EQUAL 0)
            list(GET canvas_ranks ${index} rank)
        endif()
    endif()
    set(${out} ${rank} PARENT_SCOPE)
    set(${room} "${name}" PARENT_SCOPE)
endfunction()

# The rank of a path relative to the checkout: the index of its layer, 4 outside the framework,
# -1 for framework files in no layer (resources).
function(layer_rank relative out)
    if(relative MATCHES "^framework/([^/]+)/")
        list(FIND layers "${CMAKE_MATCH_1}" rank)
    elseif(relative MATCHES "^framework/")
        set(rank -1)
    else()
        set(rank 4)
    endif()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

set(failures "")
file(GLOB_RECURSE sources RELATIVE "${TANDREL_SOURCE_DIR}"
    "${framework}/*.h" "${framework}/*.cpp")
list(SORT sources)
foreach(source IN LISTS sources)
    layer_rank("${source}" own)
    if(own LESS 0)
        continue()
    endif()
    get_filename_component(folder "${TANDREL_SOURCE_DIR}/${source}" DIRECTORY)
    file(STRINGS "${TANDREL_SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line IN LISTS lines)
        if(NOT line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
            continue()
        endif()
        set(included "${CMAKE_MATCH_1}")
        if(EXISTS "${folder}/${included}")
            get_filename_component(target "${folder}/${included}" ABSOLUTE)
        elseif(EXISTS "${framework}/${included}")
            get_filename_component(target "${framework}/${included}" ABSOLUTE)
        else()
            continue()
        endif()
        file(RELATIVE_PATH target "${TANDREL_SOURCE_DIR}" "${target}")
        layer_rank("${target}" rank)
        if(rank GREATER own)
            string(REGEX REPLACE "^framework/" "" from "${source}")
            string(REGEX REPLACE "^framework/" "" to "${target}")
            if(NOT "${from} -> ${to}" IN_LIST allowed)
                list(GET layers ${own} ownName)
                if(rank LESS 4)
                    list(GET layers ${rank} targetName)
                    set(where "${targetName}, above ${ownName}")
                else()
                    set(where "${target}, outside the framework")
                endif()
                list(APPEND failures "${source}: #include \"${included}\" reaches ${where}")
            endif()
        endif()
        canvas_rank("${source}" ownRoomRank ownRoom)
        canvas_rank("${target}" roomRank room)
        if(ownRoomRank GREATER_EQUAL 0 AND roomRank GREATER_EQUAL 0 AND NOT room STREQUAL ownRoom
           AND roomRank GREATER_EQUAL ownRoomRank)
            string(REPLACE "${canvas}/" "" from "${source}")
            string(REPLACE "${canvas}/" "" to "${target}")
            if(NOT "${from} -> ${to}" IN_LIST canvas_allowed)
                if(roomRank EQUAL ownRoomRank)
                    set(where "the canvas's ${room}, beside ${ownRoom}")
                else()
                    set(where "the canvas's ${room}, above ${ownRoom}")
                endif()
                list(APPEND failures "${source}: #include \"${included}\" reaches ${where}")
            endif()
        endif()
    endforeach()
endforeach()

# One line a fault, unwrapped, so each names its file and include.
foreach(failure IN LISTS failures)
    message("${failure}")
endforeach()
if(failures)
    list(LENGTH failures count)
    message(FATAL_ERROR "${count} include(s) reach a layer above their file's")
endif()
