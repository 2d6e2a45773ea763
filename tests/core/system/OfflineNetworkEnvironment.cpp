// Every test of this executable runs in the machine's own network namespace:
// going online here must never open a socket on its interfaces.
#include <optional>

#include <gtest/gtest.h>

#include "tests/support/OfflineNetwork.h"

namespace {

class COfflineNetworkEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { m_offline.emplace(); }
    void TearDown() override { m_offline.reset(); }

private:
    std::optional<COfflineNetwork> m_offline;
};

[[maybe_unused]] ::testing::Environment* const g_offline =
    ::testing::AddGlobalTestEnvironment(new COfflineNetworkEnvironment);

} // namespace
