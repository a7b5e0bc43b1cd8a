list(APPEND MENU_CORE_SOURCES
  src/images/ProductImageList.h src/images/ProductImageList.cpp
  src/images/PictureImport.h src/images/PictureImport.cpp
)
list(APPEND MENU_GUI_SOURCES
  src/images/frmImageList.h src/images/frmImageList.cpp
)
