# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, and the Debian package made from it with
# `cpack -G DEB`. Included from the top CMakeLists.txt after the programs are defined.

include(GNUInstallDirs)

set(KALM_APP_ID org.kalmview.Kalmview)
set(KALM_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(KALM_PACKAGING_OUT ${PROJECT_BINARY_DIR}/packaging)
# The sizes of the icon's pictures in the hicolor theme, besides the SVG.
set(KALM_ICON_SIZES 16 24 32 48 64 128 256)

if(TARGET kalmview)
    install(TARGETS kalmview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS kalmimport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (`cmake --install --strip`, and the package, which CPack strips) also
# drops the compilers' version notes in .comment, as Debian's own packages do.
if(CMAKE_OBJCOPY)
    set(kalm_programs kalmimport)
    if(TARGET kalmview)
        list(APPEND kalm_programs kalmview)
    endif()
    foreach(program IN LISTS kalm_programs)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endforeach()
endif()

# The sample files that a per-user folder starts with (relative to the program:
# ../share/kalmview/sample).
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/sample/
    DESTINATION ${CMAKE_INSTALL_DATADIR}/kalmview/sample
    PATTERN ".*" EXCLUDE)

install(FILES ${KALM_PACKAGING_DIR}/${KALM_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

configure_file(${KALM_PACKAGING_DIR}/${KALM_APP_ID}.metainfo.xml.in
    ${KALM_PACKAGING_OUT}/${KALM_APP_ID}.metainfo.xml @ONLY)
install(FILES ${KALM_PACKAGING_OUT}/${KALM_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${KALM_PACKAGING_DIR}/${KALM_APP_ID}.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The icon's pictures, drawn from the SVG at build time.
find_program(KALM_RSVG_CONVERT rsvg-convert)
if(KALM_RSVG_CONVERT)
    set(icon_files)
    foreach(size IN LISTS KALM_ICON_SIZES)
        set(png ${KALM_PACKAGING_OUT}/icons/${size}x${size}/${KALM_APP_ID}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${KALM_PACKAGING_OUT}/icons/${size}x${size}
            COMMAND ${KALM_RSVG_CONVERT} -w ${size} -h ${size}
                    -o ${png} ${KALM_PACKAGING_DIR}/${KALM_APP_ID}.svg
            DEPENDS ${KALM_PACKAGING_DIR}/${KALM_APP_ID}.svg
            COMMENT "Drawing the ${size}x${size} icon")
        list(APPEND icon_files ${png})
        install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(kalm_icons ALL DEPENDS ${icon_files})
else()
    message(WARNING "rsvg-convert not found: only the SVG icon is installed")
endif()

# The manual, the same pages the Help menu shows, for reading in a browser.
file(GLOB KALM_MANUAL_HTML CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/manual/manual.*.html)
install(FILES ${KALM_MANUAL_HTML} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalmview)
# Registered with doc-base, so that documentation browsers list the manual.
install(FILES ${KALM_PACKAGING_DIR}/kalmview-manual.doc-base
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc-base RENAME kalmview-manual)

# Manual pages, compressed as Debian keeps them.
set(man_files)
foreach(page kalmview kalmimport)
    set(gz ${KALM_PACKAGING_OUT}/${page}.1.gz)
    add_custom_command(OUTPUT ${gz}
        COMMAND gzip -9 -n -c ${KALM_PACKAGING_DIR}/${page}.1 > ${gz}
        DEPENDS ${KALM_PACKAGING_DIR}/${page}.1
        VERBATIM)
    list(APPEND man_files ${gz})
endforeach()
add_custom_target(kalm_man_pages ALL DEPENDS ${man_files})
install(FILES ${man_files} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's documentation folder: the copyright file (machine-readable, as Debian
# wants it) and the changelog, compressed. Further documents of the program go beside them.
set(KALM_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/kalmview)
install(FILES ${KALM_PACKAGING_DIR}/copyright DESTINATION ${KALM_DOC_DIR})
configure_file(${KALM_PACKAGING_DIR}/changelog ${KALM_PACKAGING_OUT}/changelog @ONLY)
add_custom_command(OUTPUT ${KALM_PACKAGING_OUT}/changelog.gz
    COMMAND gzip -9 -n -c ${KALM_PACKAGING_OUT}/changelog > ${KALM_PACKAGING_OUT}/changelog.gz
    DEPENDS ${KALM_PACKAGING_OUT}/changelog
    VERBATIM)
add_custom_target(kalm_changelog ALL DEPENDS ${KALM_PACKAGING_OUT}/changelog.gz)
install(FILES ${KALM_PACKAGING_OUT}/changelog.gz DESTINATION ${KALM_DOC_DIR})

# The Debian package: dependencies found from the libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalmview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kalmview")
set(CPACK_PACKAGE_CONTACT "Kalmview developers <dev@kalmview.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocabulary-list viewer for language learners")
# The long description, as dpkg shows it: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
    "Kalmview shows the vocabulary of two languages side by side: the headwords of\n\
one language on the left and, for the selected word, its entries with word\n\
type, translations, categories, synonyms and antonyms on the right. It serves\n\
English, Dutch, German, French, Thai, Spanish and Italian, and comes with\n\
sample lists and kalmimport, which builds the lists from a spreadsheet table\n\
or a FreeDict dictionary.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kalmview.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The plugins link Qt Charts (the statistics window), Qt Print Support and Qt Text to Speech,
# which the libraries found above do not show: the program loads the plugins when first used.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6charts6, libqt6printsupport6, libqt6texttospeech6")
# The word box and the word list reach into Qt's private interface (the input method's
# warm-up, the view's pending layout), which holds only for the Qt release built against.
find_package(Qt6 QUIET COMPONENTS Core)
if(Qt6_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", qt6-base-abi (= ${Qt6_VERSION})")
endif()
# Speech (the speech-dispatcher engine with espeak-ng's voices, Flite for English), Qt's own
# texts in the interface languages, and a font for the Thai texts.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "qt6-speech-speechd-plugin, qt6-speech-flite-plugin, speech-dispatcher-espeak-ng, qt6-translations-l10n, fonts-thai-tlwg")
# The FreeDict dictionaries kalmimport can make lists of: every pair of English, Dutch,
# German, French, Spanish and Italian that Debian has (it has none with Thai). Wayland
# desktops run the program through XWayland without Qt's Wayland plugin.
set(kalm_freedict_pairs
    eng-nld nld-eng eng-deu deu-eng eng-fra fra-eng eng-spa spa-eng eng-ita ita-eng
    deu-nld nld-deu deu-fra fra-deu deu-spa spa-deu deu-ita ita-deu
    fra-nld nld-fra fra-spa fra-ita ita-spa nld-ita nld-spa)
list(TRANSFORM kalm_freedict_pairs PREPEND "dict-freedict-")
list(JOIN kalm_freedict_pairs ", " kalm_suggests)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "${kalm_suggests}, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
# The control files with the modes dpkg-deb gives them (lintian checks them).
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
