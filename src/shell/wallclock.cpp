/*
 * Gives the system's time, or that of a replacement function held in one static which now() and
 * set() share.
 */
#include "shell/wallclock.h"

namespace wallclock {

namespace {
std::function<QDateTime()> &setClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}
} // namespace

QDateTime now()
{
    const auto &clock = setClock();
    return clock ? clock() : QDateTime::currentDateTime();
}

void set(std::function<QDateTime()> clock)
{
    setClock() = std::move(clock);
}

} // namespace wallclock
