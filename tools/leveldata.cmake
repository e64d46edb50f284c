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
# A list of the files whose timestamp changes only with the list itself: removing a challenge file
# regenerates too.
string(REPLACE ";" "\n" CAIRNFALL_CHALLENGE_NAMES "${CAIRNFALL_CHALLENGE_FILES}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/challenge_files.txt CONTENT "${CAIRNFALL_CHALLENGE_NAMES}\n")

# The command follows the generator's own sources rather than the tool binary, which relinks whenever
# anything in the library changes.
set(CAIRNFALL_LEVEL_DATA_GENERATOR ${CMAKE_SOURCE_DIR}/tools/makeLevelData.cpp)
foreach(module levelDataClass importData checkForFile dataSave numberFormat)
    list(APPEND CAIRNFALL_LEVEL_DATA_GENERATOR
        ${CMAKE_SOURCE_DIR}/src/modules/${module}.h ${CMAKE_SOURCE_DIR}/src/modules/${module}.cpp)
endforeach()
list(APPEND CAIRNFALL_LEVEL_DATA_GENERATOR
    ${CMAKE_SOURCE_DIR}/src/platform/files/files.h ${CMAKE_SOURCE_DIR}/src/platform/files/files.cpp)

add_custom_command(
    OUTPUT ${CAIRNFALL_RESOURCE_DIR}/level_data/levelData.json ${CAIRNFALL_CHALLENGE_COPIES}
    COMMAND makeLevelData ${CMAKE_SOURCE_DIR}/assets ${CAIRNFALL_RESOURCE_DIR}
    DEPENDS ${CAIRNFALL_CHALLENGE_FILES} ${CMAKE_BINARY_DIR}/challenge_files.txt ${CAIRNFALL_LEVEL_DATA_GENERATOR}
    COMMENT "Generating level_data/levelData.json"
    VERBATIM)
add_custom_target(cairnfall_level_data DEPENDS ${CAIRNFALL_RESOURCE_DIR}/level_data/levelData.json)
add_dependencies(cairnfall_assets cairnfall_level_data)
