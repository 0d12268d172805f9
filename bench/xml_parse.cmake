# pugixml is the yardstick only; it is linked into this benchmark and nowhere else.
find_package(pugixml REQUIRED)
target_link_libraries(bench_xml_parse PRIVATE core pugixml::pugixml)
