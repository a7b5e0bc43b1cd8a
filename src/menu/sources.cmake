list(APPEND MENU_CORE_SOURCES
  src/menu/MenuRecords.h
  src/menu/ZornMenus.h src/menu/ZornMenus.cpp
  src/menu/DefaultContent.h src/menu/DefaultProductNames.cpp
  src/menu/GroupRules.h src/menu/GroupRules.cpp
  src/menu/ProductRules.h src/menu/ProductRules.cpp
  src/menu/assets/default-images.qrc
)
