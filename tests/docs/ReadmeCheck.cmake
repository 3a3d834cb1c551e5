# Checks that what a README names still exists:
# - every relative Markdown link or picture names a file or folder;
# - every repository path in backticks or in a command line of a code block
#   (a name with a '/' or with a file extension) exists; a part in angle
#   brackets (`level<index>_layer1.txt`) stands for any text, and at least
#   one file must match; a bare file name must exist somewhere in the tree;
# - every CMake target it names (`--target <name>`, or "target `<name>`")
#   is a target of the build;
# - every script a command line runs with bash parses (`bash -n`).
# Names of what a build makes (starting with "build") and of the generated
# resources (starting with "Resources/") are not checked.
#
#   cmake -DREADME=<file> -DROOT=<source tree> -DTARGETS=<file of target names>
#         [-DDOCS=<folder>] [-DCOMMANDS=<file> -DBUILD=<build folder>]
#         -P ReadmeCheck.cmake
#
# DOCS names a folder whose Markdown files (and those below it) have their
# links checked too.
# COMMANDS names a note whose commands that start a program of a build (a
# command line of a code block, or a text in backticks, whose first word is
# build.../tools/... or build.../program/...) are checked: each is written
# from build-run/, the folder scripts/run.sh builds in, and names a program
# that the build folder BUILD holds in the same place and that runs: asked
# for --help (a request every program answers without doing its work), it
# ends with a code of its own, neither a signal nor "cannot run".
# Every stale name is reported on its own line ("stale: ..."); the run then
# fails.

cmake_minimum_required(VERSION 3.25)

foreach(required README ROOT TARGETS)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "ReadmeCheck.cmake needs -D${required}=...")
  endif()
endforeach()

set(stale_count 0)
macro(report_stale file what)
  message(STATUS "stale: ${file}: ${what}")
  math(EXPR stale_count "${stale_count} + 1")
endmacro()

