# Shared build settings and helpers for every module.

add_library(trellis_options INTERFACE)
# resources/Version.h, made from the project's version; a resource script that includes it names it in
# its OBJECT_DEPENDS (the resource compiler's includes are not tracked).
if(PROJECT_VERSION_PATCH STREQUAL "")
    set(TRELLIS_VERSION_PATCH 0)
else()
    set(TRELLIS_VERSION_PATCH ${PROJECT_VERSION_PATCH})
endif()
set(TRELLIS_VERSION_HEADER ${CMAKE_BINARY_DIR}/generated/resources/Version.h)
configure_file(${PROJECT_SOURCE_DIR}/resources/Version.h.in ${TRELLIS_VERSION_HEADER} @ONLY)
target_include_directories(trellis_options INTERFACE ${CMAKE_BINARY_DIR}/generated)
target_compile_options(trellis_options INTERFACE -Wall -Wextra)
if(TRELLIS_WARNINGS_AS_ERRORS)
    target_compile_options(trellis_options INTERFACE -Werror)
endif()

if(WIN32)
    # Wide-character entry points and the W API everywhere.
    target_compile_definitions(trellis_options INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                         _WIN32_WINNT=0x0601 WINVER=0x0601)
    target_link_options(trellis_options INTERFACE -static -static-libgcc -static-libstdc++)
    # The same sources give the same programs wherever and whenever they are built: no link time in the
    # header, and source paths (__FILE__, say) as the repository spells them.
    target_link_options(trellis_options INTERFACE -Wl,--no-insert-timestamp)
    target_compile_options(trellis_options INTERFACE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)
elseif(TRELLIS_SANITIZE)
    target_compile_options(trellis_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                     -fno-sanitize-recover=undefined)
    target_link_options(trellis_options INTERFACE -fsanitize=address,undefined)
endif()

# Code that the installer links goes onto every disc: built for size in the Windows program. Sections per
# function would not help: the linker keeps every function that has unwind data.
add_library(trellis_disc_code INTERFACE)
if(WIN32)
    target_compile_options(trellis_disc_code INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Os>)
    # The programs run on one thread and start no other (the command line's Ctrl+C handler, which the
    # system runs on a thread of its own, only sets an atomic flag): a static made on first use needs no
    # lock, and the lock would bring the whole thread library onto every disc.
    target_compile_options(trellis_disc_code INTERFACE -fno-threadsafe-statics)
endif()

# A program's entry point is wWinMain (test executables keep GoogleTest's main).
add_library(trellis_gui_program INTERFACE)
if(WIN32)
    target_link_options(trellis_gui_program INTERFACE -municode -mwindows)
endif()

# GoogleTest: Debian's package natively, built from Debian's source for Windows.
if(BUILD_TESTING)
    if(WIN32)
        set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
        add_library(trellis_gtest INTERFACE)
        target_link_libraries(trellis_gtest INTERFACE gtest gmock)
        add_library(trellis_gtest_main INTERFACE)
        target_link_libraries(trellis_gtest_main INTERFACE gtest_main gmock)
    else()
        find_package(GTest REQUIRED)
        add_library(trellis_gtest INTERFACE)
        target_link_libraries(trellis_gtest INTERFACE GTest::gtest GTest::gmock)
        add_library(trellis_gtest_main INTERFACE)
        target_link_libraries(trellis_gtest_main INTERFACE GTest::gtest_main GTest::gmock)
    endif()
endif()

# trellis_test(<name> SOURCES ... LIBS ... [OWN_MAIN] [SERIAL] [PREFIX p] [EMULATOR ...]): one GoogleTest
# executable, each case listed by ctest (named with PREFIX in front). Windows executables are listed and run
# through the Wine wrapper, or through EMULATOR.
function(trellis_test name)
    cmake_parse_arguments(T "OWN_MAIN;SERIAL" "PREFIX" "SOURCES;LIBS;LABELS;EMULATOR;FIXTURES" ${ARGN})
    if(NOT BUILD_TESTING)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} trellis_options)
    if(T_OWN_MAIN)
        target_link_libraries(${name} PRIVATE trellis_gtest)
    else()
        target_link_libraries(${name} PRIVATE trellis_gtest_main)
    endif()
    target_compile_definitions(${name} PRIVATE TRELLIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                               TRELLIS_PROJECT_VERSION="${PROJECT_VERSION}")
    if(T_EMULATOR)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${T_EMULATOR}")
    endif()
    set(labels ${T_LABELS})
    if(WIN32)
        list(APPEND labels wine)
    else()
        list(APPEND labels native)
    endif()
    # Tests that show windows and move the pointer share one display: they run one at a time.
    set(serial)
    if(T_SERIAL)
        set(serial RUN_SERIAL TRUE)
    endif()
    # Fixtures that ctest sets up on the host before the cases and removes after them.
    if(T_FIXTURES)
        list(APPEND serial FIXTURES_REQUIRED "${T_FIXTURES}")
    endif()
    gtest_discover_tests(${name}
        TEST_PREFIX "${T_PREFIX}"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 120
        PROPERTIES LABELS "${labels}" TIMEOUT 120 ${serial})
endfunction()
