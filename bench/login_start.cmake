target_link_libraries(bench_login_start PRIVATE shell platform_ui platform_skin core Qt6::Widgets)
