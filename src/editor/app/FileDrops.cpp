// Files dropped on the main window: a menu file opens, a picture dropped on the product's picture becomes it.
#include "app/frmMain.h"

#include "products/ProductsPage.h"
#include "widgets/Labels.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The one local file a drag carries; empty when it carries anything else.
QString droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return QString();
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return QString();
    return urls.first().toLocalFile();
}

} // namespace

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmMain::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void frmMain::dropEvent(QDropEvent* event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const bool onPicture = pnlMenuProducts->pbProductImage->isVisible() && pnlMenuProducts->pbProductImage->isEnabled()
        && pnlMenuProducts->pbProductImage->rect().contains(pnlMenuProducts->pbProductImage->mapFrom(this, event->position().toPoint()));
    // Acted on once the drag has ended, as a click's action is: a message
    // box must not show inside the drag's own loop.
    QMetaObject::invokeMethod(
        this,
        [this, file, onPicture] {
            if (onPicture)
                pnlMenuProducts->chooseDroppedPicture(file);
            else
                openDroppedMenuFile(file);
        },
        Qt::QueuedConnection);
}

bool frmMain::openDroppedMenuFile(const QString& fileName)
{
    session_.commitPendingEdit();
    return offerToSave() && openMenuFileFrom(fileName);
}
