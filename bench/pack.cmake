target_link_libraries(bench_pack PRIVATE core ZLIB::ZLIB)
