#pragma once
#include <functional>

#include <boost/date_time/posix_time/posix_time_types.hpp>

// The local wall-clock time, whole seconds. Classes that stamp times take a
// clock of this type so tests can set the time.
using LocalClock = std::function<boost::posix_time::ptime()>;

inline boost::posix_time::ptime LocalNow()
{
    return boost::posix_time::second_clock::local_time();
}
