#include "widgets/TabControl.h"

#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QSignalBlocker>
#include <QTabBar>

TabControl::TabControl(QWidget *parent)
    : QWidget(parent)
    , m_area(new QWidget(this))
    , m_tabs(new QTabBar(this))
{
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    setFocusProxy(m_tabs);
    connect(m_tabs, &QTabBar::currentChanged, this, &TabControl::changed);
}

QWidget *TabControl::displayArea() const { return m_area; }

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
    frame.rect = m_area->geometry();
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
    m_area->setGeometry(0, 0, width(), height() - tabHeight + 1);
    m_tabs->setGeometry(0, height() - tabHeight, width(), tabHeight);
}
