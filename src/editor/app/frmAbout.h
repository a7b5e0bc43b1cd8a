// The About box: the program's name and version in a small fixed dialog.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// Created for one showing over the main window. Closed with "OK" (also the
// default button, so Enter closes it) or the close box; Escape does nothing,
// as the box has no cancel button.
class frmAbout : public QDialog {
    Q_OBJECT

public:
    static const QString kTitle;
    static const QString kProductName;

    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* lblProductName = nullptr;
    QLabel* lblVersion = nullptr;
    QPushButton* btnAccept = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void InitializeComponent();
};
