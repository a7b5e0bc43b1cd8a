// Where the window's dialogs and message boxes appear, and how its
// fixed-size dialogs are set up.
#pragma once

#include <QtCore/qnamespace.h>

class QDialog;
class QSize;
class QString;
class QWidget;

// Moves dialog, about to show, so that it stands centred over the window it
// belongs to; while that window has not been shown yet (a message raised
// during start-up), centred where the window will appear: the middle of its
// screen. Call it from the dialog's showEvent, once its size is final.
void centreOverOwner(QWidget* dialog);

// The flags of a fixed-size dialog: a title bar with a close button, nothing
// to resize it by.
Qt::WindowFlags fixedDialogFlags();

// Names and titles dialog, makes it modal at the fixed client size without a
// size grip, and gives it a fully transparent icon: the title bar shows none,
// rather than the application's icon that a dialog would inherit.
void setUpFixedDialog(QDialog* dialog, const QString& objectName, const QString& title, const QSize& clientSize);
