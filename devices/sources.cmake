list(APPEND KST_PORTABLE_SOURCES
  devices/catalogue.cpp)
