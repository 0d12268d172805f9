target_link_libraries(bench_db_pages PRIVATE shell platform_db core Qt6::Core)
