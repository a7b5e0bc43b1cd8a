// Where the window's dialogs and message boxes appear.
#pragma once

class QWidget;

// Moves dialog, about to show, so that it stands centred over the window it
// belongs to; while that window has not been shown yet (a message raised
// during start-up), centred where the window will appear: the middle of its
// screen. Call it from the dialog's showEvent, once its size is final.
void centreOverOwner(QWidget* dialog);
