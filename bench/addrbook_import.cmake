pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(bench_addrbook_import PRIVATE addressbook shell platform_ui platform_skin platform_db platform_sheet core
                      Qt6::Widgets SQLite::SQLite3 PkgConfig::XLSXWRITER)
