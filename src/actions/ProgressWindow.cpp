// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/ProgressWindow.h"

#include "lang/TextCatalogue.h"
#include "toolkit/AccessibleRoles.h"
#include "toolkit/ClassicFont.h"
#include "toolkit/DialogFrame.h"
#include "util/MSG_BOX.h"

#include <QFileInfo>

namespace actions {

ProgressWindow::ProgressWindow(QWidget *parent, std::function<void()> cancel)
    // A title bar and nothing else: the run is cancelled with the button, not closed.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_cancel(std::move(cancel))
{
    setupUi(this);
    toolkit::useFixedDialogFrame(*this);
    // The box round the lines is a group to a screen reader, not a frame in the window.
    toolkit::setAccessibleRole(*PANEL, QAccessible::Grouping);
    setWindowTitle(util::kProgramCaption);
    setFont(toolkit::classicFont());
    BTN_CANCEL->setText(GET_TEXT(1524));
    connect(BTN_CANCEL, &QPushButton::clicked, this, &ProgressWindow::reject);
}

void ProgressWindow::showState(const FolderProgress::State &state)
{
    // The numbers stand where the language puts %1 and %2.
    QString count = GET_TEXT(1520);
    count.replace(QStringLiteral("%1"), QString::number(state.foldersDone));
    count.replace(QStringLiteral("%2"), QString::number(state.folderCount));
    LAB_PROGRESS_COUNT->setText(count);
    BAR_PROGRESS_COUNT->setAccessibleName(count);
    BAR_PROGRESS_COUNT->setRange(0, int(state.folderCount));
    BAR_PROGRESS_COUNT->setValue(int(state.foldersDone));
    const QString name = QFileInfo(state.current).fileName();
    LAB_PROGRESS_FOLDER->setText(state.current.isEmpty() ? QString() : GET_TEXT(1521) + u' ' + name);
}

void ProgressWindow::reject()
{
    BTN_CANCEL->setEnabled(false);
    m_cancel();
}

} // namespace actions
