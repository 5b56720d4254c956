# SPDX-FileCopyrightText: 2026 The Kalmview developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Debian's hardening flags (fortified functions, stack protector, full RELRO and immediate
# binding), taken from dpkg-buildflags as a Debian package build would. Only the hardening
# flags are used: the build type keeps choosing optimisation and debug information. Left out
# for the sanitizer and fuzz builds, which bring their own instrumentation, and for Debug,
# where fortification needs optimisation. Included before the programs are defined.

option(KALM_HARDENING "Compile and link with the hardening flags of dpkg-buildflags" ON)
find_program(KALM_DPKG_BUILDFLAGS dpkg-buildflags)

set(KALM_HARDENING_FLAGS)
if(KALM_HARDENING AND NOT (KALM_SANITIZE OR KALM_SANITIZE_THREADS OR KALM_FUZZ)
        AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    if(NOT KALM_DPKG_BUILDFLAGS)
        message(WARNING "dpkg-buildflags not found (package dpkg-dev): built without hardening flags")
    else()
        foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                        ${KALM_DPKG_BUILDFLAGS} --get ${kind}
                OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE result)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
            endif()
            separate_arguments(flags UNIX_COMMAND "${flags}")
            foreach(flag IN LISTS flags)
                if(flag MATCHES "^-D_FORTIFY_SOURCE=|^-fstack-protector|^-fstack-clash-protection$|^-fcf-protection|^-Wformat|^-Werror=format-security$")
                    add_compile_options(${flag})
                    list(APPEND KALM_HARDENING_FLAGS ${flag})
                elseif(flag MATCHES "^-Wl,-z,(relro|now)$")
                    add_link_options(${flag})
                    list(APPEND KALM_HARDENING_FLAGS ${flag})
                endif()
            endforeach()
        endforeach()
        message(STATUS "Hardening flags: ${KALM_HARDENING_FLAGS}")
    endif()
endif()
