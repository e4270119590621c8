list(APPEND KST_PORTABLE_SOURCES
  startup/run_state.cpp
  startup/text_utils.cpp)
list(APPEND KST_WIN32_SOURCES
  startup/messages.cpp
  startup/os_kind.cpp
  startup/win_state.cpp)
