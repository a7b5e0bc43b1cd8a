// Centring of dialogs over the main window.
#include "app/WindowPlacement.h"

#include <QGuiApplication>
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
