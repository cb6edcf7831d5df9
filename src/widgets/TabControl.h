// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A tab control: one area that shows whatever belongs to the selected tab, with the tabs
// along its bottom edge. Unlike a page per tab, the controls in the area stay the same and
// the owner changes what they show when the teacher picks another tab. The controls are
// the tab control's children, arranged by a layout set on it: its contents rectangle is
// the area.

#include <QString>
#include <QWidget>

class QTabBar;

namespace widgets {

class TabControl : public QWidget {
    Q_OBJECT
public:
    explicit TabControl(QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabs; }

    // After the first tab has been added it is the selected one.
    void addTab(const QString &caption);
    int tabIndex() const;
    // Selecting a tab from code does not emit changed().
    void setTabIndex(int index);

signals:
    // The teacher selected another tab, which is by now the selected one.
    void changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeAreaAndTabs();

    QTabBar *m_tabs;
};

} // namespace widgets
