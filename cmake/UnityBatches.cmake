# Unity batches: the sources of a library or test suite are compiled a few
# at a time, each batch one compile that includes its sources, so that the
# Qt and standard headers are read once a batch instead of once a file.
#
# Sources of one batch share one translation unit, so what a file meant for
# itself alone must not meet another file's: the batches are made so that
#  - no file of a batch declares a name of its own (in an unnamed
#    namespace, or `static`, `const` or `constexpr` at namespace scope) that
#    another file of the batch declares too, brings in with a
#    using-declaration, or finds in a header of the tree it includes: the
#    compiler would refuse an equal definition, but two overloads of one
#    name would silently meet, the later file's calls taking the other's;
#  - two files bring in one name with using-declarations only when both
#    mean the same;
#  - the files with using-directives at namespace scope (`using namespace
#    crv;`) come last in their batch, after the files without, and share a
#    batch only with files that have the same ones;
#  - the macros a file defines are undefined after it; a file that defines a
#    macro before one of its includes (to configure a header) has a batch
#    of its own.
# The names are read from the declarations that start a line (the layout of
# the tree's sources), and from the enumerators of unscoped enums. The
# batches are made again at build time whenever a source of the target or
# a header it includes changes, so that a file that gains a name another
# file of its batch has moves to another batch; a batch file is rewritten
# only when it changes. Their number is fixed when CMake configures, with
# two spares kept empty for such moves; when a name is in every batch, the
# build stops, says so, and configures again on the next build, with more.
#
# A source given compile settings of its own, and one using a definition of
# its target that names a folder (see _crv_unity_finish), compiles alone.
#
# Used in two ways: included by cmake/Subsystem.cmake (crv_unity_sources),
# and run by the build as a script (-P) to write one target's batch files.

cmake_policy(VERSION 3.25)

set(CRV_UNITY_BATCH_SIZE 12 CACHE STRING "Most sources compiled together in one unity batch (1: no batches)")

# Words that begin a declaration line but name nothing.
set(_crv_unity_not_names
  alignas auto bool char class const constexpr decltype default delete double enum explicit extern
  final float friend inline int long namespace noexcept operator override private protected public
  return short signed sizeof static static_assert struct template this throw typedef typename
  union unsigned using virtual void volatile while if for switch case do else
  TEST TEST_F TEST_P TYPED_TEST INSTANTIATE_TEST_SUITE_P Q_DECLARE_METATYPE Q_OBJECT Q_GADGET)

