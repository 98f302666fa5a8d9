# The project's own CMake helpers, in one place: the programs with a function of one's own
# behind the fish button, the test programs and the real-window tests.

# The window with the function "... und ab der Fisch!!!" runs, from the file that defines
# MeineFunktion: feld_ui is the program's own, with ui/MeineFunktion.cpp; the examples make
# theirs from their own files.
function(feld_add_ui name function_source)
    add_library(${name} STATIC ${function_source})
    target_link_libraries(${name} PUBLIC feld_form1 PRIVATE feld_warnings)
endfunction()

# The program: main() with a window whose fish button runs the MeineFunktion of ui_library.
# feldoperationen is the program as shipped; the examples make programs of their own this way.
function(feld_add_program name ui_library)
    add_executable(${name} ${PROJECT_SOURCE_DIR}/app/main.cpp)
    target_link_libraries(${name} PRIVATE ${ui_library} feld_forms_parts feld_warnings)
    # --version prints the project's version.
    target_compile_definitions(${name} PRIVATE FELD_VERSION="${PROJECT_VERSION}")
    # The application icon, compiled into the program; the application object sets it as the
    # window icon. Resource format 1 records no modification time, so the binary does not
    # depend on when the icon file was checked out.
    qt_add_resources(${name} feld_icon PREFIX / BASE ${PROJECT_SOURCE_DIR}/packaging
                     FILES ${PROJECT_SOURCE_DIR}/packaging/feldoperationen.png
                     OPTIONS --format-version 1)
    # On Windows a program of the window system (no console window beside it), with the icon
    # and the version in its resources.
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    if(WIN32)
        set(FELD_PROGRAM ${name})
        set(FELD_ICON ${PROJECT_SOURCE_DIR}/packaging/windows/feldoperationen.ico)
        configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in
                       ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
        target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc)
    endif()
endfunction()

# The tests: every test executable is a Qt Test program run by CTest. The GUI tests run headless
# on Qt's offscreen platform.
# The offscreen screen is large enough for the window as designed also at twice the density, so
# that it is not fitted into a smaller screen.
set(FELD_OFFSCREEN "offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/offscreen-screen.json")
# Helpers the test programs of several folders share.
set(FELD_TEST_SUPPORT ${PROJECT_SOURCE_DIR}/tests)
function(feld_add_test name)
    cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test feld_warnings)
    target_include_directories(${name} PRIVATE ${FELD_TEST_SUPPORT})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${ARG_LABEL}"
        ENVIRONMENT "QT_QPA_PLATFORM=${FELD_OFFSCREEN};FELD_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts"
        TIMEOUT 600)
endfunction()

# The one Python of the tests. Debian's python3-pyatspi and python3-gi live in the system
# interpreter's dist-packages, so the system python3 comes first, whatever else is on the PATH.
if(BUILD_TESTING)
    find_program(FELD_SYSTEM_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
    if(NOT FELD_SYSTEM_PYTHON)
        find_program(FELD_SYSTEM_PYTHON NAMES python3 REQUIRED)
    endif()
endif()

# One real-window test program run by CTest: feld_add_e2e_test(name script timeout
# [DESKTOP desktop] [PROGRAM target] [LABELS ...] [ARGS ...]), the program feldoperationen unless
# another target is named. The timeout leaves a margin over the run's own deadline for a busy
# machine. DESKTOP names the desktop of the test's sessions (DESKTOPS in xsession.py); without it
# they are bare, a window manager alone.
function(feld_add_e2e_test name script timeout)
    cmake_parse_arguments(ARG "" "DESKTOP;PROGRAM" "LABELS;ARGS" ${ARGN})
    set(labels e2e ${ARG_LABELS})
    set(environment "FELD_ARTIFACTS=${CMAKE_BINARY_DIR}/artifacts;PYTHONDONTWRITEBYTECODE=1")
    if(ARG_DESKTOP)
        list(APPEND labels desktop)
        list(APPEND environment "FELD_DESKTOP=${ARG_DESKTOP}")
    endif()
    if(NOT ARG_PROGRAM)
        set(ARG_PROGRAM feldoperationen)
    endif()
    add_test(NAME ${name}
             COMMAND ${FELD_SYSTEM_PYTHON} ${PROJECT_SOURCE_DIR}/tests/e2e/${script}
                     $<TARGET_FILE:${ARG_PROGRAM}> ${CMAKE_BINARY_DIR}/artifacts ${ARG_ARGS})
    set_tests_properties(${name} PROPERTIES
        LABELS "${labels}"
        TIMEOUT ${timeout}
        ENVIRONMENT "${environment}")
endfunction()
