# SPDX-License-Identifier: Apache-2.0
# The hardening Debian builds its packages with: fortified libc calls (which need optimisation), a
# stack protector, a read-only relocation table bound at start-up, and position-independent
# executables. Off in the sanitizer and fuzz builds, whose instrumentation does the checking there
# and whose run-time does not mix with the fortified calls.
include(CMakeDependentOption)
cmake_dependent_option(EMBLAZER_HARDENING "Build with fortified calls, stack protector, RELRO, BIND_NOW and PIE" ON
                       "NOT EMBLAZER_ASAN;NOT EMBLAZER_TSAN;NOT EMBLAZER_BUILD_FUZZ" OFF)
if(EMBLAZER_HARDENING)
  # A compiler may define its own level: ours replaces it rather than warning of a redefinition.
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>" -fstack-protector-strong)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
  include(CheckPIESupported)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
