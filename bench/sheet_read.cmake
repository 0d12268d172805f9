pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(bench_sheet_read PRIVATE platform_sheet workbook PkgConfig::XLSXWRITER PkgConfig::FREEXL)
add_dependencies(bench_sheet_read XlsReader)
target_compile_definitions(bench_sheet_read PRIVATE QUILLET_XLS_READER="$<TARGET_FILE:XlsReader>")
