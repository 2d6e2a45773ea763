#pragma once
#include <boost/uuid/uuid.hpp>

class CXPArchive;

// The 16-byte identifier of snapshots, remote control files and their pages:
// drawn from a random UUID generator, compared bytewise, never interpreted.
boost::uuids::uuid NewRandomId();

// Version 1 and the 16 bytes; another version or a truncated record leaves the
// identifier as it was. True when the record was written or read whole.
bool SerializeUuid(boost::uuids::uuid& id, CXPArchive& ar);
