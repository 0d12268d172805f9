target_link_libraries(bench_addrbook_page PRIVATE addressbook messaging shell platform_ui platform_skin platform_db core Qt6::Widgets)
