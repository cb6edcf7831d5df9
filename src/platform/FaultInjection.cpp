#include "platform/FaultInjection.h"

namespace platform {

namespace {
FaultInjector g_injector;
}

void setFaultInjector(FaultInjector injector) { g_injector = std::move(injector); }

int injectedFault(FileStep step, const QString &fullName)
{
    return g_injector ? g_injector(step, fullName) : 0;
}

} // namespace platform
