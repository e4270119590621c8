list(APPEND KST_PORTABLE_SOURCES
  common/code_page.cpp
  common/device_catalogue.cpp
  common/os_kind.cpp
  common/program_line.cpp
  common/run_state.cpp
  common/text_utils.cpp)
list(APPEND KST_WIN32_SOURCES
  common/code_page_win32.cpp
  common/launch.cpp
  common/platform.cpp
  common/messages.cpp
  common/os_kind_win32.cpp
  common/system_library.cpp)
