list(APPEND MENU_CORE_SOURCES
  src/images/ProductImageList.h src/images/ProductImageList.cpp
)
