# The release: dist/kestrune-4.0-win32.zip holds Kestrune.exe as this build
# made it, README.TXT for the user of a Windows 95/98/Me/2000/XP machine and
# SHA256.TXT. The zip is written anew at every build of the target
# "release", dated from the commit (cmake/zip_files.py), and is the same
# bytes at every build of that commit. tests/kit adds the test kit to it.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(KST_RELEASE_VERSION 4.0)
set(KST_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(KST_ZIP_FILES ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/cmake/zip_files.py)

add_custom_target(kestrune_release_zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${KST_DIST_DIR}
  COMMAND ${KST_ZIP_FILES} ${KST_DIST_DIR}/kestrune-${KST_RELEASE_VERSION}-win32.zip ${CMAKE_SOURCE_DIR}
    Kestrune.exe=$<TARGET_FILE:Kestrune> --text README.TXT=${CMAKE_SOURCE_DIR}/resources/README.TXT
  COMMENT "Writing dist/kestrune-${KST_RELEASE_VERSION}-win32.zip"
  VERBATIM)
add_dependencies(kestrune_release_zip Kestrune)
add_custom_target(release)
add_dependencies(release kestrune_release_zip)
