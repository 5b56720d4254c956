# Window sources of study/: the study window, the PDF painting and pronunciation.
find_package(Qt6 REQUIRED COMPONENTS PrintSupport)
target_sources(kalmgui PRIVATE
    study/pdf_export.cpp
    study/speech.cpp
    study/study_pictures.cpp
    study/study_window.cpp
)
target_link_libraries(kalmgui PUBLIC Qt6::PrintSupport)

# Qt's text-to-speech module. Debian 12's package configuration of it asks for the QML
# integration headers (qt6-declarative-dev) for a single macro that only QML uses; without them
# the module is taken from its library and headers, with that macro defined empty. Without the
# module at all the program builds with pronunciation switched off.
find_package(Qt6TextToSpeech QUIET)
if(TARGET Qt6::TextToSpeech)
    target_link_libraries(kalmgui PUBLIC Qt6::TextToSpeech)
    target_compile_definitions(kalmgui PRIVATE KALM_HAS_SPEECH)
else()
    find_library(KALM_TTS_LIBRARY Qt6TextToSpeech)
    find_path(KALM_TTS_INCLUDE QtTextToSpeech/qtexttospeech.h
              HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS})
    if(KALM_TTS_LIBRARY AND KALM_TTS_INCLUDE)
        add_library(KalmTextToSpeech INTERFACE IMPORTED)
        target_include_directories(KalmTextToSpeech INTERFACE
            ${KALM_TTS_INCLUDE} ${KALM_TTS_INCLUDE}/QtTextToSpeech)
        if(NOT EXISTS ${KALM_TTS_INCLUDE}/QtQmlIntegration/qqmlintegration.h)
            target_include_directories(KalmTextToSpeech INTERFACE
                ${CMAKE_CURRENT_SOURCE_DIR}/study/qml_shim)
        endif()
        target_link_libraries(KalmTextToSpeech INTERFACE ${KALM_TTS_LIBRARY} Qt6::Core)
        target_link_libraries(kalmgui PUBLIC KalmTextToSpeech)
        target_compile_definitions(kalmgui PRIVATE KALM_HAS_SPEECH)
    else()
        message(STATUS "Qt text-to-speech not found: pronunciation is switched off")
    endif()
endif()
