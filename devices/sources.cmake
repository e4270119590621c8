list(APPEND KST_PORTABLE_SOURCES
  devices/adapter_table.cpp
  devices/display_devices.cpp
  devices/display_names.cpp
  devices/mappings.cpp
  devices/render_caps.cpp
  devices/render_devices.cpp
  devices/selection.cpp)
list(APPEND KST_WIN32_SOURCES
  devices/d3d7_devices.cpp
  devices/d3d8_probe.cpp
  devices/d3d9_probe.cpp
  devices/ddraw_devices.cpp
  devices/ddraw_entry.cpp
  devices/device_messages.cpp)
