# The workbook writer beside libxlsxwriter (benchmark-only peer) writing the same cells.
pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(bench_xls_write PRIVATE workbook core PkgConfig::XLSXWRITER)
