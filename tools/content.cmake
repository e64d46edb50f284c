# Content tools, run by hand (their output is committed): the challenge designer, which writes
# assets/challenge_data/*.csv from the pack schedules, and the solver, which plays every challenge with
# the real physics and writes its winning touches under assets/solutions/.
add_executable(cairnfall_challengegen
    ${CMAKE_SOURCE_DIR}/tools/challengegen/main.cpp
    ${CMAKE_SOURCE_DIR}/tools/challengegen/design.cpp
    ${CMAKE_SOURCE_DIR}/tools/challengegen/model.cpp)
target_link_libraries(cairnfall_challengegen PRIVATE nlohmann_json::nlohmann_json)

add_executable(cairnfall_solver
    ${CMAKE_SOURCE_DIR}/tools/solver/main.cpp
    ${CMAKE_SOURCE_DIR}/tools/solver/solverPlay.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/harness.cpp)
target_include_directories(cairnfall_solver PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools/solver)
target_link_libraries(cairnfall_solver PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,cairnfall_lib>")
add_dependencies(cairnfall_solver cairnfall_assets)

# The contact sheet of every built challenge: cairnfall_challenge_sheet build/<cfg>/contact_sheets/challenges.png
add_executable(cairnfall_challenge_sheet
    ${CMAKE_SOURCE_DIR}/tools/contactsheet/main.cpp
    ${CMAKE_SOURCE_DIR}/tools/solver/solverPlay.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/harness.cpp)
target_include_directories(cairnfall_challenge_sheet PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tools/solver)
target_link_libraries(cairnfall_challenge_sheet PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,cairnfall_lib>" PkgConfig::CAIRO)
add_dependencies(cairnfall_challenge_sheet cairnfall_assets)
