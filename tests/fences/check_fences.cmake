cmake_minimum_required(VERSION 3.25)
# The layer fences, read from the sources: every folder includes only the
# folders below it (src/CMakeLists.txt),
#   platform <- common <- data <- books <- <area>/engine
#   data <- framework
#   <area>/engine + framework <- <area>/windows <- shell <- app
# an area's engine only the engines of the areas listed before it (the
# windows of the areas stand on one floor and may use each other), and
# no file of platform, common, data, books or an engine includes a Qt
# widget header in any spelling (<QWidget>, <QtWidgets/QWidget>,
# <QtGui/QPushButton>, <qwidget.h>). The engines that keep no process-wide
# state (STATELESS_ENGINES) neither read nor write a mutable global: see
# "Mutable globals" below. Run by ctest:
#   cmake -DSOURCE_ROOT=<src> -DQT_INCLUDE_ROOT=<qt6 include dir>
#         -DSUBSYSTEMS=<CRV_SUBSYSTEMS> -P check_fences.cmake
# It names every include over a fence, every mutable global of those
# engines, every side record a window writes itself and every register
# window on a document's side table that does not write through the
# document's edit (see "Side records" below), every writer the document
# rule's files reach (see "The rule below its writers") and every joiner
# that drops a failure's kind (see "Joiners that drop a failure's kind"),
# and fails when there is one.
foreach(required SOURCE_ROOT QT_INCLUDE_ROOT SUBSYSTEMS)
  if(NOT ${required})
    message(FATAL_ERROR "check_fences: ${required} is required")
  endif()
endforeach()
string(REPLACE "," ";" SUBSYSTEMS "${SUBSYSTEMS}")

# The widget headers: those of the widget modules that no other module
# ships under the same name.
set(widget_modules QtWidgets QtPrintSupport QtPdfWidgets QtOpenGLWidgets)
set(widget_headers "")
foreach(module IN LISTS widget_modules)
  file(GLOB names RELATIVE "${QT_INCLUDE_ROOT}/${module}" "${QT_INCLUDE_ROOT}/${module}/*")
  list(APPEND widget_headers ${names})
endforeach()
foreach(module QtCore QtGui QtSql QtPdf QtNetwork)
  file(GLOB names RELATIVE "${QT_INCLUDE_ROOT}/${module}" "${QT_INCLUDE_ROOT}/${module}/*")
  if(names)
    list(REMOVE_ITEM widget_headers ${names})
  endif()
endforeach()
if(NOT "QWidget" IN_LIST widget_headers)
  message(FATAL_ERROR "check_fences: no widget headers under ${QT_INCLUDE_ROOT}")
endif()
string(JOIN "|" widget_module_pattern ${widget_modules})

# The areas in dependency order: those between framework and shell.
set(areas "")
set(inside FALSE)
foreach(sub IN LISTS SUBSYSTEMS)
  if(sub STREQUAL "shell")
    set(inside FALSE)
  endif()
  if(inside)
    list(APPEND areas ${sub})
  endif()
  if(sub STREQUAL "framework")
    set(inside TRUE)
  endif()
endforeach()

