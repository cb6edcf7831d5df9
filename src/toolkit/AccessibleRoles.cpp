// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QMetaEnum>
#include <QWidget>

namespace {

// A drop-down named by its accessible name, its current text its value: the toolkit's own
// interface gives the current text as the name too, and leaves the field nameless.
class NamedComboBox : public QAccessibleWidget {
public:
    explicit NamedComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? static_cast<QComboBox *>(widget())->currentText() : QAccessibleWidget::text(t);
    }
};

// Asked before the toolkit's own factories, for every object an assistive technology
// reaches: only a widget that names its role gets an interface from here.
QAccessibleInterface *withNamedRole(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant named = widget->property(toolkit::kAccessibleRoleProperty);
    if (!named.isValid())
        return nullptr;
    bool known = false;
    const int role = QMetaEnum::fromType<QAccessible::Role>().keyToValue(named.toByteArray().constData(), &known);
    if (!known)
        return nullptr;
    if (auto *box = qobject_cast<QComboBox *>(widget); box && role == QAccessible::ComboBox)
        return new NamedComboBox(box);
    return new QAccessibleWidget(widget, QAccessible::Role(role));
}

// In force before any window exists, so that a role named in a form file counts too.
void installRoleFactory() { QAccessible::installFactory(withNamedRole); }

} // namespace

Q_CONSTRUCTOR_FUNCTION(installRoleFactory)

namespace toolkit {

void setAccessibleRole(QWidget &widget, QAccessible::Role role)
{
    widget.setProperty(kAccessibleRoleProperty, QByteArray(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role)));
}

QString withoutMnemonic(const QString &caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        shown += caption[i];
    }
    return shown;
}

} // namespace toolkit

// Nothing needs to call into this file, so a static library would leave it out of the
// program; the build names this symbol to the linker for every program that links the
// toolkit.
extern "C" const int trelvix_accessible_roles_in_force = 1;
