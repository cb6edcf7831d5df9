// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ClassicLook.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QWidget>

#include <memory>

namespace toolkit {

namespace {

const QString kBaseStyle = QStringLiteral("Fusion");

// The toolkit's blue darkened until white text on it reaches 5:1.
constexpr QColor kSelection(0x25, 0x74, 0xa9);

// The plain style, with a focus mark of one solid line inside the focused control. The
// style's own mark is a faint tint that can hardly be told from the control's face, and it
// draws none on a button, whose focus then looks like the default button's frame, nor on a
// tab.
class ClassicStyle : public QProxyStyle {
public:
    ClassicStyle()
        : QProxyStyle(QStyleFactory::create(kBaseStyle))
    {
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (!(option->state & State_HasFocus))
            return;
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(*option);
        if (element == CE_PushButton)
            focus.rect = subElementRect(SE_PushButtonFocusRect, option, widget);
        else if (element == CE_TabBarTab)
            focus.rect = option->rect.adjusted(3, 3, -3, -3); // the selected tab, inside its frame
        else
            return;
        focus.backgroundColor = option->palette.color(QPalette::Button);
        drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
    }

    // The palette comes with the style rather than being set on the application: a palette
    // set there gives every widget a copy of its own, and the style keys the pixmaps it
    // keeps of frames and bevels by the palette, so each new window would add its own to
    // the pixmap cache until the cache is full.
    void polish(QPalette &palette) override { palette = classicPalette(); }
    using QProxyStyle::polish;

    // A message box's buttons take their icons from the style, and the style makes them
    // anew for each box; the pixmaps drawn of an icon are cached under that one icon, so
    // each box would leave its own in the pixmap cache. Each icon is made once and kept
    // (one drawn for a particular option is the style's own business).
    QIcon standardIcon(StandardPixmap kind, const QStyleOption *option, const QWidget *widget) const override
    {
        if (option)
            return QProxyStyle::standardIcon(kind, option, widget);
        QIcon &icon = m_standardIcons[kind];
        if (icon.isNull())
            icon = QProxyStyle::standardIcon(kind, nullptr, widget);
        return icon;
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (!(option->state & State_KeyboardFocusChange) || option->rect.isEmpty())
            return;
        const auto *focus = qstyleoption_cast<const QStyleOptionFocusRect *>(option);
        const QColor background = focus && focus->backgroundColor.isValid()
                                      ? focus->backgroundColor
                                      : option->palette.color(QPalette::Window);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        QPen pen(focusMarkColour(option->palette, background), 1);
        pen.setCosmetic(false);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5));
        painter->restore();
    }

private:
    mutable QHash<StandardPixmap, QIcon> m_standardIcons;
};

// Marks each window, as it opens, as one whose focus the keyboard moves: the style draws
// focus marks only in such windows, and the toolkit marks a window so only after a Tab.
class FocusShownFromTheStart : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow())
                widget->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        return false;
    }
};

} // namespace

QPalette classicPalette()
{
    const std::unique_ptr<QStyle> base(QStyleFactory::create(kBaseStyle));
    QPalette palette = base->standardPalette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Highlight, kSelection);
        palette.setColor(group, QPalette::HighlightedText, Qt::white);
    }
    return palette;
}

QColor focusMarkColour(const QPalette &palette, const QColor &background)
{
    const QColor selection = palette.color(QPalette::Highlight);
    return background == selection ? palette.color(QPalette::HighlightedText) : selection;
}

void applyClassicLook()
{
    QApplication::setStyle(new ClassicStyle);
    qApp->installEventFilter(new FocusShownFromTheStart(qApp));
}

} // namespace toolkit
