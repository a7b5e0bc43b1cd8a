// The About box and Help > About, which shows it.
#include "app/frmAbout.h"

#include "widgets/Looks.h"
#include "widgets/WindowPlacement.h"
#include "app/frmMain.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

const QString frmAbout::kTitle = QStringLiteral("About RX Orbalin");
const QString frmAbout::kProductName = QStringLiteral("Tolvane RX Orbalin");

namespace {

constexpr QSize kClientSize(288, 100);

} // namespace

frmAbout::frmAbout(QWidget* parent)
    // A dialog with a parent is transient for it: no task bar entry, and
    // Qt centres it on the parent when it shows.
    : QDialog(parent, fixedDialogFlags())
{
    InitializeComponent();
    lblProductName->setText(kProductName);
    lblVersion->setText(QStringLiteral("Version ") + frmMain::kProgramVersion);
}

void frmAbout::InitializeComponent()
{
    setUpFixedDialog(this, QStringLiteral("frmAbout"), kTitle, kClientSize);

    lblProductName = new QLabel(this);
    lblProductName->setObjectName(QStringLiteral("lblProductName"));
    lblProductName->setFont(fontFor(FontRole::AboutTitle));
    lblProductName->setAlignment(Qt::AlignCenter);
    lblProductName->setGeometry(12, 9, 264, 25);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setFont(fontFor(FontRole::AboutText));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setGeometry(12, 34, 264, 23);

    btnAccept = new QPushButton(QStringLiteral("OK"), this);
    btnAccept->setFont(fontFor(FontRole::Window));
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnAccept->setGeometry(97, 60, 94, 28);
    btnAccept->setDefault(true);
    btnAccept->setAutoDefault(true);
    btnAccept->setFocus();
    connect(btnAccept, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape; this box closes only by OK, Enter or
    // its close box.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOverOwner(this);
}

void frmMain::msiAbout_Click()
{
    frmAbout about(this);
    about.exec();
}
