# Every third-party library the project uses, found once so every folder links the same targets.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(JSONCPP REQUIRED IMPORTED_TARGET jsoncpp)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(LIBSECRET IMPORTED_TARGET libsecret-1)
pkg_check_modules(LIBPNG IMPORTED_TARGET libpng)
find_package(JPEG)

if(MARLET_WITH_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets Svg Network)
endif()

if(MARLET_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
