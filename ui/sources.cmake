list(APPEND KST_PORTABLE_SOURCES
  ui/advanced_options.cpp
  ui/centering_rules.cpp
  ui/configuration_notes.cpp
  ui/log_level.cpp
  ui/render_list.cpp
  ui/version_line.cpp)
list(APPEND KST_WIN32_SOURCES
  ui/about_page.cpp
  ui/advanced_page.cpp
  ui/apply.cpp
  ui/centering.cpp
  ui/property_sheet.cpp
  ui/settings_page.cpp
  ui/sheet_state.cpp)
