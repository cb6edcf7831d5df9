// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Wakeup.h"

#include "platform/posix/Descriptor.h"

#include <QObject>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <utility>

#include <sys/eventfd.h>
#include <unistd.h>

namespace platform {

// An eventfd the event loop watches through a notifier; it counts the wake-ups not yet
// taken, and is emptied before each call back, so that the notifier waits for the next.
class Wakeup::Counter {
public:
    explicit Counter(std::function<void()> woken)
        : m_woken(std::move(woken))
        , m_counter(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    {
        if (!m_counter.isOpen())
            return;
        m_notifier.emplace(m_counter.get(), QSocketNotifier::Read);
        QObject::connect(&*m_notifier, &QSocketNotifier::activated, [this] {
            takeAll();
            m_woken();
        });
    }

    void wake()
    {
        if (!addOne())
            QMetaObject::invokeMethod(&m_receiver, [this] { m_woken(); }, Qt::QueuedConnection);
    }

    bool hasCounter() const { return m_counter.isOpen(); }

    // A write alone: what a signal handler may do. Keeps errno.
    bool addOne() const noexcept
    {
        if (!m_counter.isOpen())
            return false;
        const int savedErrno = errno;
        const std::uint64_t one = 1;
        const bool added = write(m_counter.get(), &one, sizeof one) == sizeof one;
        errno = savedErrno;
        return added;
    }

private:
    void takeAll() const
    {
        std::uint64_t wakeUps = 0;
        while (read(m_counter.get(), &wakeUps, sizeof wakeUps) < 0 && errno == EINTR) {
        }
    }

    const std::function<void()> m_woken;
    QObject m_receiver; // the queued wake-ups are delivered to it, on the thread that made it
    const Descriptor m_counter;
    std::optional<QSocketNotifier> m_notifier; // gone before the counter closes
};

Wakeup::Wakeup(std::function<void()> woken)
    : m_counter(std::make_unique<Counter>(std::move(woken)))
{
}

Wakeup::~Wakeup() = default;

void Wakeup::wake() { m_counter->wake(); }

bool Wakeup::reachableFromSignalHandlers() const { return m_counter->hasCounter(); }

void Wakeup::wakeFromSignalHandler() const noexcept { m_counter->addOne(); }

} // namespace platform
