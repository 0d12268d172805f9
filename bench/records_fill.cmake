# pugixml is the yardstick only; it is linked into this benchmark and nowhere else.
find_package(pugixml REQUIRED)
target_link_libraries(bench_records_fill PRIVATE accounts shell platform_db platform_ui platform_skin core Qt6::Widgets pugixml::pugixml)
