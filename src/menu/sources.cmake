list(APPEND MENU_CORE_SOURCES
  src/menu/MenuRecords.h
  src/menu/ZornMenus.h src/menu/ZornMenus.cpp
  src/menu/DefaultContent.h src/menu/DefaultProductNames.cpp
<<<<<<< HEAD
  src/menu/SaveCorrections.h src/menu/SaveCorrections.cpp
=======
  src/menu/ProductRules.h src/menu/ProductRules.cpp
>>>>>>> main
  src/menu/assets/default-images.qrc
)
