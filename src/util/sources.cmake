list(APPEND MENU_CORE_SOURCES
  src/util/NameText.h src/util/NameText.cpp
  src/util/ZornCharSet.h src/util/ZornCharSet.cpp
  src/util/TimeValues.h src/util/TimeValues.cpp
  src/util/Pixels.h src/util/Pixels.cpp
)
list(APPEND MENU_GUI_SOURCES
  src/util/CustomTextBox.h src/util/CustomTextBox.cpp
)
