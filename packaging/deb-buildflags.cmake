# Compiler and linker flags for the Debian package: those the distribution
# builds its own packages with, as dpkg-buildflags gives them, with every
# hardening feature on (fortified functions, stack protector, PIE, read-only
# relocations and immediate binding). The toolchain file of the "package"
# preset. As for the distribution's own builds, DEB_CXXFLAGS_APPEND,
# DEB_LDFLAGS_STRIP and the like in the environment change what dpkg-buildflags
# gives.
find_program(MENU_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)

function(menu_deb_buildflag name out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${MENU_DPKG_BUILDFLAGS} --get ${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_LIST_DIR}/..
    OUTPUT_VARIABLE value
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

menu_deb_buildflag(CPPFLAGS cppflags)
menu_deb_buildflag(CXXFLAGS cxxflags)
menu_deb_buildflag(LDFLAGS ldflags)
set(CMAKE_CXX_FLAGS_INIT "${cppflags} ${cxxflags}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${ldflags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${ldflags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${ldflags}")
