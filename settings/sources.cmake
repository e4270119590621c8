list(APPEND KST_PORTABLE_SOURCES
  settings/settings.cpp
  settings/settings_store.cpp)
list(APPEND KST_WIN32_SOURCES
  settings/registry_store.cpp)
