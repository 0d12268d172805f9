target_link_libraries(fuzz_xlsx_reader PRIVATE platform_sheet)
# Coverage feedback from the reader itself, not only from the entry point.
target_compile_options(platform_sheet PRIVATE -fsanitize=fuzzer-no-link)
