// SPDX-License-Identifier: GPL-3.0-or-later
#include "zip/ZipReporter.h"

#include "run/GuiThreadRun.h"
#include "zip/ReadableProgress.h"
#include "zip/ZipTexts.h"

#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>

#include <mutex>

using namespace Qt::StringLiterals;

namespace archiver {

namespace {

const QString kTitle = u"trelvix-zip"_s;

// What the window is to show, as the work's thread last told it.
struct Shown {
    QString text;
    int maximum = 0; // 0: busy, nobody knows yet how far it is
    int value = 0;
};

// The walk and the writing run on a thread of their own; they leave what the window is to
// show here and wake the GUI thread, which puts it on the window. The window comes up with
// the run's first news, so that it is one of the run's own windows, which take the user's
// input while the run goes on; Cancel, Esc and a quit are passed to the work at once.
class WindowReporter : public ZipReporter {
public:
    // `what`: the run in a few words, for an assistive technology.
    explicit WindowReporter(const QString &what)
    {
        auto *bar = new QProgressBar; // the window takes it over
        bar->setAccessibleName(what);
        bar->setPalette(readableProgressPalette(bar->palette()));
        m_window.setBar(bar);
        m_window.setObjectName(u"progress"_s);
        m_window.setWindowTitle(kTitle);
        m_window.setWindowModality(Qt::ApplicationModal);
        m_window.setCancelButtonText(ZipText::tr("Cancel"));
        // Cancel only stops the run; the window stays until the closing message.
        m_window.setAutoReset(false);
        m_window.setAutoClose(false);
        m_window.setMinimumDuration(0);
        m_window.setMinimumWidth(420);
        QObject::connect(&m_window, &QProgressDialog::canceled, [this] { m_run.requestStop(run::Stop::Cancel); });
    }

    void carryOut(const std::function<void()> &work) override
    {
        m_run.run(work);
    }

    void waiting(const QString &archive) override
    {
        leave({ZipText::tr("Waiting until another collection into %1 is finished …").arg(archive), 0, 0});
    }

    void collecting(const QString &archive, qsizetype found) override
    {
        leave({ZipText::tr("Looking for files for %1 …\n%2 found").arg(archive).arg(found), 0, 0});
    }

    void writing(const QString &archive, double done) override
    {
        leave({ZipText::tr("Writing %1 …").arg(archive), 100, int(done * 100)});
    }

    void handingBack(const QString &archive, const QString &room, double done) override
    {
        leave({ZipText::tr("Handing %1 back into %2 …").arg(archive, room), 100, int(done * 100)});
    }

    bool cancelled() const override { return m_run.stopRequested(); }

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

private:
    void leave(Shown shown)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_shown = std::move(shown);
            m_changed = true;
        }
        m_run.notifyChanged();
    }

    // GUI thread.
    void update()
    {
        if (!m_window.isVisible()) {
            m_window.show();
            m_window.raise(); // in front of the window that started the archiver and waits for it
            m_window.activateWindow(); // Esc reaches the window that has the keyboard
        }
        Shown shown;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_changed)
                return;
            shown = m_shown;
            m_changed = false;
        }
        if (m_window.labelText() != shown.text)
            m_window.setLabelText(shown.text);
        if (m_window.maximum() != shown.maximum)
            m_window.setRange(0, shown.maximum);
        if (shown.maximum > 0)
            m_window.setValue(shown.value);
    }

    QProgressDialog m_window;
    std::mutex m_mutex;
    Shown m_shown;
    bool m_changed = false;
    run::GuiThreadRun m_run{[this] { update(); }}; // last: wakes update() on the members above
};

} // namespace

std::unique_ptr<ZipReporter> makeWindowReporter(const ZipRequest &request)
{
    return std::make_unique<WindowReporter>(
        ZipText::tr("Collecting %1 into %2").arg(request.patterns.join(u", "_s), request.archive));
}

std::unique_ptr<ZipReporter> makeWindowReporter(const HandBackRequest &request, const QString &room)
{
    return std::make_unique<WindowReporter>(ZipText::tr("Handing %1 back into %2").arg(request.archive, room));
}

} // namespace archiver
