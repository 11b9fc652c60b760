# Shared by tests and benchmarks: the operator-new counter.
add_library(fg_alloc_counter STATIC ${CMAKE_CURRENT_LIST_DIR}/alloc_counter.cpp)
target_include_directories(fg_alloc_counter PUBLIC ${PROJECT_SOURCE_DIR}/tests)
fg_warnings(fg_alloc_counter)
