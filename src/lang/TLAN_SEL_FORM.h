#pragma once
// LANG95_F: the language window and the choice of the language at start-up.

#include <QDialog>
#include <QString>

class QComboBox;
class QPushButton;

// A small fixed window without a close box: a drop-down of language names and "O&k".
class TLAN_SEL_FORM : public QDialog {
    Q_OBJECT
public:
    explicit TLAN_SEL_FORM(QWidget *parent = nullptr);

    QComboBox *LAN_SEL_BOX;   // the names; each item carries its language file as data
    QPushButton *LAN_SEL_BTN; // the default button: Enter closes the window

private:
    void FormCreate();
    void showOnlyAListedName();
};

// Offers the languages of the language files in `folder` (see findLanguages) in the
// language window and gives the chosen one's file name without folder: empty when there
// is no language file (then no window is shown) or when the default entry was chosen.
// The window is released before this returns.
QString SELECT_LANGUAGE(const QString &folder, const QString &defaultName);
