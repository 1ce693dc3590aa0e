# Build helpers shared by every folder.

if(VANTREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # Ninety sanitized test programs take GBs of disk: fixed-address executables drop the dynamic
  # relocations and compressed debug sections keep the line tables at half size (about a third off).
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>
                   -Wl,--compress-debug-sections=zlib)
endif()
if(VANTREL_SANITIZE_THREAD)
  if(VANTREL_SANITIZE)
    message(FATAL_ERROR "VANTREL_SANITIZE_THREAD and VANTREL_SANITIZE exclude each other")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# GCC 12 reports impossible sizes in inlined std::string copies when optimising (its bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-restrict> $<$<COMPILE_LANGUAGE:CXX>:-Wno-stringop-overflow>)
endif()

# lld links the sanitized test programs in about two thirds of the CPU time of the default linker.
option(VANTREL_LLD "Link with lld when it is installed" ON)
find_program(VANTREL_LD_LLD ld.lld)
if(VANTREL_LLD AND VANTREL_LD_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Links of sanitized programs take a few GB each: run as many at once as memory allows (Ninja),
# however many compile jobs there are.
if(CMAKE_GENERATOR MATCHES "Ninja")
  cmake_host_system_information(RESULT _mem_mb QUERY AVAILABLE_PHYSICAL_MEMORY)
  math(EXPR _links "${_mem_mb} / 3072")
  if(_links LESS 1)
    set(_links 1)
  endif()
  set(VANTREL_LINK_JOBS ${_links} CACHE STRING "Link steps run at once")
  set_property(GLOBAL APPEND PROPERTY JOB_POOLS vantrel_link=${VANTREL_LINK_JOBS})
  set(CMAKE_JOB_POOL_LINK vantrel_link)
endif()

find_program(VANTREL_CCACHE ccache)
if(VANTREL_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  # Precompiled headers need these sloppiness settings to be cached at all.
  set(_launcher ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${VANTREL_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_launcher})
endif()

# Unity builds: a library's or test's sources compiled a batch at a time, which parses the headers
# and generates their inline code once per batch instead of once per file.
option(VANTREL_UNITY "Compile libraries and tests in batches (unity build)" OFF)
set(VANTREL_UNITY_BATCH 16 CACHE STRING "Source files per unity batch")
function(vantrel_unity target)
  if(VANTREL_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VANTREL_UNITY_BATCH})
    # A test fixture in an anonymous namespace is legal in a batch too; GCC warns only because the
    # file is included rather than compiled.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# vantrel_library(name SOURCES ... [DEPS ...] [PRIVATE_DEPS ...] [SHARED] [PCH ...])
# Headers are included from the repository root: #include "platform/core/CString.h".
function(vantrel_library name)
  cmake_parse_arguments(A "SHARED" "" "SOURCES;DEPS;PRIVATE_DEPS;PCH" ${ARGN})
  if(A_SHARED)
    add_library(${name} SHARED ${A_SOURCES})
  else()
    add_library(${name} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(A_PCH)
    target_precompile_headers(${name} PRIVATE ${A_PCH})
  endif()
  vantrel_unity(${name})
endfunction()

# vantrel_test(folder SOURCES ... DEPS ...): bin/test_<folder>, labelled <folder> in CTest.
function(vantrel_test folder)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set(target test_${folder})
  add_executable(${target} ${A_SOURCES})
  target_link_libraries(${target} PRIVATE ${A_DEPS} test_support)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  vantrel_unity(${target})
  if(VANTREL_SANITIZE)
    # UBSan's checks take a third of a test folder's compile and find little in the tests' own
    # code: they stay on in the code under test, and AddressSanitizer stays on everywhere.
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  add_test(NAME ${folder} COMMAND ${target} --gtest_brief=1)
  # A unit test keeps a core busy: two of ctest's slots, which scripts/test counts two to a core.
  set_tests_properties(${folder} PROPERTIES LABELS ${folder} PROCESSORS 2
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VANTREL_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan-qt.supp")
endfunction()
