target_link_libraries(bench_main_frame PRIVATE shell platform_ui platform_skin platform_db core Qt6::Widgets)
