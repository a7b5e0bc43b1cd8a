# Fails when a file of the core includes a Qt Widgets header or a header of the
# editor or cbrtool: the core is what cbrtool and the fuzz target build on.
# Run as: cmake -DCORE_DIR=<src/menucore> -P CheckIncludes.cmake
file(GLOB_RECURSE core_files "${CORE_DIR}/*.h" "${CORE_DIR}/*.cpp")
set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"](QtWidgets/|Q(Widget|Application|MainWindow|Dialog|MessageBox|FileDialog|Label|PushButton|LineEdit|ComboBox|AbstractButton|Layout|Menu|MenuBar|ListWidget|TableWidget)[>\"]|app/|widgets/|products/|groups/|imagelibrary/|commands/|CbrTool)")
set(offences "")
foreach(file IN LISTS core_files)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")
  foreach(line IN LISTS lines)
    if(line MATCHES "${forbidden}")
      file(RELATIVE_PATH rel "${CORE_DIR}" "${file}")
      string(APPEND offences "  ${rel}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(offences)
  message(FATAL_ERROR "The core may use Qt Core and Gui only, and no editor or cbrtool header:\n${offences}")
endif()
