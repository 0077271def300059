# Targets for the third-party sources that tools/setup.sh unpacks under third_party/:
#   lua51   Lua 5.1 compiled as C++, so script errors are C++ exceptions; float numbers
#   box2d   Box2D 2.4 with the game's tuning and a run-time maximum translation
#   lzma7z  the 7z decoder of the LZMA SDK (C)
# Their own warnings are not ours to fix, so they build with -w; the sanitizer flags
# still reach them through the global compile options.

foreach(pkg lua5.1 box2d lzma)
  if(NOT EXISTS ${QO_THIRD_PARTY_DIR}/${pkg}/.qo-stamp)
    message(FATAL_ERROR
      "${QO_THIRD_PARTY_DIR}/${pkg} is missing or incomplete: run tools/setup.sh first")
  endif()
endforeach()

# Re-run the configuration when setup unpacks a package again (new version or patch).
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${QO_THIRD_PARTY_DIR}/lua5.1/.qo-stamp
  ${QO_THIRD_PARTY_DIR}/box2d/.qo-stamp
  ${QO_THIRD_PARTY_DIR}/lzma/.qo-stamp)

# --- Lua 5.1 -------------------------------------------------------------------------
set(QO_LUA_DIR ${QO_THIRD_PARTY_DIR}/lua5.1/src)
# The interpreter and compiler programs are not part of the library, and scripts get no
# debug library.
set(QO_LUA_SOURCES
  lapi.c lauxlib.c lbaselib.c lcode.c ldebug.c ldo.c ldump.c lfunc.c lgc.c linit.c liolib.c
  llex.c lmathlib.c lmem.c loadlib.c lobject.c lopcodes.c loslib.c lparser.c lstate.c
  lstring.c lstrlib.c ltable.c ltablib.c ltm.c lundump.c lvm.c lzio.c)
list(TRANSFORM QO_LUA_SOURCES PREPEND ${QO_LUA_DIR}/)
set_source_files_properties(${QO_LUA_SOURCES} PROPERTIES LANGUAGE CXX)
add_library(lua51 STATIC ${QO_LUA_SOURCES})
target_include_directories(lua51 SYSTEM PUBLIC ${QO_LUA_DIR})
target_compile_definitions(lua51 PRIVATE LUA_USE_POSIX)
target_compile_options(lua51 PRIVATE -w)
# Lua turns float keys into integers with a plain cast, which clang's sanitizer flags for
# keys outside the int range (infinity included); the result is only compared back with
# the key, so that one check is left out for this library.
if(QO_FUZZ OR QO_SANITIZE)
  target_compile_options(lua51 PRIVATE $<$<CXX_COMPILER_ID:Clang>:-fno-sanitize=float-cast-overflow>)
endif()
target_link_libraries(lua51 PUBLIC m)

# --- Box2D ---------------------------------------------------------------------------
set(QO_BOX2D_DIR ${QO_THIRD_PARTY_DIR}/box2d)
file(GLOB_RECURSE QO_BOX2D_SOURCES CONFIGURE_DEPENDS ${QO_BOX2D_DIR}/src/*.cpp)
add_library(box2d STATIC ${QO_BOX2D_SOURCES})
target_include_directories(box2d SYSTEM PUBLIC ${QO_BOX2D_DIR}/include)
target_include_directories(box2d PRIVATE ${QO_BOX2D_DIR}/src)
target_compile_options(box2d PRIVATE -w)
# b2Joint::Destroy reads the joint's type after running its destructor, which the
# sanitizer's vptr check reports on every destroyed joint; the read is of a plain
# field the destructor leaves alone, so that one check is left out for this library.
if(QO_FUZZ OR QO_SANITIZE)
  target_compile_options(box2d PRIVATE -fno-sanitize=vptr)
endif()

# --- LZMA SDK: the 7z decoder only -----------------------------------------------------
set(QO_LZMA_DIR ${QO_THIRD_PARTY_DIR}/lzma/C)
set(QO_LZMA_SOURCES
  7zAlloc.c 7zBuf.c 7zBuf2.c 7zCrc.c 7zCrcOpt.c 7zDec.c 7zFile.c 7zIn.c 7zStream.c
  Bcj2.c Bra.c Bra86.c CpuArch.c Lzma2Dec.c LzmaDec.c)
list(TRANSFORM QO_LZMA_SOURCES PREPEND ${QO_LZMA_DIR}/)
add_library(lzma7z STATIC ${QO_LZMA_SOURCES})
target_include_directories(lzma7z SYSTEM PUBLIC ${QO_LZMA_DIR})
target_compile_options(lzma7z PRIVATE -w)
# Fuzzing builds skip the archive checksums, so that mutated headers reach the parser.
if(QO_FUZZ)
  target_compile_definitions(lzma7z PRIVATE SZ_NO_CRC_CHECKS)
endif()

# --- Libraries that Debian installs ------------------------------------------------------
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
