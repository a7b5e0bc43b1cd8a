list(APPEND MENU_GUI_SOURCES
  src/products/ProductsPageLayout.cpp
  src/products/ProductView.cpp
  src/products/ProductEditing.cpp
  src/products/ProductImageChoice.cpp
)
