# sorvane_subsystem(<name> [DEPENDS <subsystem>...] [LIBS <lib>...]
#                   [WINDOW_LIBS <lib>...] [TEST_LIBS <lib>...])
#
# Makes the targets of one subsystem folder from its files:
#   sorvane_<name>          engine: every *.cpp of the folder that is not a window,
#                           on Qt Core, Sql and Network only (never Widgets);
#   sorvane_<name>_render   rendering tier, from render/*.cpp (Qt Gui and PrintSupport);
#   sorvane_<name>_windows  windows: frm*.cpp, uco*.cpp, their .ui files and widgets/*.cpp
#                           (Qt Widgets);
#   sorvane_<name>_tests    tests: tests/*.cpp, one GoogleTest program run by CTest
#                           offscreen, compiled with SORVANE_SOURCE_DIR (the source tree).
# SUBDIRS names sub-folders whose files belong to the same targets, split into the same
# tiers by the same names (frm*/uco* are windows, the rest engine).
# DEPENDS names other subsystems, each added before this one (else the configuration
# stops); their engine (and windows, render) targets are linked
# to the matching targets here. Files are picked up by glob, so adding a class is adding
# its two files.
set(SORVANE_ENGINE_TARGETS "" CACHE INTERNAL "")
# The subsystems in the order they are added: the build order that windows link down.
set(SORVANE_SUBSYSTEMS "" CACHE INTERNAL "")
# Links from a windows target up the build order let through for now, each as
# "<windows target>-><target>", with its reason beside it where it is added.
set(SORVANE_WINDOW_LINK_ALLOWANCES "" CACHE INTERNAL "")

# sorvane_allow_window_link(<windows target> <target> <reason>): lets one upward link
# through the check below until the move its reason names is done.
function(sorvane_allow_window_link from to reason)
  set(SORVANE_WINDOW_LINK_ALLOWANCES ${SORVANE_WINDOW_LINK_ALLOWANCES} "${from}->${to}" CACHE INTERNAL "")
endfunction()

function(sorvane_record_subsystem name)
  set(SORVANE_SUBSYSTEMS ${SORVANE_SUBSYSTEMS} ${name} CACHE INTERNAL "")
endfunction()

# Precompiled headers (-DSORVANE_PCH=ON, the default): the outside headers (Qt, the
# standard library, GoogleTest) that most files of a tier include, compiled once per tier
# and shared by every target of it. Only outside headers are listed: a change to one of
# the project's own headers rebuilds what includes it, as without them. Each list holds
# what at least two files in five of its tier include (counted on the build's dependency
# files, docs/CODE.md); a header in every list costs each file of the tier its loading.
#
# A tier's header is compiled by a small library of its own, with the flags of the tier's
# targets: the compiler takes a precompiled header only where the macros it was made with
# are defined alike. So every file compiles with the two flags the mail library's headers
# ask of the files that include them (_LARGEFILE64_SOURCE, -pthread; they add declarations
# and change no code on this platform), and a target whose flags do not match its host
# stops the build (-Winvalid-pch under -Werror) rather than compiling slowly unnoticed: a
# new library that brings macros of its own goes here the same way.
option(SORVANE_PCH "Precompile the common Qt and standard headers, one header per tier" ON)
set(SORVANE_PCH_ENGINE_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <vector>
  <QString> <QStringList> <QVariant> <QVariantMap> <QDate> <QDateTime> <QHash> <QMap> <QVector>
  <QSqlDatabase> <QSqlQuery>)
set(SORVANE_PCH_WINDOWS_HEADERS ${SORVANE_PCH_ENGINE_HEADERS}
  <QSet> <QObject> <QColor> <QFont> <QAbstractItemModel> <QWidget> <QApplication> <QLineEdit>)
