// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/FolderIcon.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace widgets {

namespace {

// The manila folder of the classic desktop, with an outline that stands out at least 3:1
// from white and from the selection blue's white text.
constexpr QColor kOutline(0x6b, 0x4f, 0x00);
constexpr QColor kBack(0xe0, 0xb4, 0x3c);
constexpr QColor kFront(0xf8, 0xdc, 0x78);
// The drawing's own grid; the painter scales it to the size asked for.
constexpr qreal kGrid = 16;

class FolderIconEngine : public QIconEngine {
public:
    explicit FolderIconEngine(FolderLook look)
        : m_look(look)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / kGrid, rect.height() / kGrid);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.5);
        QPen outline(kOutline, 1);
        outline.setJoinStyle(Qt::RoundJoin);
        painter->setPen(outline);

        // The back with its tab.
        QPainterPath back;
        back.moveTo(1.5, 13.5);
        back.lineTo(1.5, 3.5);
        back.lineTo(6, 3.5);
        back.lineTo(7.5, 5);
        back.lineTo(14.5, 5);
        back.lineTo(14.5, 13.5);
        back.closeSubpath();
        painter->setBrush(kBack);
        painter->drawPath(back);

        // The front: upright when closed, tipped forward when open.
        QPainterPath front;
        if (m_look == FolderLook::Closed) {
            front.addRect(QRectF(1.5, 6.5, 13, 7));
        } else {
            front.moveTo(1.5, 13.5);
            front.lineTo(4, 7.5);
            front.lineTo(15.5, 7.5);
            front.lineTo(13.5, 13.5);
            front.closeSubpath();
        }
        painter->setBrush(kFront);
        painter->drawPath(front);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap drawn(size);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return drawn;
    }

    QIconEngine *clone() const override { return new FolderIconEngine(m_look); }

private:
    FolderLook m_look;
};

} // namespace

QIcon folderIcon(FolderLook look) { return QIcon(new FolderIconEngine(look)); }

} // namespace widgets