# The folders a folder may include ("<area>/engine" and "<area>/windows" for
# the areas' libraries), and whether widget headers are fenced out.
function(allowed_for folder out_allowed out_core)
  set(base platform common data books)
  set(core TRUE)
  if(folder STREQUAL "platform")
    set(allowed platform)
  elseif(folder STREQUAL "common")
    set(allowed platform common)
  elseif(folder STREQUAL "data")
    set(allowed platform common data)
  elseif(folder STREQUAL "books")
    set(allowed ${base})
  elseif(folder STREQUAL "framework")
    set(allowed platform common data framework)
    set(core FALSE)
  elseif(folder MATCHES "^([a-z]+)/(engine|windows)$")
    set(area ${CMAKE_MATCH_1})
    set(side ${CMAKE_MATCH_2})
    set(allowed ${base})
    if(side STREQUAL "windows")
      list(APPEND allowed framework)
      set(core FALSE)
    endif()
    foreach(other IN LISTS areas)
      list(APPEND allowed ${other}/engine)
      if(side STREQUAL "windows")
        list(APPEND allowed ${other}/windows)
      elseif(other STREQUAL area)
        break()
      endif()
    endforeach()
  elseif(folder STREQUAL "installer")
    set(allowed ${base} installer)
    foreach(other IN LISTS areas)
      list(APPEND allowed ${other}/engine)
    endforeach()
  else()
    set(allowed "*")  # shell and app stand on everything
    set(core FALSE)
  endif()
  set(${out_allowed} "${allowed}" PARENT_SCOPE)
  set(${out_core} ${core} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE sources RELATIVE "${SOURCE_ROOT}" "${SOURCE_ROOT}/*.h" "${SOURCE_ROOT}/*.cpp" "${SOURCE_ROOT}/*.inc")
