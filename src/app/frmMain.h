// The main window: the editor's shared state, its controls, and its operations
// grouped by page. Each operation is defined in the folder of its page.
#pragma once

#include "images/ProductImageList.h"

#include <QMainWindow>
#include <QString>

// ==== Forward declarations (add what the sections below need) ====
class QLabel;
class QComboBox;

class frmMain : public QMainWindow {
    Q_OBJECT

public:
    // startupFolder is where DefaultMenu.cbr is looked up; empty means the
    // executable's folder. Only tests pass another one.
    explicit frmMain(const QString& startupFolder = QString(), QWidget* parent = nullptr);
    ~frmMain() override;

    // ==== Window state ====
    int currentProduct = 0;
    int currentInputLanguage = 0;
    int currentGroup = 0;
    int SelectLaneGroup = 0;
    QString nameOldValue;
    QString menuFileName;
    ProductImageList lstProductImages;

    // ==== Window structure, menu bar, start-up (src/app) ====

    // ==== Products page (src/products) ====

    // ==== Groups page (src/groups/GroupsPage*.cpp) ====

    // ==== Lanes page (src/groups/LanesPage*.cpp) ====
};
