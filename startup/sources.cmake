list(APPEND KST_PORTABLE_SOURCES
  startup/command_line.cpp
  startup/os_kind.cpp
  startup/run_state.cpp
  startup/text_utils.cpp)
list(APPEND KST_WIN32_SOURCES
  startup/app_paths.cpp
  startup/launch.cpp
  startup/messages.cpp
  startup/os_kind_win32.cpp
  startup/win_state.cpp)
list(APPEND KST_ENTRY_SOURCES
  startup/winmain.cpp)