set(found "")
foreach(rel IN LISTS sources)
  if(rel MATCHES "^([a-z]+)/(engine|windows)/")
    set(folder "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
  elseif(rel MATCHES "^([a-z]+)/")
    set(folder "${CMAKE_MATCH_1}")
  else()
    continue()
  endif()
  allowed_for("${folder}" allowed core)
  file(STRINGS "${SOURCE_ROOT}/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" target "${line}")
    set(why "")
    if(line MATCHES "\"" AND NOT allowed STREQUAL "*")
      # A project header: the folder it lives in must be one allowed.
      if(target MATCHES "^([a-z]+)/(engine|windows)/")
        set(to "${CMAKE_MATCH_1}/${CMAKE_MATCH_2}")
      elseif(target MATCHES "^([a-z]+)/")
        set(to "${CMAKE_MATCH_1}")
      else()
        set(to "")
      endif()
      if(to AND EXISTS "${SOURCE_ROOT}/${target}" AND NOT to IN_LIST allowed)
        set(why "${to} is above ${folder}")
      endif()
    endif()
    if(core AND NOT why)
      if(target MATCHES "^(${widget_module_pattern})/")
        set(why "a Qt widget module")
      else()
        string(REGEX REPLACE "^Qt[A-Za-z]+/" "" name "${target}")
        if((name STREQUAL target OR target MATCHES "^QtGui/") AND name IN_LIST widget_headers)
          set(why "a Qt widget header")
        endif()
      endif()
    endif()
    if(why)
      list(APPEND found "  src/${rel}: #include ${target} (${why})")
    endif()
  endforeach()
endforeach()

# ---- Mutable globals
# The engines below hand their state around as values (a quadro's session,
# a link run's folders, the registry's context, a settlement's inputs):
# none of their files may
#  - use a mutable extern declared anywhere in the tree: a header line
#    "extern <type> <name>;" whose type is not const or constexpr (a use is
#    the name as a whole word, not a member ".name", "->name" or "X::name"
#    and not a call "name(");
#  - declare one itself ("extern" without const or constexpr);
#  - define a variable at namespace scope (a line at column 0 of the form
#    "<type> <name>;", "... = ...;", "... {...};" or "...[...];") that is
#    not const or constexpr;
#  - hold a "static" variable (a class's or a function's) that is not const
#    or constexpr.
# Constants, constexpr tables and "static const" tables pass; so do statics
# initialised by parentheses ("static T x(...)"), which cannot be told from
# a function declaration on one line.
set(stateless_engines registry/engine vat/engine taxforms/engine taxlinks/engine)
if(DEFINED STATELESS_ENGINES)
  string(REPLACE "," ";" stateless_engines "${STATELESS_ENGINES}")
endif()

# The lines of a file as a list: the ";", "[" and "]" of the code (which a
# CMake list would split at, or keep together) read as @S@, @L@ and @R@.
function(read_code_lines path out)
  file(READ "${path}" text)
  string(REPLACE ";" "@S@" text "${text}")
  string(REPLACE "[" "@L@" text "${text}")
  string(REPLACE "]" "@R@" text "${text}")
  string(REPLACE "\n" ";" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(not_constant "^[ \t]*extern[ \t]+(const|constexpr|\"C\")[ \t]")
set(mutable_externs "")
foreach(rel IN LISTS sources)
  if(NOT rel MATCHES "\\.h$")
    continue()
  endif()
  file(STRINGS "${SOURCE_ROOT}/${rel}" any REGEX "^[ \t]*extern[ \t]")
  if(NOT any)
    continue()
  endif()
  read_code_lines("${SOURCE_ROOT}/${rel}" lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "//.*$" "" line "${line}")
    if(NOT line MATCHES "^[ \t]*extern[ \t]" OR line MATCHES "${not_constant}")
      continue()
    endif()
    if(line MATCHES "([A-Za-z_][A-Za-z0-9_]*)[ \t]*(@L@.*@R@)?[ \t]*@S@")
      list(APPEND mutable_externs "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES mutable_externs)
string(JOIN "|" extern_names ${mutable_externs})

set(keywords "using|typedef|class|struct|enum|union|friend|namespace|template|return|extern|typename|public|private|protected|case|default|goto|break|continue|inline")
set(globals "")
foreach(rel IN LISTS sources)
  set(in_scope FALSE)
  foreach(engine IN LISTS stateless_engines)
    if(rel MATCHES "^${engine}/")
      set(in_scope TRUE)
    endif()
  endforeach()
  if(NOT in_scope)
    continue()
  endif()
  read_code_lines("${SOURCE_ROOT}/${rel}" lines)
  set(number 0)
  foreach(raw IN LISTS lines)
    math(EXPR number "${number} + 1")
    # Comments and string literals say nothing about the code.
    string(REGEX REPLACE "//.*$" "" line "${raw}")
    string(REGEX REPLACE "\"([^\"\\\\]|\\\\.)*\"" "\"\"" line "${line}")
    if(line MATCHES "^[ \t]*$" OR line MATCHES "^[ \t]*(\\*|/\\*)")
      continue()
    endif()
    set(why "")
    set(constant FALSE)
    if(line MATCHES "(^|[^A-Za-z0-9_])(const|constexpr)([^A-Za-z0-9_]|$)")
      set(constant TRUE)
    endif()
    # What stands before an initialiser, template arguments taken out: a
    # declaration of a function has its "(" there.
    string(REGEX REPLACE "<[^<>]*>" "" head "${line}")
    string(REGEX REPLACE "<[^<>]*>" "" head "${head}")
    string(REGEX REPLACE "[={].*$" "" head "${head}")
    string(REGEX REPLACE "@S@[ \t]*$" "" head "${head}")
    set(defines FALSE)
    if(line MATCHES "@S@[ \t]*$" OR line MATCHES "[={]")
      set(defines TRUE)
    endif()
    if(line MATCHES "^[ \t]*extern[ \t]")
      if(NOT line MATCHES "${not_constant}")
        set(why "declares a mutable extern")
      endif()
    elseif(line MATCHES "^[ \t]*static[ \t]")
      if(NOT constant AND defines AND NOT head MATCHES "\\(")
        set(why "a static variable")
      endif()
    elseif(line MATCHES "^[A-Za-z_]" AND NOT constant AND defines AND NOT head MATCHES "\\("
           AND NOT line MATCHES "^(${keywords})[^A-Za-z0-9_]"
           AND head MATCHES "^[A-Za-z_][A-Za-z0-9_:, ]*[ *&]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*(@L@.*@R@)?[ \t]*$")
      set(why "a variable at namespace scope")
    endif()
    if(NOT why AND extern_names AND line MATCHES "(^|[^A-Za-z0-9_.>:])(${extern_names})([^A-Za-z0-9_(]|$)")
      set(why "uses the mutable global ${CMAKE_MATCH_2}")
    endif()
    if(why)
      string(STRIP "${raw}" shown)
      list(APPEND globals "  src/${rel}:${number}: ${why}: ${shown}")
    endif()
  endforeach()
endforeach()

# ---- Side records
# The records a document or a journal entry owns beside its lines
# (withholding and its payment, open items and instalments, payments and
# reversals, accruals, margin-scheme figures, Intrastat rows, leasing
# rows) are written and removed by their owner's writer only
# (SaveVatDocument, SaveJournalEntry): a window's side dialog hands them
# over. No file of a windows folder calls one of their writers or sends a
# statement that writes one of their tables. The tables are those the
# program's description of the side records names
# (ledger/engine/side_record_kinds.h, read from the program's tree even when
# a planted tree is checked).
# The writers' and the tables' names are those the description's rows
# give (".tables", ".writers") and its owners' writers.
set(side_kinds_file "${CMAKE_CURRENT_LIST_DIR}/../../src/ledger/engine/side_record_kinds.h")
file(READ "${side_kinds_file}" side_kinds_text)
set(side_tables "")
set(side_writers "")
string(REGEX MATCHALL "\\.(tables|writers) = \"[A-Za-z ]*\"" side_kind_fields "${side_kinds_text}")
foreach(field IN LISTS side_kind_fields)
  string(REGEX MATCH "\\.(tables|writers) = \"([A-Za-z ]*)\"" ignored "${field}")
  string(REPLACE " " ";" names "${CMAKE_MATCH_2}")
  list(APPEND side_${CMAKE_MATCH_1} ${names})
endforeach()
string(REGEX MATCH "kSideRecordOwnerWriters =[ \t\n]*\"([A-Za-z ]*)\"[ \t\n]*\"([A-Za-z ]*)\"" ignored
             "${side_kinds_text}")
string(REPLACE " " ";" owners "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}")
list(APPEND side_writers ${owners})
list(REMOVE_DUPLICATES side_tables)
list(REMOVE_DUPLICATES side_writers)
list(REMOVE_ITEM side_writers "")
if(NOT "COMPTER" IN_LIST side_tables OR NOT "VERSTRIB" IN_LIST side_tables OR NOT "WriteCompter" IN_LIST side_writers
   OR NOT "DeleteVatDocument" IN_LIST side_writers)
  message(FATAL_ERROR "check_fences: no side-record tables or writers read from ${side_kinds_file}")
endif()
string(JOIN "|" side_writer_names ${side_writers})
string(JOIN "|" side_table_names ${side_tables})
# A register window whose Master is a side table whose rows hang on their
# document's IDDOC (kSideTables rows whose first code is "IDDOC,IDDOC", and
# a purchase's asset cards, kPurchaseAssetCards)
# changes a document's part: it writes through the document's edit, as
# TWinDocumentPart does (entry/windows/document_part_window.h), which names
# the table itself. No other file of a windows folder names such a table
# as the table of a register (SetTableName with the name written out).
string(REGEX MATCHALL "\\{\"[A-Z]+\",[ \t\n]*\"IDDOC,[ ]*IDDOC" part_table_rows "${side_kinds_text}")
set(part_tables "")
foreach(row IN LISTS part_table_rows)
  string(REGEX MATCH "\"([A-Z]+)\"" ignored "${row}")
  list(APPEND part_tables "${CMAKE_MATCH_1}")
endforeach()
string(REGEX MATCH "kPurchaseAssetCards = \"([A-Z]+)\"" ignored "${side_kinds_text}")
list(APPEND part_tables "${CMAKE_MATCH_1}")
if(NOT "RATEI" IN_LIST part_tables OR NOT "CESPITINEW" IN_LIST part_tables OR "VERSTRIB" IN_LIST part_tables)
  message(FATAL_ERROR "check_fences: no document side tables read from ${side_kinds_file}")
endif()
string(JOIN "|" part_table_names ${part_tables})
set(side_writes "")
set(part_registers "")
foreach(rel IN LISTS sources)
  if(NOT rel MATCHES "^[a-z]+/windows/")
    continue()
  endif()
  read_code_lines("${SOURCE_ROOT}/${rel}" lines)
  set(number 0)
  foreach(raw IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" line "${raw}")
    set(why "")
    if(line MATCHES "(^|[^A-Za-z0-9_.>:])(${side_writer_names})[ \t]*\\(")
      set(why "calls the side-record writer ${CMAKE_MATCH_2}")
    elseif(line MATCHES "(INSERT[ \t]+(OR[ \t]+[A-Z]+[ \t]+)?INTO|REPLACE[ \t]+INTO|UPDATE|DELETE[ \t]+FROM)[ \t]+(${side_table_names})([^A-Za-z0-9_]|$)")
      set(why "writes the side-record table ${CMAKE_MATCH_3}")
    endif()
    if(why)
      string(STRIP "${raw}" shown)
      list(APPEND side_writes "  src/${rel}:${number}: ${why}: ${shown}")
    endif()
    if(line MATCHES "SetTableName[ \t]*\\([ \t]*([A-Za-z0-9_:]+[ \t]*\\([ \t]*)?\"(${part_table_names})\"")
      string(STRIP "${raw}" shown)
      list(APPEND part_registers
           "  src/${rel}:${number}: a register on the side table ${CMAKE_MATCH_2} beside the document's edit: ${shown}")
    endif()
  endforeach()
endforeach()

# ---- The rule below its writers
# The rule of a document whose parts agree, the parts it judges, their
# readers and the values they take sit below every writer: none of their
# files reaches a writer's header, at any depth of includes (nor sends a
# statement that writes a table the rule reads), so the rule is built and
# tested without them and every write of its columns goes through the
# writers' door. A writer's header includes the header of its values,
# never the other way round. A rule file is a stem (its header and its
# source) or one file. The writers' headers are those listed (each must be
# in the program's tree: a renamed writer is not dropped unseen) and those
# whose source writes a table the rule reads, found in the program's tree
# (read from it even when a planted tree is checked); the includes are
# followed through the tree checked.
set(program_root "${CMAKE_CURRENT_LIST_DIR}/../../src")
set(rule_files "entry/engine/document_agreement" "entry/engine/document_parts" "entry/engine/stored_document_parts"
    "entry/engine/side_record_document" "entry/engine/saved_purchase_kind" "entry/engine/document_item"
    "entry/engine/reversal_document" "entry/engine/vat_document_records.h" "ledger/engine/dated_columns"
    "ledger/engine/auto_entry" "exchange/engine/transfer_documents_check" "exchange/engine/transfer_code_kinds")
set(rule_tables "MOVIVA|RIGIVA|GIOCON|MOVCON|COMPTER|NEWPART")
set(rule_table_write "(INSERT( OR [A-Z]+)? INTO|UPDATE|DELETE FROM|REPLACE INTO) (main\\.)?(${rule_tables})([^A-Za-z0-9_]|$)")
set(rule_writers
    # the documents' writers and removers
    "entry/engine/save_vat_document.h" "entry/engine/journal_entry_save.h" "entry/engine/agreeing_auto_entry.h"
    "entry/engine/auto_vat_document.h" "entry/engine/purchase_save.h" "entry/engine/document_removal.h"
    "ledger/engine/journal_writer.h" "ledger/engine/auto_postings.h" "exchange/engine/transfer_import.h"
    "exchange/engine/received_deletion.h" "exchange/engine/received_deletions.h" "exchange/engine/kept_deletions.h"
    "exchange/engine/received_open_items.h"
    # the writers of a document's pieces and side records
    "entry/engine/side_records.h" "entry/engine/vat_document_sides.h" "entry/engine/due_dates.h"
    "entry/engine/paid_invoice.h" "entry/engine/withholding_payment_data.h" "entry/engine/tax_payment_rules.h"
    "entry/engine/payment_operations.h" "entry/engine/reversals.h" "entry/engine/payment_table.h"
    "entry/engine/self_invoice_link.h" "entry/engine/document_lock.h" "ledger/engine/open_items.h"
    "ledger/engine/withholding_records.h" "ledger/engine/payments.h" "ledger/engine/vat_lines.h"
    "ledger/engine/tax_payments.h" "ledger/engine/iddoc_rows.h" "ledger/engine/sent_deletions.h"
    "ledger/engine/period_marks.h" "ledger/engine/ledger_balances.h" "ledger/engine/year_end_lines.h"
    "ledger/engine/maintenance_runs.h")
foreach(header IN LISTS rule_writers)
  if(NOT EXISTS "${program_root}/${header}")
    message(FATAL_ERROR "check_fences: the writer's header ${header} is not in the program's tree")
  endif()
endforeach()
file(GLOB_RECURSE program_engine_sources RELATIVE "${program_root}" "${program_root}/*/engine/*.cpp")
foreach(rel IN LISTS program_engine_sources)
  file(STRINGS "${program_root}/${rel}" writes REGEX "${rule_table_write}")
  string(REGEX REPLACE "\\.cpp$" ".h" header "${rel}")
  if(writes AND EXISTS "${program_root}/${header}")
    list(APPEND rule_writers "${header}")
  endif()
endforeach()
list(REMOVE_DUPLICATES rule_writers)
# The project headers a file includes: those of the tree checked, and the
# writers' headers by name (a planted tree need not hold them), read once
# per file.
function(project_includes rel out)
  string(MAKE_C_IDENTIFIER "${rel}" key)
  get_property(known GLOBAL PROPERTY project_includes_${key} SET)
  if(NOT known)
    set(found "")
    if(EXISTS "${SOURCE_ROOT}/${rel}")
      file(STRINGS "${SOURCE_ROOT}/${rel}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" target "${line}")
        if(EXISTS "${SOURCE_ROOT}/${target}" OR target IN_LIST rule_writers)
          list(APPEND found "${target}")
        endif()
      endforeach()
    endif()
    set_property(GLOBAL PROPERTY project_includes_${key} "${found}")
  endif()
  get_property(found GLOBAL PROPERTY project_includes_${key})
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(rule_climbs "")
foreach(rel IN LISTS sources)
  string(REGEX REPLACE "\\.(h|cpp)$" "" stem "${rel}")
  if(NOT stem IN_LIST rule_files AND NOT rel IN_LIST rule_files)
    continue()
  endif()
  # Breadth first, so each writer is named by the shortest chain of
  # includes that reaches it (via_<header>: the chain up to it).
  project_includes("${rel}" queue)
  set(seen ${queue})
  foreach(target IN LISTS queue)
    string(MAKE_C_IDENTIFIER "${target}" key)
    set(via_${key} "${target}")
  endforeach()
  while(queue)
    list(POP_FRONT queue target)
    string(MAKE_C_IDENTIFIER "${target}" key)
    if(target IN_LIST rule_writers)
      string(REPLACE ";" " -> " chain "${via_${key}}")
      list(APPEND rule_climbs "  src/${rel}: #include ${chain} (a writer above the rule)")
      continue()
    endif()
    project_includes("${target}" next)
    foreach(further IN LISTS next)
      if(NOT further IN_LIST seen)
        list(APPEND seen "${further}")
        list(APPEND queue "${further}")
        string(MAKE_C_IDENTIFIER "${further}" further_key)
        set(via_${further_key} ${via_${key}} "${further}")
      endif()
    endforeach()
  endwhile()
  file(STRINGS "${SOURCE_ROOT}/${rel}" writes REGEX "${rule_table_write}")
  foreach(line IN LISTS writes)
    string(STRIP "${line}" shown)
    list(APPEND rule_climbs "  src/${rel}: writes a table the rule reads: ${shown}")
  endforeach()
endforeach()

# ---- Joiners that drop a failure's kind
# A failure's kind travels with its text only as a failure value (an
# Outcome, a FailureText): an Outcome::Failure or Outcome::FailureOr given
# one text that joins words with "+" to a lower failure's text (its
# Message(), Reason(), Error() or LastError()) makes a failure of kind
# Other, so a busy company no longer reads as busy. Words go with a lower
# failure through FailureWithReason, ReasonWith or FailureThen
# (data/failure_reason.h). The call is read whole up to its statement's
# end, over as many lines as it spans; a call that names its kind first
# (FailureKind::..., kind, x.kind()) passes.
set(lower_text "(Message|Reason|Error|LastError)\\(\\)")
set(joined_lower "(\\+[ \t\n]*[A-Za-z_][A-Za-z0-9_.>()-]*${lower_text}|${lower_text}[ \t\n]*\\+)")
set(kind_first
    "^Outcome::Failure[ \t\n]*\\([ \t\n]*(FailureKind::|Kind::|kind[ \t\n]*,|[A-Za-z_][A-Za-z0-9_.>()-]*kind\\(\\)[ \t\n]*,)")
set(joiners "")
foreach(rel IN LISTS sources)
  file(READ "${SOURCE_ROOT}/${rel}" text)
  string(FIND "${text}" "Outcome::Failure" any)
  if(any EQUAL -1)
    continue()
  endif()
  # Comments say nothing about the code; "[" and "]" would split a list.
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REPLACE "[" "@L@" text "${text}")
  string(REPLACE "]" "@R@" text "${text}")
  string(REGEX MATCHALL "Outcome::Failure(Or)?[ \t\n]*\\([^;]*" calls "${text}")
  # The calls in the order they stand: each is looked for after the last
  # one named, its line counted from there.
  set(number 1)
  foreach(call IN LISTS calls)
    if(NOT call MATCHES "${joined_lower}" OR call MATCHES "${kind_first}")
      continue()
    endif()
    string(FIND "${text}" "${call}" at)
    string(SUBSTRING "${text}" 0 ${at} before)
    string(REGEX MATCHALL "\n" breaks "${before}")
    list(LENGTH breaks lines)
    math(EXPR number "${number} + ${lines}")
    string(REGEX REPLACE "[ \t\n]+" " " shown "${call}")
    list(APPEND joiners "  src/${rel}:${number}: ${shown}")
    string(LENGTH "${call}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${text}" ${after} -1 text)
    string(REGEX MATCHALL "\n" breaks "${call}")
    list(LENGTH breaks lines)
    math(EXPR number "${number} + ${lines}")
  endforeach()
endforeach()

# Adds a section of what a check found to the failure, the code's ";",
# "[" and "]" read back.
set(failure "")
function(add_failure title items)
  if(NOT items)
    return()
  endif()
  list(LENGTH items count)
  string(JOIN "\n" listing ${items})
  string(REPLACE "@S@" ";" listing "${listing}")
  string(REPLACE "@L@" "[" listing "${listing}")
  string(REPLACE "@R@" "]" listing "${listing}")
  set(failure "${failure}${title} (${count}):\n${listing}\n" PARENT_SCOPE)
endfunction()
add_failure("Includes over the layer fences" "${found}")
add_failure("Mutable globals in engines that keep none" "${globals}")
add_failure("Side records written by a window, not by their owner's writer" "${side_writes}")
add_failure("Registers on a document's side table not written through its edit" "${part_registers}")
add_failure("The rule's files over its writers" "${rule_climbs}")
add_failure("Joiners that drop the lower failure's kind" "${joiners}")
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
list(LENGTH sources checked)
list(LENGTH mutable_externs externs)
message(STATUS "Layer fences hold over ${checked} files; ${stateless_engines} use none of ${externs} mutable externs")
