target_link_libraries(fuzz_gif_frames PRIVATE shell)
target_compile_options(shell PRIVATE -fsanitize=fuzzer-no-link)
