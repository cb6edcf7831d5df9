// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/TabControl.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QSignalBlocker>
#include <QTabBar>

namespace widgets {

TabControl::TabControl(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabBar(this))
{
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    setFocusProxy(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &TabControl::changed);
}

void TabControl::addTab(const QString &caption)
{
    // The first tab becomes the selected one, which is no change made by the teacher.
    const QSignalBlocker quiet(m_tabs);
    m_tabs->addTab(caption);
    placeAreaAndTabs();
}

int TabControl::tabIndex() const { return m_tabs->currentIndex(); }

void TabControl::setTabIndex(int index)
{
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(index);
}

void TabControl::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = contentsRect();
    frame.shape = QTabBar::RoundedSouth;
    frame.tabBarSize = m_tabs->size();
    painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
}

void TabControl::resizeEvent(QResizeEvent *) { placeAreaAndTabs(); }

// The tabs hang from the bottom edge of the area, overlapping its frame by a pixel as
// tabs do.
void TabControl::placeAreaAndTabs()
{
    const int tabHeight = m_tabs->count() > 0 ? m_tabs->sizeHint().height() : 0;
    // Without tabs the area reaches a pixel below the bottom edge, where the tabs' overlap
    // would be.
    setContentsMargins(0, 0, 0, tabHeight - 1);
    m_tabs->setGeometry(0, height() - tabHeight, width(), tabHeight);
}

} // namespace widgets
