# Precompiled headers. Most of a translation unit's compile time here is spent parsing Qt's and the
# standard library's headers, so every target of the tree reuses one of three precompiled headers,
# chosen by what it links: Qt Core only, Qt Widgets, or Qt Widgets with GoogleTest.
# Each header is compiled once per build tree (REUSE_FROM), not once per target.
#
# GCC only: it falls back to the plain headers when a precompiled one does not fit a target's flags,
# where clang stops with an error (the fuzzing build uses clang).
option(QUILLET_PCH "Precompile the Qt, standard library and GoogleTest headers (GCC)" ON)

set(quillet_pch_std <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <functional> <map>
    <memory> <mutex> <optional> <string> <thread> <utility> <vector>)
set(quillet_pch_core ${quillet_pch_std} <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QList> <QObject> <QPointer> <QProcess> <QString> <QStringList> <QTemporaryDir> <QTimer>)
set(quillet_pch_widgets ${quillet_pch_core} <QApplication> <QDialog> <QImage> <QKeyEvent> <QLabel>
    <QLineEdit> <QMenu> <QMouseEvent> <QPainter> <QPixmap> <QPlainTextEdit> <QPushButton>
    <QTreeWidget> <QWidget>)
# <QTest> stays out: it reads QT_TESTCASE_BUILDDIR, which differs per test binary.
set(quillet_pch_tests ${quillet_pch_widgets} <gtest/gtest.h>)

# Whether LINKED (a list of link items) reaches ITEM through our own targets' link interfaces.
function(quillet_links_to out item)
  set(seen "")
  set(queue ${ARGN})
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue lib)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
    if(lib STREQUAL item)
      set(found TRUE)
      break()
    endif()
    if(lib IN_LIST seen OR NOT TARGET ${lib})
      continue()
    endif()
    list(APPEND seen ${lib})
    get_target_property(imported ${lib} IMPORTED)
    if(imported)
      continue()
    endif()
    get_target_property(next ${lib} INTERFACE_LINK_LIBRARIES)
    if(next)
      list(APPEND queue ${next})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(quillet_collect_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    quillet_collect_targets(sub_targets ${sub})
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Called once at the end of the top-level CMakeLists.txt, so targets any folder adds are covered.
function(quillet_precompile_headers)
  # Through a compiler cache (ccache) a precompiled header would only stop the caching.
  if(NOT QUILLET_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_LAUNCHER)
    return()
  endif()
  set(pch_dir ${PROJECT_BINARY_DIR}/pch)
  file(WRITE ${pch_dir}/empty.cpp "")
  set(kinds core widgets)
  add_library(quillet_pch_core OBJECT ${pch_dir}/empty.cpp)
  target_link_libraries(quillet_pch_core PRIVATE Qt6::Core)
  add_library(quillet_pch_widgets OBJECT ${pch_dir}/empty.cpp)
  target_link_libraries(quillet_pch_widgets PRIVATE Qt6::Widgets)
  if(TARGET GTest::gtest)
    add_library(quillet_pch_tests OBJECT ${pch_dir}/empty.cpp)
    target_link_libraries(quillet_pch_tests PRIVATE Qt6::Widgets GTest::gtest)
    list(APPEND kinds tests)
  endif()
  foreach(kind ${kinds})
    set_target_properties(quillet_pch_${kind} PROPERTIES AUTOMOC OFF)
    target_precompile_headers(quillet_pch_${kind} PRIVATE ${quillet_pch_${kind}})
  endforeach()

  quillet_collect_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^quillet_pch_")
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    quillet_links_to(has_widgets Qt6::Widgets ${links})
    quillet_links_to(has_core Qt6::Core ${links})
    quillet_links_to(has_gtest GTest::gtest ${links})
    if(has_widgets AND has_gtest AND TARGET quillet_pch_tests)
      target_precompile_headers(${target} REUSE_FROM quillet_pch_tests)
    elseif(has_widgets)
      target_precompile_headers(${target} REUSE_FROM quillet_pch_widgets)
    elseif(has_core)
      target_precompile_headers(${target} REUSE_FROM quillet_pch_core)
    endif()
  endforeach()
endfunction()
