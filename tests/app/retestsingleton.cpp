// The retest status card's singleton for every view of this program: over a pairing of an empty
// capture folder, so the retest page's card shows the no-data state. Registered once, before the
// first test loads a view, as the app entry does over its own pairing.
#include "eventbus.h"
#include "retestpairing.h"
#include "reteststatusmodel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class RetestStatusSingleton : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_pairing = std::make_unique<RetestPairing>(m_captures.path(), m_bus);
        RetestStatusModel::registerSingleton(*m_pairing);
    }

private:
    QTemporaryDir m_captures;
    DomainEventBus m_bus;
    std::unique_ptr<RetestPairing> m_pairing;
};

// The environment lives until the program ends, as the singleton's pairing must.
[[maybe_unused]] ::testing::Environment* const kRetestStatus =
    ::testing::AddGlobalTestEnvironment(new RetestStatusSingleton);

} // namespace
