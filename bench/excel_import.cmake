pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(bench_excel_import PRIVATE messaging shell platform_ui platform_skin platform_db platform_sheet core
                      Qt6::Widgets PkgConfig::XLSXWRITER)
