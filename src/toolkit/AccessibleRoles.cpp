// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/AccessibleRoles.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaEnum>
#include <QWidget>

namespace {

// The dynamic property that holds a widget's role, as the key of a QAccessible::Role.
constexpr char kRoleProperty[] = "accessibleRole";

// The interface of a widget whose role was given.
class WithGivenRole : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;
};

// A drop-down named by its accessible name, its current text its value: the toolkit's own
// interface gives the current text as the name too. An editable one hands its focus to
// its edit field, as the toolkit's does.
class NamedComboBox : public WithGivenRole {
public:
    explicit NamedComboBox(QComboBox *box) : WithGivenRole(box, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? box()->currentText() : WithGivenRole::text(t);
    }
    QAccessibleInterface *focusChild() const override
    {
        if (box()->lineEdit() && box()->hasFocus())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return WithGivenRole::focusChild();
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

// Asked before the toolkit's own factories, for every object an assistive technology
// reaches: only a widget that was given a role gets an interface from here.
QAccessibleInterface *withGivenRole(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant given = widget->property(kRoleProperty);
    if (!given.isValid())
        return nullptr;
    const auto role = QAccessible::Role(given.toInt());
    if (auto *box = qobject_cast<QComboBox *>(widget); box && role == QAccessible::ComboBox)
        return new NamedComboBox(box);
    return new WithGivenRole(widget, role);
}

} // namespace

namespace toolkit {

void setAccessibleRole(QWidget &widget, QAccessible::Role role)
{
    // The factory installed last is asked first, and the application installs the one
    // for the toolkit's own widgets when it starts: this one goes after it.
    QAccessible::removeFactory(withGivenRole);
    QAccessible::installFactory(withGivenRole);
    widget.setProperty(kRoleProperty, int(role));
    // A widget may have been asked for while it was being built (the toolkit's own
    // widgets announce changes as they are set up): that answer is dropped.
    QAccessibleInterface *known = QAccessible::queryAccessibleInterface(&widget);
    if (known && !dynamic_cast<WithGivenRole *>(known))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(known));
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