set(SORVANE_PCH_TEST_HEADERS <gtest/gtest.h> <QByteArray> <QCoreApplication> <QDir> <QSet> <QTemporaryDir>)
# tier -> Qt modules and headers of its host
set(_sorvane_pch_tiers ENGINE WINDOWS TESTS WINDOW_TESTS)
set(_sorvane_pch_ENGINE_libs Qt6::Core Qt6::Sql Qt6::Network)
set(_sorvane_pch_ENGINE_headers ${SORVANE_PCH_ENGINE_HEADERS})
set(_sorvane_pch_WINDOWS_libs ${_sorvane_pch_ENGINE_libs} Qt6::Widgets Qt6::Gui Qt6::PrintSupport)
set(_sorvane_pch_WINDOWS_headers ${SORVANE_PCH_WINDOWS_HEADERS})
set(_sorvane_pch_TESTS_libs ${_sorvane_pch_ENGINE_libs} GTest::gtest)
set(_sorvane_pch_TESTS_headers ${SORVANE_PCH_ENGINE_HEADERS} ${SORVANE_PCH_TEST_HEADERS})
set(_sorvane_pch_WINDOW_TESTS_libs ${_sorvane_pch_WINDOWS_libs} GTest::gtest)
set(_sorvane_pch_WINDOW_TESTS_headers ${SORVANE_PCH_WINDOWS_HEADERS} ${SORVANE_PCH_TEST_HEADERS})

# The host targets, made once here (before any subsystem) with the project's flags, in a
# project that has found Qt (not in the small projects of the build's own checks).
if(SORVANE_PCH AND TARGET Qt6::Core)
  add_compile_definitions(_LARGEFILE64_SOURCE)
  add_compile_options(-pthread)
  foreach(tier IN LISTS _sorvane_pch_tiers)
    if(tier MATCHES "TESTS" AND NOT (SORVANE_TESTS AND TARGET GTest::gtest))
      continue()
    endif()
    string(TOLOWER ${tier} t)
    set(host sorvane_pch_${t})
    set(src ${CMAKE_BINARY_DIR}/pch/${t}.cpp)
    file(CONFIGURE OUTPUT ${src} CONTENT "// Host of the shared precompiled header of a tier.\nint sorvane_pch_${t};\n")
    add_library(${host} STATIC EXCLUDE_FROM_ALL ${src})
    target_link_libraries(${host} PRIVATE ${_sorvane_pch_${tier}_libs})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    target_precompile_headers(${host} PRIVATE ${_sorvane_pch_${tier}_headers})
  endforeach()
endif()

# sorvane_pch(<target> ENGINE|WINDOWS|TESTS|WINDOW_TESTS): the target uses its tier's
# shared precompiled header. ENGINE serves engine and rendering libraries (and the test
# support library), WINDOWS the windows libraries, TESTS and WINDOW_TESTS test programs
# without and with windows.
function(sorvane_pch target tier)
  if(NOT SORVANE_PCH)
    return()
  endif()
  if(NOT tier IN_LIST _sorvane_pch_tiers)
    message(FATAL_ERROR "sorvane_pch(${target} ${tier}): the tier is one of ${_sorvane_pch_tiers}")
  endif()
  string(TOLOWER ${tier} t)
  if(TARGET sorvane_pch_${t})
    target_precompile_headers(${target} REUSE_FROM sorvane_pch_${t})
  endif()
endfunction()

