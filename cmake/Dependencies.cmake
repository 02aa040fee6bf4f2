# Every outside library the suite uses, found once here so that folders only name targets.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets PrintSupport)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CURL REQUIRED)
find_package(JPEG REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(AGG REQUIRED IMPORTED_TARGET libagg)
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
# The X11 client library, to read how the desktop stacks the windows of other programs.
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb)

find_path(DXFLIB_INCLUDE_DIR dxflib/dl_dxf.h REQUIRED)
find_library(DXFLIB_LIBRARY dxflib REQUIRED)
add_library(dxflib::dxflib UNKNOWN IMPORTED)
set_target_properties(dxflib::dxflib PROPERTIES
  IMPORTED_LOCATION ${DXFLIB_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${DXFLIB_INCLUDE_DIR}/dxflib)
