# Reading Qt's headers is about half of each of our files' compile time.
# With ORVANE_PCH they are compiled once per build, one set for each
# combination of Qt modules a target may reach, and every program and library
# reuses the set that matches its definitions. See the option for when that
# pays.

# Qt Test defines the build and source folders of each program, for
# QFINDTESTDATA. No test looks its data up that way (they find their files
# through the fixtures), and an absolute path in a definition makes every
# clone in another folder compile every test anew and would stop the programs
# sharing their headers.
function(orvane_drop_test_folder_definitions)
    get_target_property(definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
    list(FILTER definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
    set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${definitions}")
endfunction()

# The Qt modules whose definitions reach a target's compiler: those it links
# itself and those its libraries pass on (not those they only link), in a
# fixed order.
function(orvane_qt_modules_of target out)
    get_target_property(pending ${target} LINK_LIBRARIES)
    set(seen)
    set(modules)
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen OR NOT TARGET "${current}")
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt6::([A-Za-z]+)$" AND NOT current STREQUAL "Qt6::Platform")
            list(APPEND modules ${CMAKE_MATCH_1})
        endif()
        get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
        if(interface)
            list(APPEND pending ${interface})
        endif()
    endwhile()
    list(REMOVE_DUPLICATES modules)
    list(SORT modules)
    set(${out} "${modules}" PARENT_SCOPE)
endfunction()

# Every target with C++ sources defined in a folder and the folders below it.
function(orvane_compiled_targets dir out)
    set(found)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            list(APPEND found ${target})
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir ${subdirs})
        orvane_compiled_targets(${subdir} below)
        list(APPEND found ${below})
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The headers most of our files include, by module: a set holds only these,
# not whole modules, so that it is quick to make and to load.
set(ORVANE_SHARED_HEADERS_Core
    <algorithm> <cmath> <functional> <memory> <optional> <vector> <map> <utility>
    <QString> <QStringList> <QList> <QByteArray> <QVariant> <QHash> <QSet> <QMap>
    <QDir> <QFile> <QFileInfo> <QSaveFile> <QTemporaryDir> <QStandardPaths>
    <QLocale> <QDate> <QDateTime> <QRegularExpression> <QObject> <QPointer>
    <QTimer> <QUrl> <QCoreApplication>)
set(ORVANE_SHARED_HEADERS_Gui
    <QColor> <QFont> <QFontMetrics> <QImage> <QPixmap> <QPainter> <QGuiApplication>)
set(ORVANE_SHARED_HEADERS_Widgets
    <QWidget> <QApplication> <QAction> <QMenu> <QDialog> <QMainWindow> <QLabel>
    <QLineEdit> <QPlainTextEdit> <QPushButton> <QComboBox> <QMessageBox>)
set(ORVANE_SHARED_HEADERS_Test <QTest> <QSignalSpy>)

# A set is made for each combination of modules, as the headers test which
# modules a program has. GCC passes over a set whose definitions do not match
# a target's (-Winvalid-pch says so); clang stops.
function(orvane_share_qt_headers)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # Lets ccache cache what is compiled with a set on a miss of its
        # direct mode too.
        set(make_options -fpch-preprocess)
        set(use_options -fpch-preprocess -Winvalid-pch)
    elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        # Keeps the headers' time stamps out of a set.
        set(make_options -Xclang -fno-pch-timestamp)
        set(use_options)
    else()
        return()
    endif()
    orvane_compiled_targets(${CMAKE_SOURCE_DIR} targets)
    set(made)
    foreach(target ${targets})
        orvane_qt_modules_of(${target} modules)
        if(NOT modules)
            continue()
        endif()
        # Qt's own headers ask only which of Gui and Widgets a program has,
        # and Qt Test's also whether it has Network.
        set(used Core)
        foreach(module Gui Widgets)
            if(module IN_LIST modules)
                list(APPEND used ${module})
            endif()
        endforeach()
        if(Test IN_LIST modules)
            if(Network IN_LIST modules)
                list(APPEND used Network)
            endif()
            list(APPEND used Test)
        endif()
        set(modules ${used})
        string(REPLACE ";" "" set_name "${modules}")
        # Test code is compiled without optimisation (tests/CMakeLists.txt),
        # which a set must match.
        get_target_property(folder ${target} SOURCE_DIR)
        set(test_code OFF)
        if(folder MATCHES "^${CMAKE_SOURCE_DIR}/tests(/|$)")
            set(test_code ON)
            string(APPEND set_name "_O0")
        endif()
        set(headers_target orvane_qt_headers_${set_name})
        if(NOT set_name IN_LIST made)
            list(APPEND made ${set_name})
            set(headers)
            set(libraries)
            foreach(module ${modules})
                list(APPEND headers ${ORVANE_SHARED_HEADERS_${module}})
                list(APPEND libraries Qt6::${module})
            endforeach()
            add_library(${headers_target} STATIC ${CMAKE_SOURCE_DIR}/cmake/QtHeaders.cpp)
            set_target_properties(${headers_target} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
            target_link_libraries(${headers_target} PRIVATE ${libraries})
            target_precompile_headers(${headers_target} PRIVATE ${headers})
            target_compile_options(${headers_target} PRIVATE ${make_options})
            if(test_code)
                target_compile_options(${headers_target} PRIVATE -O0)
            endif()
        endif()
        target_precompile_headers(${target} REUSE_FROM ${headers_target})
        target_compile_options(${target} PRIVATE ${use_options})
    endforeach()
endfunction()
