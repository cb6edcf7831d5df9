#include "lang/LANG95_F.h"

#include "lang/LanguageChoices.h"
#include "platform/ClassicFont.h"
#include "platform/Modal.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {
constexpr QSize kClientSize(328, 150);
} // namespace

TLAN_SEL_FORM::TLAN_SEL_FORM(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("LAN_SEL_FORM"));
    setFont(platform::classicFont());
    setFixedSize(kClientSize);
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, kClientSize,
                                    QGuiApplication::primaryScreen()->availableGeometry()));

    LAN_SEL_BOX = new QComboBox(this);
    LAN_SEL_BOX->setObjectName(QStringLiteral("LAN_SEL_BOX"));
    LAN_SEL_BOX->setGeometry(40, 16, 241, 21);
    LAN_SEL_BOX->setEditable(true);
    // Typing picks a listed name; it never adds one, which would have no file.
    LAN_SEL_BOX->setInsertPolicy(QComboBox::NoInsert);
    // The box has no label, and the language is not chosen yet: name it in both tongues
    // of the built-in and the shipped texts.
    LAN_SEL_BOX->setAccessibleName(QStringLiteral("Sprache / Language"));

    LAN_SEL_BTN = new QPushButton(QStringLiteral("O&k"), this);
    LAN_SEL_BTN->setObjectName(QStringLiteral("LAN_SEL_BTN"));
    LAN_SEL_BTN->setGeometry(232, 112, 75, 25);
    LAN_SEL_BTN->setDefault(true);
    connect(LAN_SEL_BTN, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
}

void TLAN_SEL_FORM::FormCreate() { setWindowTitle(QStringLiteral("Tarnivo SETUP")); }

QString SELECT_LANGUAGE(const QString &folder, const QString &defaultName)
{
    const QList<LanguageChoice> languages = FIND_LANGUAGES(folder, defaultName);
    if (languages.isEmpty())
        return QString();

    TLAN_SEL_FORM form;
    for (const LanguageChoice &language : languages)
        form.LAN_SEL_BOX->addItem(language.name, language.file);
    form.LAN_SEL_BOX->setCurrentIndex(0);
    // Whichever way the window was closed, the selected name counts.
    platform::modal().execDialog(form);
    const int chosen = form.LAN_SEL_BOX->currentIndex();
    return chosen < 0 ? QString() : form.LAN_SEL_BOX->itemData(chosen).toString();
}
