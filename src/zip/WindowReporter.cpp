// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ZipReporter.h"

#include "zip/ZipTexts.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>

using namespace Qt::StringLiterals;

namespace {

const QString kTitle = u"trelvix-zip"_s;

// The work runs on this thread, so the window is repainted between the steps.
class WindowReporter : public ZipReporter {
public:
    WindowReporter()
    {
        m_window.setObjectName(u"progress"_s);
        m_window.setWindowTitle(kTitle);
        m_window.setCancelButtonText(ZipText::tr("Cancel"));
        // Cancel only stops the run; the window stays until the closing message.
        m_window.setAutoReset(false);
        m_window.setAutoClose(false);
        m_window.setMinimumDuration(0);
        m_window.setMinimumWidth(420);
        m_window.show();
    }

    void waiting(const QString &archive) override
    {
        show(ZipText::tr("Waiting until another collection into %1 is finished …").arg(archive), 0);
    }

    void collecting(const QString &archive, qsizetype found) override
    {
        // Busy: nobody knows yet how many there are.
        show(ZipText::tr("Looking for files for %1 …\n%2 found").arg(archive).arg(found), 0);
    }

    void writing(const QString &archive, double done) override
    {
        show(ZipText::tr("Writing %1 …").arg(archive), 100);
        m_window.setValue(int(done * 100));
        QCoreApplication::processEvents();
    }

    void finished(ZipOutcome outcome, const QString &message) override
    {
        m_window.hide();
        switch (outcome) {
        case ZipOutcome::Written:
        case ZipOutcome::Cancelled:
            QMessageBox::information(nullptr, kTitle, message);
            break;
        case ZipOutcome::WrittenWithGaps:
            QMessageBox::warning(nullptr, kTitle, message);
            break;
        case ZipOutcome::NothingWritten:
            QMessageBox::critical(nullptr, kTitle, message);
            break;
        }
    }

    bool cancelled() const override { return m_window.wasCanceled(); }

private:
    void show(const QString &text, int maximum)
    {
        m_window.setLabelText(text);
        if (m_window.maximum() != maximum)
            m_window.setRange(0, maximum);
        QCoreApplication::processEvents();
    }

    QProgressDialog m_window;
};

} // namespace

std::unique_ptr<ZipReporter> makeWindowReporter() { return std::make_unique<WindowReporter>(); }
