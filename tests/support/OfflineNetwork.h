#pragma once
// An environment whose network keeps away from every network: it sees no
// interface to bind a broadcast socket to and no USB bridge attached. Tests
// and benches that go online in the machine's own network namespace, with the
// real transport, build their cores with it, so that nothing is opened or
// broadcast there.
#include "core/system/CoreEnvironment.h"

CCoreEnvironment OfflineNetworkEnvironment(const CTransportTimings& timings = {});

// The transport's pace a tenth of the devices' own, so that a wait for a
// keep-alive, a connect retry or a discovery repeat takes a fraction of a
// second. The counts of resends and of wait ticks stay as they are, and so
// does the USB tick, short already and what tells the bridge's transfer
// cycles apart.
CTransportTimings ShortTransportTimings();
