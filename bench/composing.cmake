target_link_libraries(bench_composing PRIVATE messaging shell platform_ui platform_skin platform_db core Qt6::Widgets)
