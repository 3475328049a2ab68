/*
 * Records an assessment run in two files: a run file rewritten whole at each change, and a trials
 * file that gains lines. Bus events open, close and forget the run, while each subject's results
 * come by a direct call, with its components handed over beforehand. The open run's metadata is
 * the shared state: rows are built from it, and its counts move only after the trials file has
 * taken the rows. Failures do not stop the assessment; they surface as two flags, one for rows and
 * one for the run file.
 */
#include "rawcapture.h"

#include "regularfile.h"
#include "storedfile.h"

#include <QCryptographicHash>
#include <QPointer>

#include <type_traits>

namespace {

// Turns the JSON library's exception into an empty result, so a record without a JSON form is left
// out instead of throwing through the caller.
template <class Record>
std::optional<std::string> compactText(const Record& record)
{
    try {
        return captureText(record);
    } catch (const nlohmann::json::exception&) {
        // A text that is not UTF-8 has no JSON form either.
        return std::nullopt;
    }
}

QByteArray bytesOf(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::string sha256Hex(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

CaptureWriter::CaptureWriter(QString root) : m_root(std::move(root)) {}

// The run id goes into the file name as it is. The fixed beginnings and ends here and in
// trialsPath are the ones PrivacyStore::removeInterruptedWrites looks for, so they must change
// together.
QString CaptureWriter::runPath(const std::string& runId) const
{
    return m_root + QStringLiteral("/run-") + QString::fromStdString(runId) + QStringLiteral(".json");
}

QString CaptureWriter::trialsPath(const std::string& runId) const
{
    return m_root + QStringLiteral("/trials-") + QString::fromStdString(runId) + QStringLiteral(".jsonl");
}

void CaptureWriter::ensureRoot() const
{
    storedfile::ensureFolder(m_root);
}

// False when there is no root folder, when the record has no JSON form or when the file could not
// be replaced.
bool CaptureWriter::writeMeta(const RunMeta& meta) const
{
    if (m_root.isEmpty())
        return false;
    ensureRoot();
    const auto text = compactText(meta);
    return text && storedfile::replace(runPath(meta.runId), bytesOf(*text));
}

std::optional<std::string> CaptureWriter::line(const TrialRow& row) { return compactText(row); }
std::optional<std::string> CaptureWriter::line(const SubjectSummaryRow& row) { return compactText(row); }
std::optional<std::string> CaptureWriter::line(const RunBoundaryRow& row) { return compactText(row); }

// Takes lines without their newline and adds one to each. No lines count as success, but only
// where there is a root folder.
bool CaptureWriter::appendLines(const std::vector<std::string>& lines, const std::string& runId) const
{
    if (m_root.isEmpty())
        return false;
    if (lines.empty())
        return true;
    ensureRoot();
    QByteArray added;
    for (const std::string& text : lines) {
        added += bytesOf(text);
        added += '\n';
    }
    const QString path = trialsPath(runId);
    // Old and new rows go into place in one replace. The read is bounded, and a file it gives
    // nothing for falls through to the cases below.
    if (auto old = regularfile::read(path, regularfile::kMaxTrialsFileBytes))
        return storedfile::replace(path, *old + added);
    // Replacing a file we could not read would lose every row already in it.
    if (regularfile::isRegular(path))
        return storedfile::append(path, added);
    // No file yet, or an entry that holds no rows, such as a pipe: the lines alone take its place.
    // Opening a pipe to append would wait for a reader.
    return storedfile::replace(path, added);
}

RawCapture::RawCapture(PrivacyStore& store, Random& random, DomainEventBus& bus, std::function<Date()> now,
                       QObject* parent)
    : QObject(parent),
      m_store(store),
      m_random(random),
      m_bus(bus),
      m_now(std::move(now)),
      m_writer(store.pathOf(QStringLiteral("captures")))
{
}

// A second subscription would handle each event twice and open two runs for one start, hence the
// token. The QPointer turns null when this object is destroyed, so a handler the bus still holds
// then does nothing.
void RawCapture::subscribe()
{
    if (m_token)
        return;
    m_token = m_bus.subscribe([self = QPointer<RawCapture>(this)](const DomainEvent& e) {
        if (self)
            self->handle(e);
    });
}

// The branch is chosen at compile time from the event's type; an event without a branch here is
// ignored.
void RawCapture::handle(const DomainEvent& event)
{
    std::visit(
        [this](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, event::AssessmentStarted>)
                runStart(e.candidate.id);
            else if constexpr (std::is_same_v<E, event::AssessmentCompleted>)
                runEnd(e.scorecard);
            else if constexpr (std::is_same_v<E, event::DataErasureRequested>)
                reset();
            // Subjects arrive through captureSubject, not through their event.
        },
        event);
}

// Takes the place of whatever run was open. The random four digits at the end of the id keep apart
// runs started within the same second.
void RawCapture::runStart(const std::string& candidateId)
{
    const Date startedAt = m_now();
    RunMeta meta;
    meta.runId = "R-" + startedAt.localText("yyMMdd-HHmmss") + "-" + std::to_string(m_random.uniformInt(1000, 9999));
    meta.candidateId = candidateId;
    meta.sequenceSeed = m_random.uniformInt(1, 2147483647);
    meta.appVersion = appVersion;
    meta.cutVersion = cutVersion;
    meta.startedAt = startedAt;
    // Set before the id is announced, so that a slot that asks for a trial row already gets the
    // new run.
    m_meta = meta;
    m_components.clear();
    setCurrentRunId(meta.runId);
    // Cleared before the first writes, so that the flags speak for this run alone.
    setNotStored(false, false);

    writeMeta(meta);
    // Decides for the whole run: without its start row, neither subject rows nor an end row are
    // tried later.
    m_startWritten = m_writer.appendRow(RunBoundaryRow::start(meta, m_now()), meta.runId);
    if (!m_startWritten)
        setNotStored(true, m_countsNotStored);
}

// Kept until captureSubject uses them; a second call for the same subject replaces the first.
void RawCapture::setComponents(const CaptureComponents& components, const std::string& subjectId)
{
    m_components[subjectId] = components;
}

void RawCapture::captureSubject(const std::vector<TaskResult>& results, const SubjectOutcome& outcome)
{
    // Below, the first result names the candidate when a run must be opened, so there has to be
    // one.
    if (results.empty())
        return;
    // Taken before a run opens here: opening one drops every stored component.
    CaptureComponents components;
    if (auto it = m_components.find(outcome.subjectId); it != m_components.end())
        components = it->second;
    if (!m_meta)
        runStart(results.front().candidateId);
    RunMeta& meta = *m_meta;

    std::vector<std::string> lines;
    int trialRows = 0;
    // A subject with a source subject gets its summary line only and adds nothing to trialCount.
    // Otherwise three results make three trial lines and a summary.
    if (!components.sourceSubjectId) {
        lines.reserve(results.size() + 1);
        for (const TaskResult& result : results) {
            ++trialRows;
            if (auto text = CaptureWriter::line(TrialRow::from(result, meta)))
                lines.push_back(std::move(*text));
        }
    }
    if (auto text = CaptureWriter::line(SubjectSummaryRow::from(meta, outcome, results, components, m_now())))
        lines.push_back(std::move(*text));
    // Used once, whether or not the write below succeeds.
    m_components.erase(outcome.subjectId);
    // One replace for the whole subject keeps a run's cost linear in its rows. Rows that did not
    // reach the trials file are not counted: the run file stays as it was, behind no row.
    if (!m_startWritten || !m_writer.appendLines(lines, meta.runId)) {
        setNotStored(true, m_countsNotStored);
        return;
    }
    meta.subjectCount += 1;
    meta.trialCount += trialRows;
    // Behind its rows when this fails, until a later write of it lands or the start-up repair
    // brings it back in step.
    writeMeta(meta);
}

// The digest is taken from the stored file's bytes and not from the event's card, so it matches
// what is on disk. The card must be saved before this runs, or the digest would be that of an
// earlier file.
void RawCapture::runEnd(const Scorecard&)
{
    if (!m_meta)
        return;
    std::optional<std::string> digest;
    if (auto bytes = m_store.storedScorecard())
        digest = sha256Hex(*bytes);
    RunMeta& meta = *m_meta;
    const bool endWritten = m_startWritten && m_writer.appendRow(RunBoundaryRow::end(meta, m_now(), digest), meta.runId);
    meta.endedAt = m_now();
    meta.scorecardSHA256 = digest;
    writeMeta(meta);
    // Comes after writeMeta, so the counts flag passed on is the one that write has just set.
    if (!endWritten)
        setNotStored(true, m_countsNotStored);
}

// The run file is replaced whole, so one later success makes up for an earlier failure and clears
// the counts flag. The rows flag is passed through: lost rows stay reported until the next start
// or an erasure.
bool RawCapture::writeMeta(const RunMeta& meta)
{
    const bool written = m_writer.writeMeta(meta);
    setNotStored(m_rowsNotStored, !written);
    return written;
}

// Touches memory only. With the run forgotten, the next subject opens a new one under a new id
// instead of adding to the erased one.
void RawCapture::reset()
{
    m_meta.reset();
    m_startWritten = false;
    m_components.clear();
    setCurrentRunId(std::nullopt);
    setNotStored(false, false);
}

// Without an open run the row carries the fields of a default RunMeta.
TrialRow RawCapture::trialRow(const TaskResult& result) const
{
    return TrialRow::from(result, m_meta ? *m_meta : RunMeta{});
}

std::optional<std::string> RawCapture::currentRunId() const
{
    return m_currentRunId;
}

QString RawCapture::currentRunIdText() const
{
    return m_currentRunId ? QString::fromStdString(*m_currentRunId) : QString();
}

// Takes both flags at once so that a change of both sends one signal. They are stored before it
// goes out, so slots read the new values.
void RawCapture::setNotStored(bool rows, bool counts)
{
    if (m_rowsNotStored == rows && m_countsNotStored == counts)
        return;
    m_rowsNotStored = rows;
    m_countsNotStored = counts;
    emit notStoredChanged();
}

void RawCapture::setCurrentRunId(std::optional<std::string> runId)
{
    if (m_currentRunId == runId)
        return;
    m_currentRunId = std::move(runId);
    emit currentRunIdChanged();
}
