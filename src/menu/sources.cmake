list(APPEND MENU_CORE_SOURCES
  src/menu/MenuRecords.h
  src/menu/ZornMenus.h src/menu/ZornMenus.cpp
  src/menu/DefaultContent.h src/menu/DefaultProductNames.cpp
  src/menu/GroupRules.h src/menu/GroupRules.cpp
  src/menu/ProductRules.h src/menu/ProductRules.cpp
  src/menu/SaveCorrections.h src/menu/SaveCorrections.cpp
  src/menu/DefaultImagePixels.h
  src/menu/assets/default-images.qrc
)

# The default pictures are kept as PNG and built into the program as pixels,
# so that start-up decodes nothing.
add_executable(embed-default-images src/menu/assets/embed-default-images.cpp)
target_link_libraries(embed-default-images PRIVATE Qt6::Gui)
file(GLOB menu_default_pictures CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/assets/*.png)
set(menu_default_pixels ${CMAKE_BINARY_DIR}/generated/menu/DefaultImagePixels.cpp)
add_custom_command(
  OUTPUT ${menu_default_pixels}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/menu
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:embed-default-images> ${CMAKE_CURRENT_LIST_DIR}/assets ${menu_default_pixels}
  DEPENDS embed-default-images ${menu_default_pictures}
  COMMENT "Embedding the default product pictures"
  VERBATIM)
list(APPEND MENU_CORE_SOURCES ${menu_default_pixels})
