// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// LANG95_F: the language window and the choice of the language at start-up.

#include "ui_TLAN_SEL_FORM.h"

#include <QDialog>
#include <QString>

// A small fixed window without a close box, laid out in TLAN_SEL_FORM.ui: a drop-down of
// language names (LAN_SEL_BOX; each item carries its language file as data) and "O&k"
// (LAN_SEL_BTN, the default button: Enter closes the window).
class TLAN_SEL_FORM : public QDialog, public Ui::TLAN_SEL_FORM {
    Q_OBJECT
public:
    explicit TLAN_SEL_FORM(QWidget *parent = nullptr);
    ~TLAN_SEL_FORM() override;

private:
    void FormCreate();
    void nameTheField();
    void showOnlyAListedName();
};

// Offers the languages of the language files in `folder` (see lang::findLanguages) in the
// language window and gives the chosen one's file name without folder: empty when there
// is no language file (then no window is shown) or when the default entry was chosen.
// The window is released before this returns.
QString SELECT_LANGUAGE(const QString &folder, const QString &defaultName);
