list(APPEND MENU_GUI_SOURCES
  src/groups/LayoutParts.h
  src/groups/LaneList.h src/groups/LaneList.cpp
  src/groups/GroupsPageLayout.cpp
  src/groups/GroupsPage.cpp
  src/groups/LanesPageLayout.cpp
  src/groups/LanesPage.cpp
)
