// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/ProgressWindow.h"

#include "lang/TextCatalogue.h"
#include "toolkit/ClassicFont.h"
#include "util/MSG_BOX.h"

#include <QFileInfo>

ProgressWindow::ProgressWindow(QWidget *parent)
    // A title bar and nothing else: there is nothing to close or cancel.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setupUi(this);
    setWindowTitle(kProgramCaption);
    setFont(platform::classicFont());
}

void ProgressWindow::showState(const FolderProgress::State &state)
{
    // The numbers stand where the language puts %1 and %2.
    QString count = GET_TEXT(1520);
    count.replace(QStringLiteral("%1"), QString::number(state.foldersDone));
    count.replace(QStringLiteral("%2"), QString::number(state.folderCount));
    LAB_PROGRESS_COUNT->setText(count);
    const QString name = QFileInfo(state.current).fileName();
    LAB_PROGRESS_FOLDER->setText(state.current.isEmpty() ? QString() : GET_TEXT(1521) + u' ' + name);
}
