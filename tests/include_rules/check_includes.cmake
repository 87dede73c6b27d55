# check_includes.cmake - the layers' include rules, checked over the sources.
#
#   cmake -DROOT=DIR -P check_includes.cmake
#
# Every #include in DIR's layer folders must name a header of a folder the
# layer may use (ARCHITECTURE.md's arrows): the programs, the framework and
# the Python module reach the runtime only through contract/; the framework
# knows neither program; contract/ uses nothing but itself and the standard library.
# support/ is the bottom library every layer may use. Files under a tests/
# folder are exempt: tests may look inside the runtime. Each violation is
# printed as FILE:LINE; the script fails when there is any.
cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=DIR -P check_includes.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
if(NOT IS_DIRECTORY "${ROOT}")
  message(FATAL_ERROR "${ROOT} is not a folder")
endif()

# The project's top folders an include can name, and what each layer may use.
set(project_folders contract support runtime framework compiler editor python tests bench)
set(allowed_contract contract)
set(allowed_support support)
set(allowed_runtime runtime contract support)
set(allowed_framework framework contract support)
set(allowed_compiler compiler framework contract support)
set(allowed_editor editor framework contract support)
set(allowed_python python contract support)
set(layers contract support runtime framework compiler editor python)

set(violations 0)
set(scanned 0)
foreach(layer IN LISTS layers)
  if(NOT IS_DIRECTORY "${ROOT}/${layer}")
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE "${ROOT}"
       "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.hpp" "${ROOT}/${layer}/*.cpp" "${ROOT}/${layer}/*.cc")
  list(SORT sources)
  foreach(source IN LISTS sources)
    if(source MATCHES "(^|/)tests/")
      continue()
    endif()
    math(EXPR scanned "${scanned} + 1")
    get_filename_component(source_dir "${source}" DIRECTORY)
    file(STRINGS "${ROOT}/${source}" lines)
    set(line_number 0)
    foreach(line IN LISTS lines)
      math(EXPR line_number "${line_number} + 1")
      if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
        continue()
      endif()
      set(bracket "${CMAKE_MATCH_1}")
      set(header "${CMAKE_MATCH_2}")
      if(bracket STREQUAL "<")
        set(spelled "<${header}>")
      else()
        set(spelled "\"${header}\"")
      endif()
      # A quoted name is found beside the including file first, then from the
      # project root (how every include in the project is written).
      set(target "")
      if(bracket STREQUAL "\"" AND EXISTS "${ROOT}/${source_dir}/${header}")
        get_filename_component(resolved "${ROOT}/${source_dir}/${header}" ABSOLUTE)
        file(RELATIVE_PATH target "${ROOT}" "${resolved}")
      else()
        set(target "${header}")
      endif()
      string(REGEX MATCH "^[^/]+" folder "${target}")
      if(NOT target MATCHES "/")
        set(folder "")
      endif()
      set(wrong "")
      if(folder AND folder IN_LIST project_folders AND NOT folder IN_LIST allowed_${layer})
        string(REPLACE ";" "/, " may "${allowed_${layer}}")
        set(wrong "${layer}/ may include only ${may}/")
        if(layer STREQUAL "contract")
          string(APPEND wrong " and the standard library")
        endif()
      elseif(layer STREQUAL "contract" AND NOT folder STREQUAL "contract"
             AND NOT (bracket STREQUAL "<" AND header MATCHES "^[a-z_]+$"))
        set(wrong "contract/ may include only contract/ and the standard library")
      endif()
      if(wrong)
        message("${source}:${line_number}: includes ${spelled}: ${wrong}")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(scanned EQUAL 0)
  message(FATAL_ERROR "no sources found under ${ROOT}")
endif()
if(violations GREATER 0)
  message(FATAL_ERROR "${violations} include(s) break the layers' rules")
endif()
message("${scanned} files follow the layers' include rules")
