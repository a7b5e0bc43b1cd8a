// Centring of dialogs over the main window, and the set-up its fixed-size dialogs share.
#include "widgets/WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QWidget>

void centreOverOwner(QWidget* dialog)
{
    const QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QPoint centre;
    if (owner && owner->isVisible()) {
        centre = owner->geometry().center();
    } else {
        // The main window centres itself on its screen as it first shows.
        const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        centre = screen->availableGeometry().center();
    }
    // The client rectangles are centred on each other: both windows carry
    // the same decorations, so their frames are centred too.
    QRect client(QPoint(), dialog->size());
    client.moveCenter(centre);
    dialog->setGeometry(client);
}

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
}

void setUpFixedDialog(QDialog* dialog, const QString& objectName, const QString& title, const QSize& clientSize)
{
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    dialog->setFixedSize(clientSize);
    dialog->setSizeGripEnabled(false);
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    dialog->setWindowIcon(QIcon(blank));
}
