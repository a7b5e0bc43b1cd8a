// The image library dialog: picks the shown product's picture, or adds and deletes pictures.
#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>

#include <functional>

class EditorSession;

// What adding picture files did: count pictures added from number first on,
// and the message of the file that failed, if one did.
struct AddedPictures {
    int first = 0;
    int count = 0;
    QString error;
};
class QFrame;
class QListWidget;
class QPushButton;

// Created for one modal showing over the main window. In select mode it closes
// with Accepted when a picture is chosen ("Select" or a double click); every
// other way out is Rejected. Changes to the image list happen at once, in the
// session's list, while the dialog is open.
class frmImageList : public QDialog {
    Q_OBJECT

public:
    static const QString kTitle;
    static const QString kImageFileFilter;
    // A tile's number as the products count their pictures, from 0, and
    // whether it is the shown product's picture (in select mode only).
    static constexpr int kNumberRole = Qt::UserRole + 1;
    static constexpr int kCurrentRole = Qt::UserRole + 2;

    explicit frmImageList(bool selectProductImage, QWidget* parent = nullptr);

    // The main window's editing session, whose image list and products the
    // dialog changes; set by the caller before the dialog shows.
    EditorSession* parentForm = nullptr;

    QListWidget* lvImages = nullptr;
    // The tiles' thumbnails, 53 by 53 at 16-bit colour, one per picture of
    // the session's list; display only.
    QList<QPixmap> lstProductImages;
    QFrame* pnlSelectImageControls = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSelect = nullptr;
    QFrame* pnlEditImageListControls = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnDeleteImage = nullptr;
    QPushButton* btnAddImage = nullptr;

    void initialize(bool selectProductImage);
    void loadImages();
    void addNewImage();
    void removeImage();

    // Reads files into the session's image list, as far as there is room, with the
    // wait cursor and the progress, and adds those before the first that
    // fails as one step; shown runs before a failure's message shows.
    static AddedPictures addPictureFiles(EditorSession& session, const QStringList& files,
                                         const std::function<void(const AddedPictures&)>& shown = {});

    // The position of the selected tile, or -1.
    int selectedIndex() const;

    void frmImageList_Load();
    void lvImages_ItemSelectionChanged();
    void lvImages_MouseDoubleClick();
    void btnSelect_Click();
    void btnAddImage_Click() { addNewImage(); }
    void btnDeleteImage_Click() { removeImage(); }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void InitializeComponent();
    static QPixmap thumbnail(const QImage& image);

    bool selectMode_ = false;
    bool loaded_ = false;
};
