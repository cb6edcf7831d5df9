// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FaultInjection.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// Asked from every thread that works on the student folders at once. Each asker holds
// its own reference to the injector it found, so putting another in force meanwhile
// never destroys one that is still being called.
std::mutex g_injectorMutex;
std::shared_ptr<const FaultInjector> g_injector;
std::atomic_bool g_inForce = false;

std::shared_ptr<const FaultInjector> injectorInForce()
{
    const std::lock_guard lock(g_injectorMutex);
    return g_injector;
}

} // namespace

void setFaultInjector(FaultInjector injector)
{
    auto inForce = injector ? std::make_shared<const FaultInjector>(std::move(injector)) : nullptr;
    const std::lock_guard lock(g_injectorMutex);
    g_inForce = inForce != nullptr;
    g_injector.swap(inForce);
}

bool faultsInjected() { return g_inForce; }

int injectedFault(FileStep step, const QString &fullName)
{
    const std::shared_ptr<const FaultInjector> injector = injectorInForce();
    return injector ? (*injector)(step, fullName) : 0;
}

} // namespace platform
