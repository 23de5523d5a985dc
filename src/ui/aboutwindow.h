#pragma once
// The About window: the program's icon, title, version, description and a
// credit line. Shown without being modal; closing it unloads it.

#include "ui/skin.h"

#include <QDialog>

class QLabel;

class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    static constexpr int ClientWidthTwips = 4395;
    static constexpr int ClientHeightTwips = 1320;

    QLabel *titleLabel = nullptr;
    QLabel *versionLabel = nullptr;
    QLabel *descriptionLabel = nullptr;
    QLabel *creditLabel = nullptr;
    bool skinned = false;

private:
    SkinObject m_skin;
};

// The program's icon, drawn for every window.
QIcon programIcon();
