#include "privacystore.h"

#include "eventbus.h"
#include "recordjson.h"
#include "regularfile.h"
#include "storedfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace {

const QString kConsentFile = QStringLiteral("consent.json");
const QString kScorecardFile = QStringLiteral("scorecard.json");

// A name the system gives a file of its own: a fixed beginning, something, a fixed end.
bool namedLike(const QString& name, QStringView prefix, QStringView suffix)
{
    return name.size() > prefix.size() + suffix.size() && name.startsWith(prefix) && name.endsWith(suffix);
}

// One stray value must not cost the whole file: an optional real that is not finite reads as absent.
Scorecard withoutNonFiniteOptionals(Scorecard card)
{
    for (RawScoreRow& row : card.rows) {
        if (row.raw && !std::isfinite(*row.raw))
            row.raw.reset();
        if (row.variance && !std::isfinite(*row.variance))
            row.variance.reset();
    }
    return card;
}

// Compact text in declaration order; nothing when the record holds a non-finite real or a text
// that is not UTF-8.
std::optional<QByteArray> compactBytes(const std::optional<Json>& json)
{
    if (!json)
        return std::nullopt;
    try {
        const std::string text = json->dump();
        return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

} // namespace

QString PrivacyStore::defaultFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + QStringLiteral("/Pinewick");
}

PrivacyStore::PrivacyStore(QString folder) : m_folder(std::move(folder))
{
    ensureFolder();
}

QString PrivacyStore::pathOf(const QString& name) const
{
    if (m_folder.isEmpty())
        return {};
    return m_folder + QLatin1Char('/') + name;
}

void PrivacyStore::ensureFolder() const
{
    storedfile::ensureFolder(m_folder);
}

void PrivacyStore::write(const QByteArray& bytes, const QString& name) const
{
    if (m_folder.isEmpty())
        return;
    ensureFolder();
    storedfile::replace(pathOf(name), bytes);
}

void PrivacyStore::saveConsent(const ConsentRecord& consent) const
{
    if (auto bytes = compactBytes(toJson(consent)))
        write(*bytes, kConsentFile);
}

void PrivacyStore::saveScorecard(const std::optional<Scorecard>& scorecard)
{
    if (!scorecard)
        return;
    const auto bytes = compactBytes(toJson(withoutNonFiniteOptionals(*scorecard)));
    m_scorecardStale = !bytes || m_folder.isEmpty();
    if (m_scorecardStale)
        return;
    ensureFolder();
    m_scorecardStale = !storedfile::replace(pathOf(kScorecardFile), *bytes);
}

std::optional<QByteArray> PrivacyStore::storedScorecard() const
{
    if (m_folder.isEmpty() || m_scorecardStale)
        return std::nullopt;
    return regularfile::read(pathOf(kScorecardFile), regularfile::kMaxScorecardBytes);
}

void PrivacyStore::eraseAll()
{
    if (m_folder.isEmpty())
        return;
    QDir(m_folder).removeRecursively();
    m_scorecardStale = false;
    ensureFolder();
}

int PrivacyStore::fileCount() const
{
    if (m_folder.isEmpty())
        return 0;
    QDir dir(m_folder);
    if (!dir.exists())
        return 0;
    // Files and folders, each as the entry itself or a link to one; a pipe, a socket, a device or
    // a dangling link is none of them.
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [](const QFileInfo& entry) { return entry.isFile() || entry.isDir(); }));
}

void PrivacyStore::removeInterruptedWrites() const
{
    if (m_folder.isEmpty())
        return;
    // The caller holds the folder's lock: no other process of the app writes here.
    using storedfile::Writers;
    storedfile::removeLeftAside(
        m_folder, {}, [](const QString& target) { return target == kConsentFile || target == kScorecardFile; },
        Writers::thisProcess);
    storedfile::removeLeftAside(
        m_folder, QStringLiteral("captures"),
        [](const QString& target) {
            return namedLike(target, u"run-", u".json") || namedLike(target, u"trials-", u".jsonl");
        },
        Writers::thisProcess);
    storedfile::removeLeftAside(
        m_folder, QStringLiteral("reports"),
        [](const QString& target) { return namedLike(target, u"测评报告-", u".html"); }, Writers::thisProcess);
}

ErasureSideEffect::ErasureSideEffect(DomainEventBus& bus) : m_bus(bus) {}

void ErasureSideEffect::install()
{
    if (m_token)
        return;
    m_token = m_bus.subscribe([](const DomainEvent&) {});
}