# _crv_unity_read(<file> <prefix> [<root>]): sets <prefix>_keys
# (NAME=IDENTITY, the identity "#" for a name of the file's own, the target
# of a using-declaration otherwise), <prefix>_directives, <prefix>_macros,
# <prefix>_alone and <prefix>_headers (the headers of the tree it includes,
# found below <root>/src, <root>/tests or its own folder). Without <root>,
# <file> is a header: every name it declares at namespace scope is a key
# with the identity "h".
function(_crv_unity_read file prefix)
  set(root "")
  if(ARGC GREATER 2)
    set(root "${ARGV2}")
  endif()
  # Each file is read once a run of CMake.
  string(MAKE_C_IDENTIFIER "crv_unity_${file}" memo)
  get_property(known GLOBAL PROPERTY ${memo}_keys SET)
  if(known)
    foreach(part keys directives macros alone headers)
      get_property(value GLOBAL PROPERTY ${memo}_${part})
      set(${prefix}_${part} "${value}" PARENT_SCOPE)
    endforeach()
    return()
  endif()
  get_filename_component(folder "${file}" DIRECTORY)
  set(headers "")
  file(READ "${file}" text)
  # Attributes out of the way, then one list element a line, whatever
  # brackets or semicolons the line holds.
  string(REGEX REPLACE "\\[\\[[^]]*\\]\\][ \t]*" "" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE ";" "," text "${text}")
  set(keys "")
  # The enumerators of an unscoped enum, one a line below it, are names of
  # the enclosing namespace.
  string(REGEX MATCHALL "\n(typedef[ \t]+)?enum[ \t]+[A-Za-z_0-9 \t:]*{[^}]*}" enums "${text}")
  foreach(enum IN LISTS enums)
    if(enum MATCHES "enum[ \t]+(class|struct)[ \t]")
      continue()
    endif()
    string(REGEX REPLACE "^[^{]*{" "" body "${enum}")
    string(REGEX REPLACE "//[^\n]*" "" body "${body}")
    string(REGEX MATCHALL "(^|[,{\n])[ \t\n]*[A-Za-z_][A-Za-z0-9_]*" enumerators "${body}")
    foreach(enumerator IN LISTS enumerators)
      string(REGEX MATCH "[A-Za-z_][A-Za-z0-9_]*$" enumerator "${enumerator}")
      list(APPEND keys "${enumerator}=#")
    endforeach()
  endforeach()
  string(REPLACE "\n" ";" lines "${text}")
  list(FILTER lines INCLUDE REGEX "^[A-Za-z_#}]")
  set(directives "")
  set(macros "")
  set(alone FALSE)
  set(stack "")  # "a" for an unnamed namespace open, "n" for a named one
  set(defined_before_include FALSE)
  foreach(line IN LISTS lines)
    set(one_line FALSE)
    if(line MATCHES "^#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND macros ${CMAKE_MATCH_1})
      set(defined_before_include TRUE)
      continue()
    elseif(line MATCHES "^#[ \t]*include")
      if(defined_before_include)
        set(alone TRUE)
      endif()
      if(root AND line MATCHES "^#[ \t]*include[ \t]*\"([^\"]+)\"")
        foreach(base "${root}/src" "${root}/tests" "${folder}")
          if(EXISTS "${base}/${CMAKE_MATCH_1}")
            get_filename_component(header "${base}/${CMAKE_MATCH_1}" ABSOLUTE)
            list(APPEND headers "${header}")
            break()
          endif()
        endforeach()
      endif()
      continue()
    elseif(line MATCHES "^#")
      continue()
    elseif(line MATCHES "^namespace[ \t]*{[ \t]*(//.*)?$")
      list(APPEND stack a)
      continue()
    elseif(line MATCHES "^namespace[ \t]*{(.*)}[ \t]*(//.*)?$")
      # An unnamed namespace on one line: its declaration.
      set(line "${CMAKE_MATCH_1}")
      string(STRIP "${line}" line)
      set(one_line TRUE)
    elseif(line MATCHES "^namespace[ \t]+[A-Za-z_:]+[ \t]*{")
      list(APPEND stack n)
      continue()
    elseif(line MATCHES "^}[ \t]*//.*namespace")
      if(stack)
        list(POP_BACK stack)
      endif()
      continue()
    elseif(line MATCHES "^}")
      continue()
    elseif(line MATCHES "^using[ \t]+namespace[ \t]+([A-Za-z_:]+)")
      list(APPEND directives ${CMAKE_MATCH_1})
      continue()
    elseif(line MATCHES "^using[ \t]+(::)?([A-Za-z_:]*::([A-Za-z_][A-Za-z0-9_]*))[ \t]*,")
      list(APPEND keys "${CMAKE_MATCH_3}=${CMAKE_MATCH_2}")
      continue()
    endif()
    set(internal FALSE)
    if(NOT root OR one_line OR "a" IN_LIST stack OR line MATCHES "^(static|const|constexpr)[ \t]")
      set(internal TRUE)
    endif()
    if(NOT internal)
      continue()
    endif()
    set(name "")
    if(line MATCHES "operator[ \t]*([^ \t(A-Za-z_]+|\\(\\))[ \t]*\\(")
      set(name "operator${CMAKE_MATCH_1}")
    endif()
    # Template arguments hold commas and names of their own.
    while(line MATCHES "<[^<>]*>")
      string(REGEX REPLACE "<[^<>]*>" "" line "${line}")
    endwhile()
    if(name)
    elseif(line MATCHES "^using[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]*=")
      set(name ${CMAKE_MATCH_1})
    elseif(line MATCHES "(^|[ \t])(struct|class|union|enum)[ \t]+(class[ \t]+|struct[ \t]+)?([A-Za-z_][A-Za-z0-9_]*)")
      set(name ${CMAKE_MATCH_4})
    elseif(line MATCHES "^([^(={,]*[^A-Za-z0-9_(={,])?([A-Za-z_][A-Za-z0-9_]*)[ \t]*[(={,]")
      set(name ${CMAKE_MATCH_2})
      # A member defined out of its class goes with its class's name.
      if(CMAKE_MATCH_1 MATCHES "::$")
        set(name "")
      endif()
    endif()
    if(name AND NOT name IN_LIST _crv_unity_not_names)
      list(APPEND keys "${name}=#")
    endif()
  endforeach()
  if(NOT root)
    # A header's names, as identifiers.
    list(TRANSFORM keys REPLACE "=.*$" "")
    set(ids "")
    foreach(key IN LISTS keys)
      string(MAKE_C_IDENTIFIER "${key}" id)
      list(APPEND ids ${id})
    endforeach()
    set(keys ${ids})
  endif()
  list(REMOVE_DUPLICATES keys)
  list(REMOVE_DUPLICATES headers)
  list(REMOVE_DUPLICATES directives)
  list(SORT directives)
  list(REMOVE_DUPLICATES macros)
  foreach(part keys directives macros alone headers)
    set_property(GLOBAL PROPERTY ${memo}_${part} "${${part}}")
    set(${prefix}_${part} "${${part}}" PARENT_SCOPE)
  endforeach()
endfunction()

# _crv_unity_group(<bins> <spares> <cap> <root> <files>...): sets in the
# caller crv_unity_batch_<i> (i from 0: the files of each batch, in their
# order) and crv_unity_misfit (the first file no batch could take, else
# empty). Each file starts looking at one of the first <bins> batches,
# chosen by its path, so that a file added or changed seldom moves the
# others; a batch of <cap> files is full while another can take the file.
# The <spares> batches after them take only the files no other one can.
function(_crv_unity_group bins spares cap root)
  math(EXPR total "${bins} + ${spares}")
  math(EXPR last "${total} - 1")
  foreach(b RANGE ${last})
    set(files_${b} "")
    set(later_${b} "")
    set(size_${b} 0)
    set(directives_${b} "")
    set(alone_${b} FALSE)
    set(owned_${b} "")
    set(declared_${b} "")
  endforeach()
  set(misfit "")
  foreach(file IN LISTS ARGN)
    _crv_unity_read("${file}" f "${root}")
    # The file's own names, its using-declarations, and the names the
    # headers it includes declare.
    set(own "")
    set(used "")
    foreach(key IN LISTS f_keys)
      string(REGEX MATCH "^[^=]*" name "${key}")
      string(MAKE_C_IDENTIFIER "${name}" id)
      if(key MATCHES "=#$")
        list(APPEND own ${id})
      else()
        string(REGEX REPLACE "^[^=]*=" "" target "${key}")
        list(APPEND used "${id}=${target}")
      endif()
    endforeach()
    set(declared "")
    foreach(header IN LISTS f_headers)
      _crv_unity_read("${header}" h)
      list(APPEND declared ${h_keys})
    endforeach()
    file(RELATIVE_PATH rel "${root}" "${file}")
    string(MD5 hash "${rel}")
    string(SUBSTRING "${hash}" 0 6 hash)
    math(EXPR start "0x${hash} % ${bins}")
    set(chosen "")
    foreach(pass full any spare)
      set(candidates "")
      if(pass STREQUAL "spare")
        if(spares GREATER 0)
          foreach(b RANGE ${bins} ${last})
            list(APPEND candidates ${b})
          endforeach()
        endif()
      else()
        math(EXPR steps "${bins} - 1")
        foreach(step RANGE ${steps})
          math(EXPR b "(${start} + ${step}) % ${bins}")
          list(APPEND candidates ${b})
        endforeach()
      endif()
      foreach(b IN LISTS candidates)
        if(pass STREQUAL "full" AND size_${b} GREATER_EQUAL cap)
          continue()
        endif()
        if(alone_${b} OR (f_alone AND size_${b} GREATER 0))
          continue()
        endif()
        if(f_directives AND directives_${b} AND NOT f_directives STREQUAL directives_${b})
          continue()
        endif()
        # A name of a file's own meets any other of its name in the batch;
        # names from headers meet each other without harm, and
        # using-declarations of one target too.
        set(clash FALSE)
        foreach(id IN LISTS own)
          if(own_${b}_${id} OR DEFINED using_${b}_${id} OR id IN_LIST declared_${b})
            set(clash TRUE)
            break()
          endif()
        endforeach()
        foreach(id IN LISTS owned_${b})
          if(clash OR id IN_LIST declared)
            set(clash TRUE)
            break()
          endif()
        endforeach()
        foreach(entry IN LISTS used)
          if(clash)
            break()
          endif()
          string(REGEX MATCH "^[^=]*" id "${entry}")
          string(REGEX REPLACE "^[^=]*=" "" target "${entry}")
          if(own_${b}_${id} OR (DEFINED using_${b}_${id} AND NOT using_${b}_${id} STREQUAL target))
            set(clash TRUE)
          endif()
        endforeach()
        if(NOT clash)
          set(chosen ${b})
          break()
        endif()
      endforeach()
      if(NOT chosen STREQUAL "")
        break()
      endif()
    endforeach()
    if(chosen STREQUAL "")
      set(misfit "${file}")
      break()
    endif()
    set(b ${chosen})
    foreach(id IN LISTS own)
      set(own_${b}_${id} TRUE)
      list(APPEND owned_${b} ${id})
    endforeach()
    foreach(entry IN LISTS used)
      string(REGEX MATCH "^[^=]*" id "${entry}")
      string(REGEX REPLACE "^[^=]*=" "" target "${entry}")
      set(using_${b}_${id} "${target}")
    endforeach()
    list(APPEND declared_${b} ${declared})
    # Each file is followed by the undefinition of its macros.
    set(entry "${file}")
    foreach(macro IN LISTS f_macros)
      string(APPEND entry "|${macro}")
    endforeach()
    if(f_directives)
      list(APPEND later_${b} "${entry}")
      set(directives_${b} "${f_directives}")
    else()
      list(APPEND files_${b} "${entry}")
    endif()
    math(EXPR size_${b} "${size_${b}} + 1")
    if(f_alone)
      set(alone_${b} TRUE)
    endif()
  endforeach()
  foreach(b RANGE ${last})
    set(crv_unity_batch_${b} ${files_${b}} ${later_${b}} PARENT_SCOPE)
  endforeach()
  set(crv_unity_misfit "${misfit}" PARENT_SCOPE)
endfunction()

# _crv_unity_write(<batches> <dir>): writes the batch files <dir>/batch_<i>.cpp
# of the batches _crv_unity_group made, each only when its text changes.
function(_crv_unity_write total dir)
  math(EXPR last "${total} - 1")
  foreach(b RANGE ${last})
    set(text "// Made by the build (cmake/UnityBatches.cmake): sources compiled together.\n")
    if(crv_unity_batch_${b} AND EXISTS "${dir}/prelude.h")
      string(APPEND text "#include \"prelude.h\"\n")
    endif()
    foreach(entry IN LISTS crv_unity_batch_${b})
      string(REPLACE "|" ";" parts "${entry}")
      list(POP_FRONT parts file)
      file(RELATIVE_PATH rel "${dir}" "${file}")
      string(APPEND text "#include \"${rel}\"\n")
      foreach(macro IN LISTS parts)
        string(APPEND text "#undef ${macro}\n")
      endforeach()
    endforeach()
    set(path "${dir}/batch_${b}.cpp")
    set(old "")
    if(EXISTS "${path}")
      file(READ "${path}" old)
    endif()
    if(NOT old STREQUAL text)
      file(WRITE "${path}" "${text}")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    return()  # included by another script for its functions
  endif()
  # The build's step: cmake -DLIST=<file> -DBINS=<n> -DSPARES=<n> -DCAP=<n>
  #   -DROOT=<dir> -DOUT=<dir> -DREGROUP=<file> -P UnityBatches.cmake
  file(STRINGS "${LIST}" sources)
  _crv_unity_group(${BINS} ${SPARES} ${CAP} "${ROOT}" ${sources})
  if(crv_unity_misfit)
    # The next build configures again and makes more batches.
    file(TOUCH "${REGROUP}")
    math(EXPR total "${BINS} + ${SPARES}")
    message(FATAL_ERROR "${crv_unity_misfit}: a name it declares for itself alone is declared in "
                        "every one of the ${total} unity batches of its target: build again, "
                        "CMake then configures with more batches.")
  endif()
  math(EXPR total "${BINS} + ${SPARES}")
  _crv_unity_write(${total} "${OUT}")
  return()
endif()

set(CRV_UNITY_REGROUP_STAMP ${CMAKE_BINARY_DIR}/unity-regroup.stamp)
if(NOT EXISTS ${CRV_UNITY_REGROUP_STAMP})
  file(TOUCH ${CRV_UNITY_REGROUP_STAMP})
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CRV_UNITY_REGROUP_STAMP})
set_property(GLOBAL PROPERTY CRV_UNITY_SOURCES "")
# Batches kept empty for files that gain a name all the others have.
set(CRV_UNITY_SPARES 2)

