# The shipped level-data document, made by the game's own generator from assets/challenge_data/*.csv,
# and the challenge files copied beside it. Reruns only when a challenge file or the generator changes.
add_executable(makeLevelData ${CMAKE_SOURCE_DIR}/tools/makeLevelData.cpp)
target_link_libraries(makeLevelData PRIVATE cairnfall_lib)

file(GLOB CAIRNFALL_CHALLENGE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/challenge_data/*.csv)
set(CAIRNFALL_CHALLENGE_COPIES)
foreach(csv ${CAIRNFALL_CHALLENGE_FILES})
    get_filename_component(csvName ${csv} NAME)
    list(APPEND CAIRNFALL_CHALLENGE_COPIES ${CAIRNFALL_RESOURCE_DIR}/challenge_data/${csvName})
endforeach()

add_custom_command(
    OUTPUT ${CAIRNFALL_RESOURCE_DIR}/level_data/levelData.json ${CAIRNFALL_CHALLENGE_COPIES}
    COMMAND makeLevelData ${CMAKE_SOURCE_DIR}/assets ${CAIRNFALL_RESOURCE_DIR}
    DEPENDS makeLevelData ${CAIRNFALL_CHALLENGE_FILES}
    COMMENT "Generating level_data/levelData.json"
    VERBATIM)
add_custom_target(cairnfall_level_data DEPENDS ${CAIRNFALL_RESOURCE_DIR}/level_data/levelData.json)
add_dependencies(cairnfall_assets cairnfall_level_data)
