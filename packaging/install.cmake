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

# The Debian package: dependencies found from the libraries the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalmview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kalmview")
set(CPACK_PACKAGE_CONTACT "Kalmview developers <dev@kalmview.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocabulary-list viewer for language learners")
set(CPACK_PACKAGE_DESCRIPTION
    "Kalmview shows the vocabulary of two languages side by side: the headwords of one\n\
language on the left and, for the selected word, its entries with word type,\n\
translations, categories, synonyms and antonyms on the right. It serves English,\n\
Dutch, German, French, Thai, Spanish and Italian, and comes with sample lists and\n\
kalmimport, which builds the lists from a spreadsheet table.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kalmview.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Thai sample texts need a Thai font; Wayland desktops run it through XWayland without
# Qt's Wayland plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-thai-tlwg")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)
