list(APPEND KST_PORTABLE_SOURCES
  activation/dll_switch.cpp
  activation/file_copy.cpp
  activation/leftover_names.cpp
  activation/leftovers.cpp)
list(APPEND KST_WIN32_SOURCES
  activation/file_steps_win32.cpp
  activation/helper_client.cpp
  activation/switch_turn.cpp)
