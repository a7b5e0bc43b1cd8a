// The image library dialog: picks the shown product's picture, or adds and deletes pictures.
#include "imagelibrary/frmImageList.h"

#include "widgets/WindowPlacement.h"
#include "session/EditorSession.h"
#include "images/PictureImport.h"
#include "images/Pixels.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QListWidget>
#include <QPushButton>

const QString frmImageList::kTitle = QStringLiteral("Product Image List");
// The description is what the dialog shows (the patterns are hidden); the
// patterns in parentheses are Qt's form of the same list.
const QString frmImageList::kImageFileFilter =
    QStringLiteral("Image Files (*.bmp,*.jpg,*.gif,*.png) (*.bmp *.jpg *.gif *.png);;All Files (*)");

namespace {

constexpr QSize kClientSize(414, 318);
constexpr int kThumbnailSide = 53;

// A tile: its picture as it is and, while it is the selected one, the tile
// around the picture in the highlight colour, as plain a mark as the selected
// row of the product list. The style's own drawing only tints the picture a
// little and marks the empty text with a small dot.
class TileDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem tile(option);
        initStyleOption(&tile, index);
        const QWidget* widget = option.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        // The same colour whether the view, a button or no control of the
        // dialog has the focus.
        if (tile.state & QStyle::State_Selected)
            painter->fillRect(option.rect.adjusted(1, 1, -1, -1),
                              option.palette.brush(QPalette::Active, QPalette::Highlight));
        const QRect picture = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &tile, widget);
        tile.icon.paint(painter, picture, tile.decorationAlignment, QIcon::Normal, QIcon::Off);
        // A thin frame, so that a white picture stands out from the white view;
        // the product's own picture has a thick one in the text colour.
        const bool current = index.data(frmImageList::kCurrentRole).toBool();
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option.palette.color(QPalette::Active, current ? QPalette::Text : QPalette::Mid), 1));
        painter->drawRect(picture.adjusted(-1, -1, 0, 0));
        if (current)
            painter->drawRect(picture.adjusted(-2, -2, 1, 1));
        // The picture's number, as the products count it, in the top left corner.
        const QString number = index.data(frmImageList::kNumberRole).toString();
        QFont font = painter->font();
        font.setPixelSize(9);
        painter->setFont(font);
        const QRect label = QFontMetrics(font).boundingRect(number).adjusted(-2, 0, 2, 0);
        const QRect box(picture.topLeft(), label.size());
        painter->fillRect(box, option.palette.brush(QPalette::Active, QPalette::Base));
        painter->setPen(option.palette.color(QPalette::Active, QPalette::Text));
        painter->drawText(box, Qt::AlignCenter, number);
        painter->restore();
        if (tile.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(tile);
            focus.rect = picture.adjusted(-2, -2, 2, 2);
            focus.backgroundColor = option.palette.color(QPalette::Active, QPalette::Highlight);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

QPushButton* panelButton(const QString& text, const char* name, QWidget* panel, int x)
{
    auto* button = new QPushButton(text, panel);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(x, 6, 83, 32);
    return button;
}

QFrame* controlPanel(const char* name, QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(12, 268, 390, 51);
    panel->hide();
    return panel;
}

// "Image 4, in products 3 and 17 (disabled)": the products by their numbers
// from 1, a disabled one marked as such.
QString usersOfImage(const ProductLibrary& library, int index)
{
    QStringList users;
    for (int slot = 0; slot < int(std::size(library.products)); ++slot) {
        const Product& product = library.products[slot];
        if (product.imageIndex != index)
            continue;
        users << (product.enabled ? QString::number(slot + 1) : QStringLiteral("%1 (disabled)").arg(slot + 1));
    }
    QString list = users.join(QStringLiteral(", "));
    if (users.size() > 1)
        list = users.mid(0, users.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + users.last();
    return QStringLiteral("Image %1, in %2 %3").arg(index).arg(users.size() > 1 ? QStringLiteral("products") : QStringLiteral("product"), list);
}

} // namespace

frmImageList::frmImageList(bool selectProductImage, QWidget* parent)
    // With a parent the dialog is transient for it: no task bar entry, and
    // it stands centred over the window when it shows.
    : QDialog(parent, fixedDialogFlags())
{
    InitializeComponent();
    initialize(selectProductImage);
}

void frmImageList::InitializeComponent()
{
    setUpFixedDialog(this, QStringLiteral("frmImageList"), kTitle, kClientSize);

    lvImages = new QListWidget(this);
    lvImages->setObjectName(QStringLiteral("lvImages"));
    lvImages->setGeometry(12, 12, 390, 256);
    lvImages->setViewMode(QListView::IconMode);
    lvImages->setMovement(QListView::Static);
    lvImages->setResizeMode(QListView::Adjust);
    lvImages->setFlow(QListView::LeftToRight);
    lvImages->setWrapping(true);
    lvImages->setGridSize(QSize(72, 62));
    lvImages->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    lvImages->setSelectionMode(QAbstractItemView::SingleSelection);
    lvImages->setDragEnabled(false);
    lvImages->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The selection stays as visible when the view loses the focus.
    QPalette palette = lvImages->palette();
    for (QPalette::ColorRole role : { QPalette::Highlight, QPalette::HighlightedText })
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    lvImages->setPalette(palette);
    lvImages->setItemDelegate(new TileDelegate(lvImages));

    pnlSelectImageControls = controlPanel("pnlSelectImageControls", this);
    btnCancel = panelButton(QStringLiteral("Cancel"), "btnCancel", pnlSelectImageControls, 109);
    btnSelect = panelButton(QStringLiteral("Select"), "btnSelect", pnlSelectImageControls, 198);
    btnSelect->setEnabled(false);

    pnlEditImageListControls = controlPanel("pnlEditImageListControls", this);
    btnClose = panelButton(QStringLiteral("Close"), "btnClose", pnlEditImageListControls, 65);
    btnDeleteImage = panelButton(QStringLiteral("Delete Image"), "btnDeleteImage", pnlEditImageListControls, 154);
    btnDeleteImage->setEnabled(false);
    btnAddImage = panelButton(QStringLiteral("Add Image"), "btnAddImage", pnlEditImageListControls, 243);

    // The buttons stay auto-default and none is the default: Enter presses
    // the focused button only, and does nothing while the view has the focus.
    connect(lvImages, &QListWidget::itemSelectionChanged, this, &frmImageList::lvImages_ItemSelectionChanged);
    connect(lvImages, &QListWidget::doubleClicked, this, &frmImageList::lvImages_MouseDoubleClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSelect, &QPushButton::clicked, this, &frmImageList::btnSelect_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDeleteImage, &QPushButton::clicked, this, &frmImageList::btnDeleteImage_Click);
    connect(btnAddImage, &QPushButton::clicked, this, &frmImageList::btnAddImage_Click);
}

void frmImageList::initialize(bool selectProductImage)
{
    parentForm = nullptr;
    selectMode_ = selectProductImage;
    pnlSelectImageControls->setVisible(selectProductImage);
    pnlEditImageListControls->setVisible(!selectProductImage);
}

void frmImageList::showEvent(QShowEvent* event)
{
    if (!loaded_) {
        loaded_ = true;
        frmImageList_Load();
    }
    QDialog::showEvent(event);
    centreOverOwner(this);
}

void frmImageList::keyPressEvent(QKeyEvent* event)
{
    // The dialog has no cancel button, so Escape does not close it; and no
    // default button, so Enter reaching the dialog (not taken by a focused
    // button) does nothing. QDialog would press the first button for it.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Enter:
    case Qt::Key_Return:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void frmImageList::frmImageList_Load()
{
    loadImages();
}

QPixmap frmImageList::thumbnail(const QImage& image)
{
    return QPixmap::fromImage(
        Utility_imageResize(image, kThumbnailSide, kThumbnailSide).convertToFormat(QImage::Format_RGB16));
}

void frmImageList::loadImages()
{
    lstProductImages.clear();
    lvImages->clear();
    if (!parentForm)
        return;
    const int currentImage =
        int(parentForm->document().library().products[parentForm->currentProduct].imageIndex);
    for (const QImage& image : parentForm->document().images().images()) {
        lstProductImages.append(thumbnail(image));
        const int number = int(lstProductImages.size()) - 1;
        auto* item = new QListWidgetItem(QIcon(lstProductImages.last()), QString());
        item->setSizeHint(QSize(72, 62));
        item->setData(kNumberRole, QString::number(number));
        item->setData(kCurrentRole, selectMode_ && number == currentImage);
        QString tip = QStringLiteral("Image %1").arg(number);
        if (selectMode_ && number == currentImage)
            tip += QStringLiteral(", the product's picture now");
        if (selectMode_)
            tip += QStringLiteral(": double click to choose it");
        item->setToolTip(tip);
        lvImages->addItem(item);
    }
    lvImages_ItemSelectionChanged();
}

int frmImageList::selectedIndex() const
{
    const QList<QListWidgetItem*> selected = lvImages->selectedItems();
    return selected.isEmpty() ? -1 : lvImages->row(selected.first());
}

void frmImageList::lvImages_ItemSelectionChanged()
{
    const bool deletable = selectedIndex() > 0;
    btnDeleteImage->setEnabled(deletable);
    btnSelect->setEnabled(deletable);
    btnSelect->setToolTip(selectMode_ && selectedIndex() == 0
                              ? QStringLiteral("Image 0 is chosen by a double click on it")
                              : QString());
}

void frmImageList::lvImages_MouseDoubleClick()
{
    // The only way to choose image 0.
    if (selectMode_ && selectedIndex() >= 0)
        accept();
}

void frmImageList::btnSelect_Click()
{
    if (selectedIndex() >= 0)
        accept();
}

void frmImageList::addNewImage()
{
    if (!parentForm)
        return;
    Prompts& prompts = parentForm->prompts();
    if (lstProductImages.size() >= ProductImageList::kCapacity) {
        prompts.notice(QStringLiteral("Images list is full"));
        return;
    }
    FileDialogOptions dlgOpenFile;
    dlgOpenFile.filter = kImageFileFilter;
    dlgOpenFile.multiSelection = true;
    dlgOpenFile.hidePatterns = true;
    const QStringList files = prompts.openFiles(dlgOpenFile);
    if (files.isEmpty())
        return;

    addPictureFiles(*parentForm, files, [this](const AddedPictures&) {
        loadImages();
        if (lvImages->count() > 0)
            lvImages->scrollToItem(lvImages->item(lvImages->count() - 1));
    });
}

AddedPictures frmImageList::addPictureFiles(EditorSession& session, const QStringList& files,
                                            const std::function<void(const AddedPictures&)>& shown)
{
    Prompts& prompts = session.prompts();
    AddedPictures result;
    {
        WaitCursor wait(prompts);
        // Files past the fortieth picture are skipped without a message, so
        // they are not even read.
        const int room = ProductImageList::kCapacity - int(session.document().images().count());
        // The pictures are read on other threads; meanwhile the windows
        // repaint and the progress shows, in thousandths of the work.
        constexpr int kSteps = 1000;
        ProgressShown progress(prompts, QStringLiteral("Adding pictures..."), kSteps);
        const QList<PreparedPicture> pictures =
            Utility_preparePictureFiles(files, room, [&progress](const PicturesProgress& done) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                return progress.advance(int(done.fraction * kSteps + 0.5));
            });
        // The pictures before the first that fails are added, as one step;
        // when the user stopped, those finished before are kept, without a message.
        QList<QImage> added;
        for (const PreparedPicture& picture : pictures) {
            if (picture.cancelled)
                break;
            if (!picture.ok()) {
                result.error = picture.error;
                break;
            }
            added << picture.image;
        }
        result.first = int(session.document().images().count());
        result.count = int(added.size());
        if (!added.isEmpty())
            session.document().addPictures(added);
        if (shown)
            shown(result);
    }
    // Shown once the cursor is normal again, over what shows the pictures
    // that were added.
    if (!result.error.isEmpty())
        prompts.notice(result.error);
    return result;
}

void frmImageList::removeImage()
{
    const int index = selectedIndex();
    // Image 0 is permanent: deleted products show it.
    if (index <= 0 || !parentForm)
        return;
    Prompts& prompts = parentForm->prompts();
    ZornDocument& document = parentForm->document();
    const QString caption = QStringLiteral("delete...");
    if (ZornImages_isImageUsed(document.library(), index)) {
        prompts.message(QStringLiteral("Can not delete Image. Image is used in product(s)"), caption,
                        PromptButtons::Ok, MessageIcon::None, usersOfImage(document.library(), index));
        return;
    }
    if (prompts.ask(QStringLiteral("Delete selected image?"), caption, PromptButtons::YesNo,
                    QStringLiteral("Image %1").arg(index))
        != PromptAnswer::Yes)
        return;

    // Products that show later pictures are renumbered with them, in the same step.
    lstProductImages.removeAt(index);
    document.deletePicture(index);
    loadImages();
    if (lvImages->count() > 0)
        lvImages->scrollToItem(lvImages->item(std::min(index > 0 ? index - 1 : index, lvImages->count() - 1)));
    btnDeleteImage->setEnabled(false);
}
