# The message keys the program's sources look up, collected at build time so that a test can
# hold them against the language files. A key counts when it is the literal first argument
# of TranslateMsg, TranslateMsgQ or FormatMessage (a wrapper that takes the key); a new
# wrapper of that kind belongs in MessageCallPattern.
set(MessageCallPattern "(TranslateMsgQ?|FormatMessage)\\([ \t\r\n]*\"([^\"]*)\"")

if(CMAKE_SCRIPT_MODE_FILE)
  # Script mode: cmake -DOUTPUT=file -DROOT=folder -DSOURCES=a|b -P this file. Writes one
  # {"key", "source"} line for each call found.
  string(REPLACE "|" ";" SOURCES "${SOURCES}")
  set(lines "")
  foreach(source IN LISTS SOURCES)
    file(READ "${source}" content)
    string(REGEX MATCHALL "${MessageCallPattern}" calls "${content}")
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    foreach(call IN LISTS calls)
      string(REGEX REPLACE "${MessageCallPattern}" "\\2" key "${call}")
      string(APPEND lines "{\"${key}\", \"${name}\"},\n")
    endforeach()
  endforeach()
  file(WRITE "${OUTPUT}.new" "${lines}")
  file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.new")
  return()
endif()

set(BrimwickMessageKeysScript ${CMAKE_CURRENT_LIST_FILE})

# The C++ source files of every library and program defined in dir and the folders below,
# tests and benchmarks left out, appended to the variable named out.
function(brimwick_program_sources dir out)
  set(found ${${out}})
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(sourceDir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${sourceDir})
      if(source MATCHES "\\.(cpp|h)$" AND EXISTS ${source})
        list(APPEND found ${source})
      endif()
    endforeach()
  endforeach()
  get_property(folders DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(folder IN LISTS folders)
    if(NOT folder MATCHES "/(tests|bench)$")
      brimwick_program_sources(${folder} found)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Generates output, a list of {"key", "source"} initialisers, from the program's sources;
# it is made anew whenever one of them changes.
function(brimwick_message_keys output)
  set(sources "")
  brimwick_program_sources(${PROJECT_SOURCE_DIR} sources)
  # A list separator of its own: a semicolon would split the command line.
  string(REPLACE ";" "|" joined "${sources}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DROOT=${PROJECT_SOURCE_DIR}
            -DSOURCES=${joined} -P ${BrimwickMessageKeysScript}
    DEPENDS ${sources} ${BrimwickMessageKeysScript}
    COMMENT "Collecting the message keys of the program"
    VERBATIM)
endfunction()