# crv_unity_sources(<target> <out-var> [PRELUDE <header>...] SOURCES
# <source>...): the sources to give the target: its headers, its .cpp files
# (no longer compiled one by one) and the batch files that compile them,
# made by the build. With fewer than two .cpp files, or a batch size of 1,
# the sources as given. A batch begins with the PRELUDE headers (those of
# the target's precompiled header, which the batches do without: a batch
# reads its headers once anyway, and loading the precompiled one costs as
# much).
function(crv_unity_sources target out)
  cmake_parse_arguments(ARG "" "" "PRELUDE;SOURCES" ${ARGN})
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.cpp$")
  list(SORT compiled)
  list(LENGTH compiled count)
  if(count LESS 2 OR CRV_UNITY_BATCH_SIZE LESS_EQUAL 1)
    set(${out} ${ARG_SOURCES} PARENT_SCOPE)
    return()
  endif()
  # As few batches as take every file without a clash, and the spares
  # (empty until the build needs them).
  math(EXPR bins "(${count} + ${CRV_UNITY_BATCH_SIZE} - 1) / ${CRV_UNITY_BATCH_SIZE}")
  while(TRUE)
    _crv_unity_group(${bins} 0 ${CRV_UNITY_BATCH_SIZE} "${PROJECT_SOURCE_DIR}" ${compiled})
    if(NOT crv_unity_misfit)
      break()
    endif()
    math(EXPR bins "${bins} + 1")
  endwhile()
  math(EXPR total "${bins} + ${CRV_UNITY_SPARES}")
  # The batches are made again when a header the sources include changes
  # too: a name it gains may meet a file's own.
  set(included "")
  foreach(source IN LISTS compiled)
    _crv_unity_read("${source}" f "${PROJECT_SOURCE_DIR}")
    list(APPEND included ${f_headers})
  endforeach()
  list(REMOVE_DUPLICATES included)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(prelude "")
  foreach(header IN LISTS ARG_PRELUDE)
    string(APPEND prelude "#include ${header}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/prelude.h CONTENT "#pragma once\n${prelude}" @ONLY)
  _crv_unity_write(${total} ${dir})
  string(REPLACE ";" "\n" listed "${compiled}")
  file(CONFIGURE OUTPUT ${dir}/sources.txt CONTENT "${listed}\n" @ONLY)
  set(batches "")
  math(EXPR last "${total} - 1")
  foreach(b RANGE ${last})
    list(APPEND batches ${dir}/batch_${b}.cpp)
  endforeach()
  add_custom_command(OUTPUT ${batches}
    COMMAND ${CMAKE_COMMAND} -DLIST=${dir}/sources.txt -DBINS=${bins} -DSPARES=${CRV_UNITY_SPARES}
            -DCAP=${CRV_UNITY_BATCH_SIZE} -DROOT=${PROJECT_SOURCE_DIR} -DOUT=${dir}
            -DREGROUP=${CRV_UNITY_REGROUP_STAMP} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${compiled} ${included} ${dir}/sources.txt ${dir}/prelude.h ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Unity batches of ${target}"
    VERBATIM)
  set_source_files_properties(${compiled} PROPERTIES HEADER_FILE_ONLY ON)
  set_source_files_properties(${batches} PROPERTIES GENERATED ON SKIP_AUTOGEN ON SKIP_PRECOMPILE_HEADERS ON)
  list(JOIN compiled "|" joined)
  set_property(GLOBAL APPEND PROPERTY CRV_UNITY_SOURCES "${target}|${dir}|${joined}")
  set(${out} ${ARG_SOURCES} ${batches} PARENT_SCOPE)
endfunction()

# Once every folder is read: a source given settings of its own (a
# definition, an option, an include folder; also from another folder)
# compiles alone, outside the batches, with them. And a definition of the
# target that names a folder of the tree or of the build (a file the tests
# read, a program they start) goes only to the sources that use it, or
# include a header of the target that does; they compile alone too. The
# batches of the others then compile the same in every clone of the tree,
# and ccache finds them whichever clone compiled them first.
function(_crv_unity_finish)
  get_property(entries GLOBAL PROPERTY CRV_UNITY_SOURCES)
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" compiled "${entry}")
    list(POP_FRONT compiled target unity)
    get_target_property(sources ${target} SOURCES)
    set(headers ${sources})
    list(FILTER headers INCLUDE REGEX "\\.h$")
    get_target_property(definitions ${target} COMPILE_DEFINITIONS)
    if(NOT definitions)
      set(definitions "")
    endif()
    # Sources added to the target after its batches were made (a file of
    # another folder, given by target_sources) compile alone already, but
    # may use a definition as well.
    set(others ${sources})
    list(FILTER others INCLUDE REGEX "\\.cpp$")
    list(FILTER others EXCLUDE REGEX "^${unity}/")
    get_target_property(target_dir ${target} SOURCE_DIR)
    list(TRANSFORM others PREPEND "${target_dir}/" REGEX "^[^/]")
    list(REMOVE_ITEM others ${compiled})
    set(kept "")
    set(alone "")
    foreach(definition IN LISTS definitions)
      string(FIND "${definition}" "${PROJECT_SOURCE_DIR}" in_tree)
      string(FIND "${definition}" "${CMAKE_BINARY_DIR}" in_build)
      string(FIND "${definition}" "$<TARGET_FILE" a_program)
      if(NOT definition MATCHES "^([A-Za-z_][A-Za-z0-9_]*)="
         OR (in_tree EQUAL -1 AND in_build EQUAL -1 AND a_program EQUAL -1))
        list(APPEND kept "${definition}")
        continue()
      endif()
      set(word "(^|[^A-Za-z0-9_])${CMAKE_MATCH_1}([^A-Za-z0-9_]|$)")
      set(includes "")
      foreach(header IN LISTS headers)
        file(STRINGS "${header}" hit REGEX "${word}" LIMIT_COUNT 1)
        if(hit)
          get_filename_component(name "${header}" NAME)
          string(REPLACE "." "\\." name "${name}")
          list(APPEND includes "#[ \t]*include[ \t]+\"([^\"]*/)?${name}\"")
        endif()
      endforeach()
      foreach(source IN LISTS compiled others)
        file(STRINGS "${source}" hit REGEX "${word}" LIMIT_COUNT 1)
        foreach(include IN LISTS includes)
          if(NOT hit)
            file(STRINGS "${source}" hit REGEX "${include}" LIMIT_COUNT 1)
          endif()
        endforeach()
        if(hit)
          set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS
                       "${definition}")
        endif()
      endforeach()
    endforeach()
    set_property(TARGET ${target} PROPERTY COMPILE_DEFINITIONS "${kept}")
    foreach(source IN LISTS compiled)
      foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
        if(value)
          list(APPEND alone "${source}")
          break()
        endif()
      endforeach()
    endforeach()
    if(alone)
      set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY OFF)
      list(REMOVE_ITEM compiled ${alone})
      string(REPLACE ";" "\n" listed "${compiled}")
      file(CONFIGURE OUTPUT ${unity}/sources.txt CONTENT "${listed}\n" @ONLY)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _crv_unity_finish)
