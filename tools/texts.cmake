# The text table: assets/texts/texts.json is copied as it stands into the resource directory.
set(CAIRNFALL_TEXTS_SOURCE ${CMAKE_SOURCE_DIR}/assets/texts/texts.json)
set(CAIRNFALL_TEXTS_OUTPUT ${CAIRNFALL_RESOURCE_DIR}/texts/texts.json)
add_custom_command(
    OUTPUT ${CAIRNFALL_TEXTS_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CAIRNFALL_RESOURCE_DIR}/texts
    COMMAND ${CMAKE_COMMAND} -E copy ${CAIRNFALL_TEXTS_SOURCE} ${CAIRNFALL_TEXTS_OUTPUT}
    DEPENDS ${CAIRNFALL_TEXTS_SOURCE}
    COMMENT "Copying the text table")
add_custom_target(cairnfall_texts DEPENDS ${CAIRNFALL_TEXTS_OUTPUT})
add_dependencies(cairnfall_assets cairnfall_texts)
