# Delay-loaded imports for Kestrune.exe: USER32 and COMCTL32 are loaded on
# the first call into them instead of at process start. A "-filter" run,
# started at every logon, needs neither, and loading them is most of what
# such a run would cost (each brings in the window system and its fonts).
#
# The delay-load libraries are made with dlltool from the names that the
# toolchain's own import libraries export. The delay-load helper itself
# (__delayLoadHelper2, in libmingwex) uses only LoadLibraryA, GetProcAddress,
# FreeLibrary, LocalAlloc, LocalFree, GetLastError and RaiseException, all
# of which Windows 95 has. Its hook (__pfnDliNotifyHook2, in
# common/system_library.cpp) has it load the DLLs from the system
# directory, not by the bare name that would look beside the program first.
#
# The program's objects call these functions without dllimport (_USER32_,
# _COMCTL32_): GNU ld drops the jump stub of an import whose stub symbol is
# never referenced, and a delay-load stub holds the code that loads the DLL,
# so it must be the symbol that is called.
find_program(KST_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)
find_program(KST_NM NAMES i686-w64-mingw32-nm REQUIRED)

# kst_delay_import_library(TARGET DLL LIBRARY): TARGET builds
# lib<LIBRARY>_delay.a, loading DLL on first use, from lib<LIBRARY>.a.
function(kst_delay_import_library target dll library)
  find_library(import_lib_${library} NAMES lib${library}.a REQUIRED)
  set(def ${CMAKE_BINARY_DIR}/delay/${library}.def)
  set(out ${CMAKE_BINARY_DIR}/delay/lib${library}_delay.a)
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/delay)
  add_custom_command(OUTPUT ${out}
    COMMAND sh ${CMAKE_SOURCE_DIR}/cmake/delay_def.sh ${KST_NM} ${import_lib_${library}} ${def}
    COMMAND ${KST_DLLTOOL} -k -d ${library}.def -D ${dll} -y lib${library}_delay.a
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/delay
    DEPENDS ${import_lib_${library}} ${CMAKE_SOURCE_DIR}/cmake/delay_def.sh
    COMMENT "Making the delay-load library for ${dll}")
  add_custom_target(${target}_build DEPENDS ${out})
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${out})
  add_dependencies(${target} ${target}_build)
endfunction()
