# The transport benchmark runs against the service double of tests/service.
target_link_libraries(bench_transport PRIVATE core)
if(TARGET quillet_service_double)
  target_link_libraries(bench_transport PRIVATE quillet_service_double)
  target_compile_definitions(bench_transport PRIVATE QUILLET_HAVE_SERVICE_DOUBLE=1)
endif()
