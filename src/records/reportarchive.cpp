/*
 * Turns the scorecard of a completed assessment into one HTML file and finds the reports already
 * in the folder. A completion event is numbered and its work deferred; the deferred call renders,
 * stores and then publishes the outcome, provided no later completion has come in between. A
 * second path stores a report only when none is there for the card, and leaves the latest report
 * and the completion state untouched. Both paths share the naming and storing steps, and the
 * folder listing also serves the search for a report named in another time zone.
 */
#include "reportarchive.h"

#include "regularfile.h"
#include "storedfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

void ReportArchive::queuedOnMainThread(std::function<void()> work)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

ReportArchive::ReportArchive(QString reportsFolder, const TaskRegistry& registry, ReportDocument::AssetLookup assets,
                             DomainEventBus& bus, Defer defer, QObject* parent)
    : QObject(parent),
      m_folder(std::move(reportsFolder)),
      m_registry(registry),
      m_assets(std::move(assets)),
      m_bus(bus),
      m_defer(std::move(defer))
{
}

void ReportArchive::subscribe()
{
    // A second registration would run handle() twice per event, numbering one completion twice and
    // writing its report twice.
    if (m_token)
        return;
    m_token = m_bus.subscribe([self = QPointer<ReportArchive>(this)](const DomainEvent& event) {
        if (self)
            self->handle(event);
    });
}

void ReportArchive::handle(const DomainEvent& event)
{
    const auto* completed = std::get_if<event::AssessmentCompleted>(&event);
    if (!completed || !m_defer)
        return;
    // The number travels with the deferred work, so archiveCompletion() can tell whether its
    // completion is still the last.
    const int completion = ++m_completion;
    // Cleared before the signal, so a listener never takes the previous assessment's report for
    // this one's.
    m_completedReport.reset();
    m_completedReportFailed = false;
    emit completionChanged();
    // Later, on the main thread: the session's finishing, which publishes this, returns first.
    m_defer([self = QPointer<ReportArchive>(this), card = completed->scorecard, completion] {
        if (self)
            self->archiveCompletion(card, completion);
    });
}

void ReportArchive::archiveCompletion(const Scorecard& card, int completion)
{
    // With completions 1 and 2 both queued, the first run still writes its file and moves
    // m_latest, but finds m_completion at 2 and leaves the completed report unset for the second
    // run.
    const auto path = write(card);
    // After a later completion this is only the latest file: that one's report is still to come.
    if (completion != m_completion)
        return;
    m_completedReport = path;
    m_completedReportFailed = !path;
    emit completionChanged();
}

QString ReportArchive::fileName(const Scorecard& card)
{
    return QString::fromStdString("测评报告-" + card.candidate.id + "-" +
                                  card.generatedAt.localText("yyyyMMdd-HHmmss") + ".html");
}

std::optional<QString> ReportArchive::pathFor(const Scorecard& card) const
{
    // An empty folder would otherwise give "/" plus the name, a path in the file system's root.
    if (m_folder.isEmpty())
        return std::nullopt;
    // A candidate id is the system's own "C-…", but one holding a "/" must not move the file.
    const QString name = fileName(card);
    if (!storedfile::isPlainName(name))
        return std::nullopt;
    return m_folder + QLatin1Char('/') + name;
}

bool ReportArchive::store(const Scorecard& card, const QString& path) const
{
    storedfile::ensureFolder(m_folder);
    const std::string text = ReportDocument::html(card, m_registry, m_assets);
    return storedfile::replace(path, QByteArray::fromStdString(text));
}

std::optional<QString> ReportArchive::write(const Scorecard& card)
{
    const auto path = pathFor(card);
    if (!path || !store(card, *path))
        return std::nullopt;
    // Set only once the file is stored; a failed write keeps the earlier latest path and emits
    // nothing.
    m_latest = path;
    emit latestChanged();
    return path;
}