function(sorvane_subsystem name)
  cmake_parse_arguments(A "" "" "DEPENDS;LIBS;WINDOW_LIBS;TEST_LIBS;RENDER_LIBS;SUBDIRS" ${ARGN})
  # A subsystem stands only on those added before it in the top CMakeLists.txt: one
  # named in DEPENDS that is not defined yet stops the configuration, rather than
  # being skipped and the program linked by the luck of the link order.
  foreach(d IN LISTS A_DEPENDS)
    if(NOT d IN_LIST SORVANE_SUBSYSTEMS)
      message(FATAL_ERROR "Subsystem ${name} names ${d} in DEPENDS, but ${d} is not defined before it: "
                          "add ${d} before ${name} in the top CMakeLists.txt, or reach it through a "
                          "registered service (docs/SERVICES.md).")
    endif()
  endforeach()
  sorvane_record_subsystem(${name})
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  file(GLOB all_cpp CONFIGURE_DEPENDS ${dir}/*.cpp)
  file(GLOB all_h CONFIGURE_DEPENDS ${dir}/*.h)
  file(GLOB win_cpp CONFIGURE_DEPENDS ${dir}/frm*.cpp ${dir}/uco*.cpp ${dir}/widgets/*.cpp)
  file(GLOB win_h CONFIGURE_DEPENDS ${dir}/frm*.h ${dir}/uco*.h ${dir}/widgets/*.h)
  file(GLOB win_ui CONFIGURE_DEPENDS ${dir}/*.ui ${dir}/widgets/*.ui)
  file(GLOB render_cpp CONFIGURE_DEPENDS ${dir}/render/*.cpp)
  file(GLOB render_h CONFIGURE_DEPENDS ${dir}/render/*.h)
  foreach(sub IN LISTS A_SUBDIRS)
    file(GLOB sub_cpp CONFIGURE_DEPENDS ${dir}/${sub}/*.cpp)
    file(GLOB sub_h CONFIGURE_DEPENDS ${dir}/${sub}/*.h)
    file(GLOB sub_win_cpp CONFIGURE_DEPENDS ${dir}/${sub}/frm*.cpp ${dir}/${sub}/uco*.cpp)
    file(GLOB sub_win_h CONFIGURE_DEPENDS ${dir}/${sub}/frm*.h ${dir}/${sub}/uco*.h)
    file(GLOB sub_ui CONFIGURE_DEPENDS ${dir}/${sub}/*.ui)
    list(APPEND all_cpp ${sub_cpp})
    list(APPEND all_h ${sub_h})
    list(APPEND win_cpp ${sub_win_cpp})
    list(APPEND win_h ${sub_win_h})
    list(APPEND win_ui ${sub_ui})
  endforeach()
  file(GLOB test_cpp CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  file(GLOB test_h CONFIGURE_DEPENDS ${dir}/tests/*.h)
  file(GLOB test_ui CONFIGURE_DEPENDS ${dir}/tests/*.ui)
  set(engine_cpp ${all_cpp})
  set(engine_h ${all_h})
  if(win_cpp)
    list(REMOVE_ITEM engine_cpp ${win_cpp})
  endif()
  if(win_h)
    list(REMOVE_ITEM engine_h ${win_h})
  endif()

  set(engine sorvane_${name})
  if(engine_cpp)
    add_library(${engine} STATIC ${engine_cpp} ${engine_h})
    target_include_directories(${engine} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${engine} PUBLIC Qt6::Core Qt6::Sql Qt6::Network ${A_LIBS})
    sorvane_pch(${engine} ENGINE)
    foreach(d IN LISTS A_DEPENDS)
      target_link_libraries(${engine} PUBLIC sorvane_${d})
    endforeach()
    set(SORVANE_ENGINE_TARGETS ${SORVANE_ENGINE_TARGETS} ${engine} CACHE INTERNAL "")
  else()
    add_library(${engine} INTERFACE)
    target_include_directories(${engine} INTERFACE ${CMAKE_SOURCE_DIR})
    foreach(d IN LISTS A_DEPENDS)
      target_link_libraries(${engine} INTERFACE sorvane_${d})
    endforeach()
  endif()

  if(render_cpp)
    add_library(${engine}_render STATIC ${render_cpp} ${render_h})
    target_link_libraries(${engine}_render PUBLIC ${engine} Qt6::Gui Qt6::PrintSupport ${A_RENDER_LIBS})
    sorvane_pch(${engine}_render ENGINE)
    foreach(d IN LISTS A_DEPENDS)
      if(TARGET sorvane_${d}_render)
        target_link_libraries(${engine}_render PUBLIC sorvane_${d}_render)
      endif()
    endforeach()
  endif()

  if(win_cpp)
    add_library(${engine}_windows STATIC ${win_cpp} ${win_h} ${win_ui})
    target_link_libraries(${engine}_windows PUBLIC ${engine} Qt6::Widgets Qt6::Gui Qt6::PrintSupport ${A_WINDOW_LIBS})
    sorvane_pch(${engine}_windows WINDOWS)
    if(TARGET ${engine}_render)
      target_link_libraries(${engine}_windows PUBLIC ${engine}_render)
    endif()
    foreach(d IN LISTS A_DEPENDS)
      if(TARGET sorvane_${d}_windows)
        target_link_libraries(${engine}_windows PUBLIC sorvane_${d}_windows)
      endif()
      if(TARGET sorvane_${d}_render)
        target_link_libraries(${engine}_windows PUBLIC sorvane_${d}_render)
      endif()
    endforeach()
  endif()

  if(SORVANE_TESTS AND test_cpp)
    add_executable(${engine}_tests ${test_cpp} ${test_h} ${test_ui})
    target_link_libraries(${engine}_tests PRIVATE ${engine} sorvane_testing GTest::gtest GTest::gtest_main ${A_TEST_LIBS})
    if(win_cpp)
      sorvane_pch(${engine}_tests WINDOW_TESTS)
    else()
      sorvane_pch(${engine}_tests TESTS)
    endif()
    foreach(t ${engine}_render ${engine}_windows)
      if(TARGET ${t})
        target_link_libraries(${engine}_tests PRIVATE ${t})
      endif()
    endforeach()
    gtest_discover_tests(${engine}_tests
      DISCOVERY_MODE PRE_TEST
      TEST_PREFIX "${name}."
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
    # Tests find their fixtures in the source tree through this path.
    target_compile_definitions(${engine}_tests PRIVATE SORVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  endif()
endfunction()

# An engine runs headless: in tests, in the unattended run and in the updaters.
# Any engine that reaches Qt Widgets through its link closure stops the configuration.
function(_sorvane_collect_links target out)
  set(seen ${${out}})
  if(NOT TARGET ${target})
    return()
  endif()
  get_target_property(type ${target} TYPE)
  set(props INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND props LINK_LIBRARIES)
  endif()
  foreach(p IN LISTS props)
    get_target_property(libs ${target} ${p})
    if(libs)
      foreach(l IN LISTS libs)
        if(NOT l IN_LIST seen)
          list(APPEND seen ${l})
          set(${out} ${seen} PARENT_SCOPE)
          _sorvane_collect_links(${l} seen)
        endif()
      endforeach()
    endif()
  endforeach()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(sorvane_check_engine_boundaries)
  foreach(t IN LISTS SORVANE_ENGINE_TARGETS)
    set(links "")
    _sorvane_collect_links(${t} links)
    foreach(l IN LISTS links)
      if(l MATCHES "Widgets" OR l MATCHES "_windows$")
        message(FATAL_ERROR "Engine target ${t} links ${l}: engines must not use windows or Qt Widgets")
      endif()
    endforeach()
  endforeach()
endfunction()

# A windows target links only its own subsystem and those added before it: the
# subsystem a target belongs to is found from its name (sorvane_<name>,
# sorvane_<name>_render, sorvane_<name>_windows), and a direct link to one added
# later stops the configuration, naming both targets. Such a link is a window
# reaching an engine above it, which goes through a registered service instead
# (docs/SERVICES.md).
function(_sorvane_subsystem_of target out)
  set(found "")
  set(index -1)
  set(i 0)
  foreach(s IN LISTS SORVANE_SUBSYSTEMS)
    if(target STREQUAL "sorvane_${s}" OR target STREQUAL "sorvane_${s}_windows" OR
       target STREQUAL "sorvane_${s}_render")
      set(found ${s})
      set(index ${i})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  set(${out} ${found} ${index} PARENT_SCOPE)
endfunction()

function(sorvane_check_window_links)
  set(i 0)
  foreach(s IN LISTS SORVANE_SUBSYSTEMS)
    set(win sorvane_${s}_windows)
    if(TARGET ${win})
      get_target_property(type ${win} TYPE)
      set(props INTERFACE_LINK_LIBRARIES)
      if(NOT type STREQUAL "INTERFACE_LIBRARY")
        list(APPEND props LINK_LIBRARIES)
      endif()
      set(links "")
      foreach(p IN LISTS props)
        get_target_property(l ${win} ${p})
        if(l)
          list(APPEND links ${l})
        endif()
      endforeach()
      list(REMOVE_DUPLICATES links)
      foreach(l IN LISTS links)
        _sorvane_subsystem_of(${l} other)
        list(LENGTH other n)
        if(n EQUAL 2)
          list(GET other 0 other_name)
          list(GET other 1 other_index)
          if(other_index GREATER i AND NOT "${win}->${l}" IN_LIST SORVANE_WINDOW_LINK_ALLOWANCES)
            message(FATAL_ERROR "Windows target ${win} links ${l}: subsystem ${other_name} comes after "
                                "${s} in the build order; windows link only downward (reach it through "
                                "its registered service)")
          endif()
        endif()
      endforeach()
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
endfunction()
