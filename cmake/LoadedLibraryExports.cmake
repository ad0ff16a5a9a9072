# cmake -DNM=<nm> -DOUTPUT=<list> -DLIBRARIES=<lib;lib> -P LoadedLibraryExports.cmake
#
# Writes the app's dynamic list: every name in the dynamic symbol tables of
# the libraries it loads at run time. The app exports those of them it
# defines, so the libraries bind to its code and share its single copies
# (singletons, guard variables) exactly as with every symbol exported, while
# the thousands of others stay out of its symbol table: the dynamic loader
# then has less to search and relocate at each start.
set(names "")
foreach(library IN LISTS LIBRARIES)
  execute_process(COMMAND "${NM}" -D "${library}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NM} -D ${library} failed")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line IN LISTS lines)
    if(line MATCHES "([^ @]+)(@.*)?$")
      list(APPEND names "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
set(text "{\n")
foreach(name IN LISTS names)
  string(APPEND text "  \"${name}\";\n")
endforeach()
string(APPEND text "};\n")
file(WRITE "${OUTPUT}.tmp" "${text}")
# Unchanged lists leave the app alone.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
