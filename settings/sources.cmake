list(APPEND KST_PORTABLE_SOURCES
  settings/settings.cpp)
list(APPEND KST_WIN32_SOURCES
  settings/registry_store.cpp)
