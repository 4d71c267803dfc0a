# Turns the setter's page (its HTML, script and style) into a C++ file that
# holds them as strings, named in PAGINA_SERVIZIO_CPP; editing them
# configures the build again.
set(PAGINA_SERVIZIO_FILE ${CMAKE_CURRENT_LIST_DIR}/pagina.html ${CMAKE_CURRENT_LIST_DIR}/pagina.js
    ${CMAKE_CURRENT_LIST_DIR}/pagina.css)
file(READ ${CMAKE_CURRENT_LIST_DIR}/pagina.html PAGINA_SERVIZIO_HTML)
file(READ ${CMAKE_CURRENT_LIST_DIR}/pagina.js PAGINA_SERVIZIO_JS)
file(READ ${CMAKE_CURRENT_LIST_DIR}/pagina.css PAGINA_SERVIZIO_CSS)
set(PAGINA_SERVIZIO_CPP ${CMAKE_BINARY_DIR}/generati/pagina_servizio.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/pagina.cpp.in ${PAGINA_SERVIZIO_CPP} @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PAGINA_SERVIZIO_FILE})
