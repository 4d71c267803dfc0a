# Turns the playable page's source into a C++ file that holds it as a string,
# named in MODELLO_HTML_CPP; editing the page configures the build again.
set(PAGINA_HTML ${CMAKE_CURRENT_LIST_DIR}/gioco.html)
file(READ ${PAGINA_HTML} MODELLO_HTML)
set(MODELLO_HTML_CPP ${CMAKE_BINARY_DIR}/generati/modello_html.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/modello_html.cpp.in ${MODELLO_HTML_CPP} @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PAGINA_HTML})