namespace {

// Seconds from 1970 to the wall-clock time "yyyyMMdd-HHmmss" as if it were in UTC; nothing for
// another text or a time before 1970.
std::optional<std::int64_t> wallClockSeconds(QStringView text)
{
    // The length test comes first, as it makes the fixed positions read below valid.
    if (text.size() != 15 || text[8] != QLatin1Char('-'))
        return std::nullopt;
    auto number = [&](qsizetype from, qsizetype count) -> std::int64_t {
        std::int64_t value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            // -1 lies below every lower bound tested below, so a single non-digit rejects the
            // whole text.
            if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9'))
                return -1;
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    std::int64_t year = number(0, 4);
    const std::int64_t month = number(4, 2);
    const std::int64_t day = number(6, 2);
    const std::int64_t hour = number(9, 2);
    const std::int64_t minute = number(11, 2);
    const std::int64_t second = number(13, 2);
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return std::nullopt;
    // Days from 1970-01-01 of the proleptic Gregorian date, counted in 400-year eras from March.
    year -= month <= 2 ? 1 : 0;
    // "19700101-080000": January counts as month 10 of 1969, so era 4, yearOfEra 369, dayOfYear
    // 306 and dayOfEra 135080; 4 * 146097 + 135080 - 719468 is day 0, and the result is 28800.
    const std::int64_t era = year / 400;
    const std::int64_t yearOfEra = year - era * 400;
    // Starting the year in March puts the leap day last, so month lengths follow one formula in
    // every year.
    const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    const std::int64_t days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

} // namespace

bool ReportArchive::hasReportFromAnyZone(const Scorecard& card) const
{
    if (!card.generatedAt.isClockReading())
        return false;
    const auto generated = static_cast<std::int64_t>(std::floor(card.generatedAt.unixSeconds()));
    const QString prefix = QString::fromStdString("测评报告-" + card.candidate.id + "-");
    const QString suffix = QStringLiteral(".html");
    constexpr std::int64_t kQuarterHour = 15 * 60;
    constexpr std::int64_t kFurthestBehind = -12 * 3600;
    constexpr std::int64_t kFurthestAhead = 14 * 3600;
    for (const QString& path : history()) {
        const QString name = QFileInfo(path).fileName();
        if (!name.startsWith(prefix) || !name.endsWith(suffix))
            continue;
        // The prefix ends in "-", which the suffix lacks, so the two cannot overlap and both cuts
        // stay in range. For candidate "A", a file of "A-B" leaves "B-" before the time and fails
        // the length test.
        const auto local = wallClockSeconds(QStringView(name).sliced(prefix.size()).chopped(suffix.size()));
        if (!local)
            continue;
        const std::int64_t offset = *local - generated;
        // A card generated at 0 and a file named 19700101-080000 differ by 28800, which is 32
        // quarter hours and within 14 hours: a match. A difference of 420 seconds is another
        // report.
        if (offset % kQuarterHour == 0 && offset >= kFurthestBehind && offset <= kFurthestAhead)
            return true;
    }
    return false;
}

// The tests run left to right, so the folder is listed only when the exact name is free, and
// store() runs last. exists() follows links and is false for a dangling one, hence the separate
// link test.
std::optional<QString> ReportArchive::writeIfMissing(const Scorecard& card)
{
    const auto path = pathFor(card);
    // Whatever holds the name, a link or a pipe included, is left as it is.
    if (!path || QFileInfo(*path).exists() || QFileInfo(*path).isSymLink() || hasReportFromAnyZone(card) ||
        !store(card, *path))
        return std::nullopt;
    return path;
}

std::vector<QString> ReportArchive::history() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a missing folder ends the loop before it starts instead of throwing; an
    // error midway keeps the names gathered so far.
    fs::directory_iterator entries(fs::path(m_folder.toStdString()), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const auto dot = name.rfind('.');
        // A name that is only ".html" has its dot at 0 and is left out, as is "a.HTML", since the
        // comparison is case-sensitive.
        if (dot != std::string::npos && dot != 0 && name.compare(dot + 1, std::string::npos, "html") == 0 &&
            regularfile::isRegular(entries->path()))
            names.push_back(name);
    }
    // Byte order of UTF-8 is code-point order.
    std::sort(names.begin(), names.end(), std::greater<>());
    std::vector<QString> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back(m_folder + QLatin1Char('/') + QString::fromStdString(name));
    return paths;
}
