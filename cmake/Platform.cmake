# Platform libraries that Debian installs (tools/setup.sh lists the packages). Only the
# engine's _LINUX files and the GL back end include their headers.
find_package(OpenSSL REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET glesv1_cm)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(OPENAL REQUIRED IMPORTED_TARGET openal)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(GSTREAMER REQUIRED IMPORTED_TARGET gstreamer-1.0 gstreamer-app-1.0 gstreamer-video-1.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(LIBNOTIFY REQUIRED IMPORTED_TARGET libnotify)

# The engine keeps its platform libraries private: a test or benchmark that includes their
# headers itself, or through the GL test contexts of tests/support, links them itself.
function(qo_link_platform_if_included target src)
  file(READ ${src} text)
  if(text MATCHES "#include [<\"](SDL|EGL/|GLES/|GlesTestContext|GrTestContext|GameSceneBed|SpriteScene)")
    target_link_libraries(${target} PRIVATE PkgConfig::SDL2 PkgConfig::GLES PkgConfig::EGL)
  endif()
endfunction()
