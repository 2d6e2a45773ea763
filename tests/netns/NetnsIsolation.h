#pragma once
// The test executable's own network: before anything else runs, the process
// leaves the machine's network for a namespace of its own, with a mount
// namespace of its own that shows this network's sysfs and keeps a private
// folder of named namespaces (/run/netns). Nothing a test sends from then on
// can reach the machine's real interfaces, and nothing it names or mounts is
// seen outside the process.
#include <string>

namespace netns {

// Moves the process into its own network and mount namespaces and brings up
// its loopback. Call first thing in main: the mount namespace can only be
// left while the process has a single thread. Answers what EnterReason()
// answers afterwards.
std::string EnterOwnNetwork();

// Empty once the process runs in its own network, else why not (not root,
// no iproute2, the kernel refused): the reason a lab test is skipped.
const std::string& EnterReason();

// The absolute path of iproute2's ip, or empty when it is not installed.
const std::string& IpToolPath();

} // namespace netns
