if(QUILLET_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QUILLET_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# Debug information costs a third of the compile time. The sanitizer trees only run tests, and their
# reports need no more than line tables; -O1 there also halves the instrumented compile. A tree whose
# debug information nobody reads (CI's) can ask for line tables only as well.
option(QUILLET_LINE_TABLES "Debug information: line tables only (-g1)" OFF)
if((QUILLET_SANITIZE OR QUILLET_TSAN) AND NOT QUILLET_FUZZ)
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O1 -g1 -DNDEBUG")
elseif(QUILLET_LINE_TABLES)
  set(CMAKE_C_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
endif()
