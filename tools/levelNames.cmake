# The challenge names: assets/texts/levelNames.json is copied as it stands into the resource directory.
set(CAIRNFALL_LEVEL_NAMES_SOURCE ${CMAKE_SOURCE_DIR}/assets/texts/levelNames.json)
set(CAIRNFALL_LEVEL_NAMES_OUTPUT ${CAIRNFALL_RESOURCE_DIR}/texts/levelNames.json)
add_custom_command(
    OUTPUT ${CAIRNFALL_LEVEL_NAMES_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CAIRNFALL_RESOURCE_DIR}/texts
    COMMAND ${CMAKE_COMMAND} -E copy ${CAIRNFALL_LEVEL_NAMES_SOURCE} ${CAIRNFALL_LEVEL_NAMES_OUTPUT}
    DEPENDS ${CAIRNFALL_LEVEL_NAMES_SOURCE}
    COMMENT "Copying the challenge names")
add_custom_target(cairnfall_level_names DEPENDS ${CAIRNFALL_LEVEL_NAMES_OUTPUT})
add_dependencies(cairnfall_assets cairnfall_level_names)
