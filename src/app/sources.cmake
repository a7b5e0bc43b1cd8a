list(APPEND MENU_GUI_SOURCES
  src/app/frmMain.h src/app/frmMain.cpp
)
