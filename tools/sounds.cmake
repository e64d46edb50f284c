# The game's sound effects and music, synthesised by tools/soundgen and encoded to MP3 with lame.
# Every file has its own command, so they build in parallel; they rerun only when the synthesiser changes.
find_program(CAIRNFALL_LAME lame REQUIRED)

file(GLOB CAIRNFALL_SOUNDGEN_SOURCES CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/tools/soundgen/*.cpp ${CMAKE_SOURCE_DIR}/tools/soundgen/*.h)
add_executable(soundgen ${CAIRNFALL_SOUNDGEN_SOURCES})
# Optimised even in debug builds: it renders minutes of audio at every change.
target_compile_options(soundgen PRIVATE -O2)

set(CAIRNFALL_SFX_IDS
    beep beep2 button-activate button-deactivate button doorclose dooropen
    drum1 drum2 drum3 drum4 drum5 drum6 drum7 drum8 drum9 drum10
    leveldrop lock special-booger special-cactus special-gravity special-nail special-unicorn
    special-eliminate star swoosh tada target1 target2 target3 target4 target5
    thud1 thud2 thud3 thud4 thud5 touch zap1 zap2 zap3)
set(CAIRNFALL_MUSIC_NAMES menu 1 2 3 4 5)

set(CAIRNFALL_SOUND_WORK ${CMAKE_BINARY_DIR}/sound_work)
file(MAKE_DIRECTORY ${CAIRNFALL_SOUND_WORK} ${CAIRNFALL_RESOURCE_DIR}/audio/sfx ${CAIRNFALL_RESOURCE_DIR}/audio/music)

set(CAIRNFALL_SOUND_FILES)
# kind: sfx or music; lameFlags: the encoding of that kind.
function(cairnfall_sound kind name lameFlags)
    set(wav ${CAIRNFALL_SOUND_WORK}/${kind}-${name}.wav)
    set(mp3 ${CAIRNFALL_RESOURCE_DIR}/audio/${kind}/${name}.mp3)
    add_custom_command(
        OUTPUT ${mp3}
        COMMAND soundgen ${kind} ${name} ${wav}
        COMMAND ${CAIRNFALL_LAME} --quiet --noreplaygain ${lameFlags} ${wav} ${mp3}
        COMMAND ${CMAKE_COMMAND} -E remove ${wav}
        DEPENDS soundgen
        COMMENT "Synthesising audio/${kind}/${name}.mp3"
        VERBATIM)
    set(CAIRNFALL_SOUND_FILES ${CAIRNFALL_SOUND_FILES} ${mp3} PARENT_SCOPE)
endfunction()

foreach(id ${CAIRNFALL_SFX_IDS})
    cairnfall_sound(sfx ${id} "-m;m;-b;112;-q;2")
endforeach()
foreach(name ${CAIRNFALL_MUSIC_NAMES})
    cairnfall_sound(music ${name} "-m;j;-b;128;-q;2")
endforeach()

add_custom_target(cairnfall_sounds DEPENDS ${CAIRNFALL_SOUND_FILES})
add_dependencies(cairnfall_assets cairnfall_sounds)