# The file's text, with what a CMake list would read as separators or
# brackets taken out (none of it is part of a name that is checked); a
# link's "](" becomes "=>(".
function(read_markdown file out)
  file(READ "${file}" text)
  string(REPLACE ";" " " text "${text}")
  string(REPLACE "](" "=>(" text "${text}")
  string(REPLACE "[" " " text "${text}")
  string(REPLACE "]" " " text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Every file of the tree but the build folders and git's, by name, for bare
# file names; filled on first use.
set(tree_names "")
set(tree_names_read FALSE)
macro(read_tree_names)
  if(NOT tree_names_read)
    set(tree_names_read TRUE)
    file(GLOB tree_top RELATIVE "${ROOT}" LIST_DIRECTORIES true "${ROOT}/*")
    foreach(tree_entry ${tree_top})
      if(tree_entry MATCHES "^(build|\\.git)" OR NOT IS_DIRECTORY "${ROOT}/${tree_entry}")
        continue()
      endif()
      file(GLOB_RECURSE tree_files "${ROOT}/${tree_entry}/*")
      foreach(tree_path ${tree_files})
        get_filename_component(tree_name "${tree_path}" NAME)
        list(APPEND tree_names "${tree_name}")
      endforeach()
    endforeach()
    file(GLOB tree_files RELATIVE "${ROOT}" "${ROOT}/*")
    list(APPEND tree_names ${tree_files})
  endif()
endmacro()

# Whether a repository path (relative to the root) exists; `<...>` parts
# match any text.
function(path_exists path out)
  string(REGEX REPLACE "/$" "" trimmed "${path}")
  if(trimmed MATCHES "<")
    string(REGEX REPLACE "<[^>]*>" "*" pattern "${trimmed}")
    file(GLOB matches LIST_DIRECTORIES true "${ROOT}/${pattern}")
    if(matches)
      set(${out} TRUE PARENT_SCOPE)
    else()
      set(${out} FALSE PARENT_SCOPE)
    endif()
  elseif(EXISTS "${ROOT}/${trimmed}")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Relative links and pictures, resolved from the file's folder.
function(check_links file)
  read_markdown("${file}" text)
  get_filename_component(folder "${file}" DIRECTORY)
  string(REGEX MATCHALL "=>\\([^) ]+\\)" links "${text}")
  foreach(link ${links})
    string(REGEX REPLACE "^=>\\(([^)#]*).*$" "\\1" target "${link}")
    if(target STREQUAL "" OR target MATCHES "^[a-z]+:")
      continue()
    endif()
    if(NOT EXISTS "${folder}/${target}")
      report_stale("${file}" "link to ${target}")
    endif()
  endforeach()
  set(stale_count ${stale_count} PARENT_SCOPE)
endfunction()

# One name from the text: a repository path, a bare file name, or neither.
function(check_name file name)
  if(name MATCHES "^(build|Resources/|/|~|\\$)")
    return()
  endif()
  if(NOT name MATCHES "^[A-Za-z0-9_.][A-Za-z0-9_./<>-]*$")
    return()
  endif()
  if(name MATCHES "/")
    path_exists("${name}" found)
    if(NOT found)
      report_stale("${file}" "${name}")
    endif()
  elseif(name MATCHES "\\.(cpp|h|cmake|sh|md|png|txt|lua|play|supp)$")
    read_tree_names()
    if(name MATCHES "<")
      string(REGEX REPLACE "<[^>]*>" ".*" pattern "${name}")
      string(REPLACE "." "\\." pattern "${pattern}")
      string(REPLACE "\\.*" ".*" pattern "${pattern}")
      set(found FALSE)
      foreach(candidate ${tree_names})
        if(candidate MATCHES "^${pattern}$")
          set(found TRUE)
          break()
        endif()
      endforeach()
    else()
      list(FIND tree_names "${name}" index)
      if(index EQUAL -1)
        set(found FALSE)
      else()
        set(found TRUE)
      endif()
    endif()
    if(NOT found)
      report_stale("${file}" "${name}")
    endif()
  endif()
  set(stale_count ${stale_count} PARENT_SCOPE)
  set(tree_names "${tree_names}" PARENT_SCOPE)
  set(tree_names_read ${tree_names_read} PARENT_SCOPE)
endfunction()

# A Markdown file's lines apart from its fences: the lines of its code
# blocks (fenced, or indented four blanks) and the lines of its prose.
function(split_markdown file code_out prose_out)
  read_markdown("${file}" text)
  string(REPLACE "\n" ";" lines "${text}")
  set(code "")
  set(prose "")
  set(in_fence FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^```")
      if(in_fence)
        set(in_fence FALSE)
      else()
        set(in_fence TRUE)
      endif()
    elseif(in_fence OR line MATCHES "^    ")
      list(APPEND code "${line}")
    else()
      list(APPEND prose "${line}")
    endif()
  endforeach()
  set(${code_out} "${code}" PARENT_SCOPE)
  set(${prose_out} "${prose}" PARENT_SCOPE)
endfunction()

file(STRINGS "${TARGETS}" known_targets)

split_markdown("${README}" readme_code readme_prose)
foreach(line IN LISTS readme_code)
  # A command line: its words that look like paths, the scripts bash runs.
  string(REGEX MATCHALL "[^ \"'=]+" words "${line}")
  foreach(word ${words})
    if(word MATCHES "/")
      check_name("${README}" "${word}")
    endif()
  endforeach()
  string(REGEX MATCHALL "bash [^ ]+\\.sh" runs "${line}")
  foreach(run ${runs})
    string(REGEX REPLACE "^bash " "" script "${run}")
    if(EXISTS "${ROOT}/${script}")
      execute_process(COMMAND bash -n "${ROOT}/${script}" RESULT_VARIABLE parsed OUTPUT_QUIET ERROR_QUIET)
      if(NOT parsed EQUAL 0)
        report_stale("${README}" "${script} does not parse")
      endif()
    endif()
  endforeach()
endforeach()
foreach(line IN LISTS readme_prose)
  string(REGEX MATCHALL "`[^`]+`" quoted "${line}")
  foreach(item ${quoted})
    string(REGEX REPLACE "^`(.*)`$" "\\1" name "${item}")
    check_name("${README}" "${name}")
  endforeach()
endforeach()
foreach(line IN LISTS readme_code readme_prose)
  string(REGEX MATCHALL "(--target[ =]+[A-Za-z0-9_]+|target `[A-Za-z0-9_]+`)" named "${line}")
  foreach(item ${named})
    string(REGEX REPLACE "^(--target[ =]+|target `)([A-Za-z0-9_]+)`?$" "\\2" target "${item}")
    list(FIND known_targets "${target}" index)
    if(index EQUAL -1)
      report_stale("${README}" "target ${target}")
    endif()
  endforeach()
endforeach()

check_links("${README}")
if(DEFINED DOCS)
  file(GLOB_RECURSE notes "${DOCS}/*.md")
  foreach(file ${notes})
    check_links("${file}")
  endforeach()
endif()

if(DEFINED COMMANDS)
  if(NOT DEFINED BUILD)
    message(FATAL_ERROR "ReadmeCheck.cmake needs -DBUILD=... with -DCOMMANDS")
  endif()
  # The note's commands: its code blocks' lines, then its texts in backticks
  # (which may run over a line break) from the rest.
  split_markdown("${COMMANDS}" commands_code commands_prose)
  set(commands "")
  foreach(line IN LISTS commands_code)
    string(STRIP "${line}" line)
    list(APPEND commands "${line}")
  endforeach()
  list(JOIN commands_prose "\n" prose)
  string(REGEX MATCHALL "`[^`]+`" quoted "${prose}")
  foreach(item ${quoted})
    string(REGEX REPLACE "^`[ \n]*(.*)`$" "\\1" item "${item}")
    string(REPLACE "\n" " " item "${item}")
    list(APPEND commands "${item}")
  endforeach()
  foreach(command ${commands})
    string(REGEX MATCH "^[^ ]+" program "${command}")
    if(NOT program MATCHES "^build[^/]*/(tools|program)/.*[^/]$")
      continue()
    endif()
    if(NOT program MATCHES "^build-run/")
      report_stale("${COMMANDS}" "${program}: scripts/run.sh builds in build-run/")
      continue()
    endif()
    string(REGEX REPLACE "^build-run/" "${BUILD}/" built "${program}")
    if(NOT EXISTS "${built}" OR IS_DIRECTORY "${built}")
      report_stale("${COMMANDS}" "${program}: no such program in ${BUILD}")
      continue()
    endif()
    execute_process(COMMAND "${built}" --help RESULT_VARIABLE ran OUTPUT_QUIET ERROR_QUIET TIMEOUT 60)
    if(NOT ran MATCHES "^[0-9]+$" OR ran GREATER 125)
      report_stale("${COMMANDS}" "${program} --help: ${ran}")
    endif()
  endforeach()
endif()

if(stale_count GREATER 0)
  message(FATAL_ERROR "${stale_count} stale name(s) in ${README}")
endif()
message(STATUS "every name in ${README} exists")
