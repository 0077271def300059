# The engine's service libraries: the web view (WebKitGTK), video (GStreamer) and desktop
# notifications (libnotify) are each built into a library of their own that the engine
# loads the first time a game uses the service (pf::ServiceLibrary), so a game that uses
# none never maps those large system libraries. A service library calls back into the
# engine linked into the program, which therefore exports its symbols.
set(QO_SERVICE_LIBRARY_DIR ${CMAKE_BINARY_DIR}/lib)

function(qo_service_library name source)
  add_library(${name} MODULE ${source})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QO_SERVICE_LIBRARY_DIR})
  target_compile_options(${name} PRIVATE ${QO_WARNINGS})
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:qo3d,INCLUDE_DIRECTORIES>)
  target_link_libraries(${name} PRIVATE ${ARGN})
  # every program that links the engine can load it
  add_dependencies(qo3d ${name})
endfunction()

qo_service_library(qo3d-webview ${QO_PF_DIR}/WebViewImpl_LINUX.cpp
                   PkgConfig::WEBKIT PkgConfig::SDL2 PkgConfig::EGL)
qo_service_library(qo3d-video ${QO_PF_DIR}/VideoPlayerImpl_LINUX.cpp PkgConfig::GSTREAMER PkgConfig::SDL2)
qo_service_library(qo3d-notify ${QO_PF_DIR}/LocalNotificationsImpl_LINUX.cpp PkgConfig::LIBNOTIFY)

target_compile_definitions(qo3d PRIVATE QO_SERVICE_LIBRARY_DIR="${QO_SERVICE_LIBRARY_DIR}")
target_link_options(qo3d INTERFACE -rdynamic)

# The sanitizers' check of an object's dynamic type needs the type information of the class
# it calls through; a web view's lives in its service library, which no program links.
if(QO_SANITIZE OR QO_FUZZ)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/qo3d/source/pf/WebView.cpp APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=vptr)
endif()
