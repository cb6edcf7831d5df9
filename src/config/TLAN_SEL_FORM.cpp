// SPDX-License-Identifier: GPL-3.0-or-later
// LANG95_F: the language window.
#include "config/TLAN_SEL_FORM.h"

#include "lang/LanguageChoices.h"
#include "toolkit/AccessibleRoles.h"
#include "toolkit/ClassicFont.h"
#include "toolkit/DialogFrame.h"
#include "platform/Modal.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

TLAN_SEL_FORM::TLAN_SEL_FORM(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setFont(toolkit::classicFont());
    setupUi(this);
    toolkit::useFixedDialogFrame(*this);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(),
                                    QGuiApplication::primaryScreen()->availableGeometry()));
    nameTheField();
    connect(LAN_SEL_BOX->lineEdit(), &QLineEdit::editingFinished, this, &TLAN_SEL_FORM::showOnlyAListedName);
    connect(LAN_SEL_BTN, &QPushButton::clicked, this, &QDialog::accept);
    FormCreate();
}

// A window released while still shown loses its focus on the way: the field's editing
// then ends when this form is already gone.
TLAN_SEL_FORM::~TLAN_SEL_FORM() { LAN_SEL_BOX->lineEdit()->disconnect(this); }

void TLAN_SEL_FORM::FormCreate() { setWindowTitle(QStringLiteral("Tarnivo SETUP")); }

// The window has no label for the box. The toolkit names a drop-down after its current
// item and its edit field after nothing, so the box keeps the name the form gives it, with
// its current item as its value, and the field, which takes the focus, is named like it.
void TLAN_SEL_FORM::nameTheField()
{
    toolkit::setAccessibleRole(*LAN_SEL_BOX, QAccessible::ComboBox);
    LAN_SEL_BOX->lineEdit()->setAccessibleName(LAN_SEL_BOX->accessibleName());
}

// The edit field takes any text, but the name shown when editing ends (Enter, or the
// focus moving on to "O&k") is the one whose file is loaded: a listed name typed in any
// letter case selects its item, and any other text gives way to the selected name.
void TLAN_SEL_FORM::showOnlyAListedName()
{
    const int typed = LAN_SEL_BOX->findText(LAN_SEL_BOX->currentText(), Qt::MatchFixedString);
    if (typed >= 0)
        LAN_SEL_BOX->setCurrentIndex(typed);
    LAN_SEL_BOX->setEditText(LAN_SEL_BOX->itemText(LAN_SEL_BOX->currentIndex()));
}

QString SELECT_LANGUAGE(const QString &folder, const QString &defaultName)
{
    const QList<lang::LanguageChoice> languages = lang::findLanguages(folder, defaultName);
    if (languages.isEmpty())
        return QString();

    TLAN_SEL_FORM form;
    for (const lang::LanguageChoice &language : languages)
        form.LAN_SEL_BOX->addItem(language.name, language.file);
    form.LAN_SEL_BOX->setCurrentIndex(0);
    // Whichever way the window was closed, the selected name counts.
    platform::modal().execDialog(form);
    const int chosen = form.LAN_SEL_BOX->currentIndex();
    return chosen < 0 ? QString() : form.LAN_SEL_BOX->itemData(chosen).toString();
}
