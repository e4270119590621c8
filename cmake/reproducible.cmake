# Two builds of one commit give the same bytes, wherever the checkout lies
# and whenever it is built: the linker writes no time stamps into the PE
# header and the export directory (0 instead), which also keeps the
# checksum over the image the same, and no source or build path reaches an
# object (the file names that assertions and debug information keep are
# relative to the checkout or to the build tree).
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
endif()
