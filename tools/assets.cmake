# The game's art, sheets, masks, shape data and fonts, all made at build time from the sources in
# tools/assetgen and assets/ (the sounds and music: tools/sounds.cmake). The tools are separate programs;
# they never link the game.

pkg_check_modules(ASSETGEN_FT REQUIRED IMPORTED_TARGET cairo-ft freetype2)
find_package(JPEG REQUIRED)

set(ASSETGEN_DIR ${CMAKE_SOURCE_DIR}/tools/assetgen)
set(ASSETGEN_WORK ${CMAKE_BINARY_DIR}/assetgen)
set(CAIRNFALL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(CAIRNFALL_CONTACT_DIR ${CMAKE_BINARY_DIR}/contact_sheets)

# Fonts from Debian packages: the rounded game face, the CJK fallback and the system faces.
set(FONT_ROUND /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
set(FONT_CJK /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(FONT_SANS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(FONT_SANS_BOLD /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(FONT_OUTPUTS)
foreach(font ${FONT_ROUND} ${FONT_CJK} ${FONT_SANS} ${FONT_SANS_BOLD})
    get_filename_component(font_name ${font} NAME)
    set(out ${CAIRNFALL_RESOURCE_DIR}/fonts/${font_name})
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${font} ${out}
        DEPENDS ${font}
        COMMENT "Copying font ${font_name}")
    list(APPEND FONT_OUTPUTS ${out})
endforeach()
add_custom_command(OUTPUT ${CAIRNFALL_RESOURCE_DIR}/fonts/fonts.json
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/assets/fonts/fonts.json
            ${CAIRNFALL_RESOURCE_DIR}/fonts/fonts.json
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/fonts/fonts.json
    COMMENT "Copying the font table")
list(APPEND FONT_OUTPUTS ${CAIRNFALL_RESOURCE_DIR}/fonts/fonts.json)
add_custom_target(cairnfall_fonts DEPENDS ${FONT_OUTPUTS})
add_dependencies(cairnfall_assets cairnfall_fonts)

# Pictures, sheets, masks and the generated descriptor and shape-data sources.
file(GLOB ARTGEN_SOURCES CONFIGURE_DEPENDS ${ASSETGEN_DIR}/*.cpp)
add_executable(cairnfall_artgen ${ARTGEN_SOURCES})
target_link_libraries(cairnfall_artgen PRIVATE PkgConfig::CAIRO PkgConfig::ASSETGEN_FT JPEG::JPEG Threads::Threads)
# The tool does in seconds what takes minutes unoptimised.
target_compile_options(cairnfall_artgen PRIVATE -O2)

set(ART_GENERATED_SOURCES
    ${CAIRNFALL_GENERATED_DIR}/images/buttons/buttonSheet.cpp
    ${CAIRNFALL_GENERATED_DIR}/images/challenge_select/challengeSelect.cpp
    ${CAIRNFALL_GENERATED_DIR}/images/game.cpp
    ${CAIRNFALL_GENERATED_DIR}/images/level_select/backgroundSheet.cpp
    ${CAIRNFALL_GENERATED_DIR}/images/level_select/objectSheet1.cpp
    ${CAIRNFALL_GENERATED_DIR}/images/menu.cpp
    ${CAIRNFALL_GENERATED_DIR}/images/objects.cpp
    ${CAIRNFALL_GENERATED_DIR}/images/objects2.cpp
    ${CAIRNFALL_GENERATED_DIR}/gamePhysics.cpp
    ${CAIRNFALL_GENERATED_DIR}/objectsPhysics.cpp
    ${CAIRNFALL_GENERATED_DIR}/objects2Physics.cpp)
# The sheet descriptors' headers are generated beside their tables ("images/menu.h" ...).
set(ART_GENERATED_HEADERS
    ${CAIRNFALL_GENERATED_DIR}/images/buttons/buttonSheet.h
    ${CAIRNFALL_GENERATED_DIR}/images/challenge_select/challengeSelect.h
    ${CAIRNFALL_GENERATED_DIR}/images/game.h
    ${CAIRNFALL_GENERATED_DIR}/images/level_select/backgroundSheet.h
    ${CAIRNFALL_GENERATED_DIR}/images/level_select/objectSheet1.h
    ${CAIRNFALL_GENERATED_DIR}/images/menu.h
    ${CAIRNFALL_GENERATED_DIR}/images/objects.h
    ${CAIRNFALL_GENERATED_DIR}/images/objects2.h)
set(ART_STAMP ${ASSETGEN_WORK}/art.stamp)
add_custom_command(OUTPUT ${ART_STAMP} ${ART_GENERATED_SOURCES} ${ART_GENERATED_HEADERS}
    COMMAND cairnfall_artgen
            --resources ${CAIRNFALL_RESOURCE_DIR}
            --generated ${CAIRNFALL_GENERATED_DIR}
            --contact ${CAIRNFALL_CONTACT_DIR}
            --font round=${FONT_ROUND} --font cjk=${FONT_CJK}
            --font sans=${FONT_SANS} --font sansBold=${FONT_SANS_BOLD}
    COMMAND ${CMAKE_COMMAND} -E touch ${ART_STAMP}
    DEPENDS cairnfall_artgen ${FONT_ROUND} ${FONT_CJK} ${FONT_SANS} ${FONT_SANS_BOLD}
    COMMENT "Drawing the game's art, sprite sheets, masks and shape data"
    VERBATIM)
add_custom_target(cairnfall_art DEPENDS ${ART_STAMP})
add_dependencies(cairnfall_assets cairnfall_art)
target_sources(cairnfall_lib PRIVATE ${ART_GENERATED_SOURCES} ${ART_GENERATED_HEADERS})
target_include_directories(cairnfall_lib PUBLIC ${CAIRNFALL_GENERATED_DIR})
