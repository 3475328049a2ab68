// The retest status card's singleton for every view of this program: over a pairing of a capture
// folder that does not exist, so the retest page's card shows the no-data state. Registered once,
// before the first test loads a view, as the app entry does over its own pairing.
#include "retestsingleton.h"

#include "cards/reteststatusmodel.h"
#include "eventbus.h"
#include "retestpairing.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace retestsingleton {

RetestPairing* theStatusPairing = nullptr;

class RetestStatusSingleton : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_pairing = std::make_unique<RetestPairing>(m_app.filePath(QStringLiteral("captures")), m_bus);
        theStatusPairing = m_pairing.get();
        RetestStatusModel::registerSingleton(*m_pairing);
    }

private:
    QTemporaryDir m_app;
    DomainEventBus m_bus;
    std::unique_ptr<RetestPairing> m_pairing;
};

// The environment lives until the program ends, as the singleton's pairing must.
[[maybe_unused]] ::testing::Environment* const kRetestStatus =
    ::testing::AddGlobalTestEnvironment(new RetestStatusSingleton);

} // namespace retestsingleton

RetestPairing& retestStatusPairing()
{
    return *retestsingleton::theStatusPairing;
}
