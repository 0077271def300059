# The engine's service libraries: the web view (WebKitGTK), video (GStreamer) and desktop
# notifications (libnotify) are each built into a library of their own that the engine
# loads the first time a game uses the service (pf::ServiceLibrary), so a game that uses
# none never maps those large system libraries. A service library calls back into the
# engine linked into the program, which exports what they call and nothing more.
#
# A program looks for them beside itself, then in lib beside its own folder
# (pf::ServiceLibrary), never at a path of the build: every program of the build tree
# (source/, tests/, bench/, fuzz/) finds the build's lib/ that way, and an installed
# game finds its own. Loading refuses a library others can write, so the build takes
# group and other write permission from the folder and the files (a umask of 002
# would leave them).
set(QO_SERVICE_LIBRARY_DIR ${CMAKE_BINARY_DIR}/lib)
set(QO_SERVICE_LIBRARY_EXPORTS ${CMAKE_BINARY_DIR}/service-library-exports.list)

function(qo_service_library name source)
  add_library(${name} MODULE ${source})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${QO_SERVICE_LIBRARY_DIR})
  target_compile_options(${name} PRIVATE ${QO_WARNINGS})
  target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:qo3d,INCLUDE_DIRECTORIES>)
  target_link_libraries(${name} PRIVATE ${ARGN})
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND chmod go-w ${QO_SERVICE_LIBRARY_DIR} $<TARGET_FILE:${name}> VERBATIM)
endfunction()

qo_service_library(qo3d-webview ${QO_PF_DIR}/WebViewImpl_LINUX.cpp
                   PkgConfig::WEBKIT PkgConfig::SDL2 PkgConfig::EGL)
qo_service_library(qo3d-video ${QO_PF_DIR}/VideoPlayerImpl_LINUX.cpp PkgConfig::GSTREAMER PkgConfig::SDL2)
qo_service_library(qo3d-notify ${QO_PF_DIR}/LocalNotificationsImpl_LINUX.cpp PkgConfig::LIBNOTIFY)

# Every program that links the engine can load them, exporting only what they call:
# not the whole engine, Lua and LZMA API, which another copy of Lua in the process
# would bind to.
add_custom_command(OUTPUT ${QO_SERVICE_LIBRARY_EXPORTS}
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/service-library-exports.sh ${QO_SERVICE_LIBRARY_EXPORTS}
          $<TARGET_FILE:qo3d-webview> $<TARGET_FILE:qo3d-video> $<TARGET_FILE:qo3d-notify>
  DEPENDS qo3d-webview qo3d-video qo3d-notify ${CMAKE_SOURCE_DIR}/tools/service-library-exports.sh
  COMMENT "Listing what the service libraries take from the program"
  VERBATIM)
add_custom_target(qo3d-service-exports DEPENDS ${QO_SERVICE_LIBRARY_EXPORTS})
add_dependencies(qo3d qo3d-service-exports)
target_link_options(qo3d INTERFACE -Wl,--dynamic-list=${QO_SERVICE_LIBRARY_EXPORTS})

# The sanitizers' check of an object's dynamic type needs the type information of the class
# it calls through; a web view's lives in its service library, which no program links.
if(QO_SANITIZE OR QO_FUZZ)
  set_property(SOURCE ${CMAKE_SOURCE_DIR}/qo3d/source/pf/WebView.cpp APPEND PROPERTY COMPILE_OPTIONS -fno-sanitize=vptr)
endif()
