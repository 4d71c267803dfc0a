# Turns the screening lists of dati/ into a C++ file that holds them as
# strings, named in ELENCHI_LIVELLI_CPP; editing a list configures the build again.
set(ELENCHI_LIVELLI_CPP ${CMAKE_BINARY_DIR}/generati/elenchi_livelli.cpp)
foreach(elenco escluse sensibili arcaiche)
  set(file_elenco ${CMAKE_SOURCE_DIR}/dati/${elenco}.txt)
  file(READ ${file_elenco} ELENCO_${elenco})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file_elenco})
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/elenchi_livelli.cpp.in ${ELENCHI_LIVELLI_CPP} @ONLY)
