list(APPEND MENU_GUI_SOURCES
  src/app/frmMain.h src/app/frmMain.cpp
  src/app/Navigation.cpp src/app/DocumentCommands.cpp
  src/app/Prompts.h src/app/Prompts.cpp
  src/app/ListControls.h src/app/ListControls.cpp
  src/app/Labels.h src/app/Labels.cpp
  src/app/EditorControls.h src/app/EditorControls.cpp
  src/app/Looks.h src/app/Looks.cpp
  src/app/PageCanvas.h src/app/PageCanvas.cpp
  src/app/AppIcon.h src/app/AppIcon.cpp
  src/app/WindowPlacement.h src/app/WindowPlacement.cpp
)
# The About box is written beside the window; taken in once it exists.
foreach(file frmAbout.h frmAbout.cpp)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${file})
    list(APPEND MENU_GUI_SOURCES src/app/${file})
  endif()
endforeach()
