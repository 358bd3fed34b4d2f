# The files that a resource script including pictures.rc and program.manifest reads. The resource
# compiler reports no dependencies of its own, so a script lists these to be rebuilt when one changes:
#   include(${PROJECT_SOURCE_DIR}/resources/pictures.cmake)
#   set_source_files_properties(app.rc PROPERTIES OBJECT_DEPENDS "${TRELLIS_RESOURCE_FILES}")
set(TRELLIS_RESOURCE_FILES
    ${CMAKE_CURRENT_LIST_DIR}/ResourceIds.h
    ${CMAKE_CURRENT_LIST_DIR}/pictures.rc
    ${CMAKE_CURRENT_LIST_DIR}/granite.bmp
    ${CMAKE_CURRENT_LIST_DIR}/streaks.bmp
    ${CMAKE_CURRENT_LIST_DIR}/exit-glyph.bmp
    ${CMAKE_CURRENT_LIST_DIR}/installer.ico
    ${CMAKE_CURRENT_LIST_DIR}/program.manifest)
