list(APPEND KST_PORTABLE_SOURCES
  startup/app_paths.cpp
  startup/command_line.cpp
  startup/run_plan.cpp)
list(APPEND KST_WIN32_SOURCES
  startup/app_paths_win32.cpp
  startup/instance_window.cpp
  startup/run_program.cpp
  startup/run_start.cpp
  startup/start_switches.cpp)
list(APPEND KST_ENTRY_SOURCES
  startup/winmain.cpp)
