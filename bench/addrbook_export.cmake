pkg_check_modules(XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
target_link_libraries(bench_addrbook_export PRIVATE addressbook shell platform_ui platform_skin platform_db core
                      Qt6::Widgets PkgConfig::XLSXWRITER)
