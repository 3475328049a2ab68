// Raw capture of every run: run metadata and JSON Lines rows in the captures folder, opened and
// closed by the assessment's events on the bus.
#pragma once

#include "capturerecords.h"
#include "eventbus.h"
#include "privacystore.h"
#include "scheduler.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Owns the captures folder and writes the two files of a run, each replaced whole and atomically.
class CaptureWriter {
public:
    explicit CaptureWriter(QString root);

    // The captures folder; retest pairing lists it.
    const QString& root() const { return m_root; }
    QString runPath(const std::string& runId) const;
    QString trialsPath(const std::string& runId) const;

    // A failure is ignored.
    void ensureRoot() const;
    // "run-<runId>.json": the one sorted-key object, no line break after it. False when it cannot
    // be encoded or did not reach the file, which then stays as it was.
    bool writeMeta(const RunMeta& meta) const;

    // The row's line without its line feed; nothing when the row cannot be encoded.
    static std::optional<std::string> line(const TrialRow& row);
    static std::optional<std::string> line(const SubjectSummaryRow& row);
    static std::optional<std::string> line(const RunBoundaryRow& row);

    // False when the row cannot be encoded or did not reach the file.
    template <class Row>
    bool appendRow(const Row& row, const std::string& runId) const
    {
        const auto text = line(row);
        return text && appendLines({*text}, runId);
    }
    // Adds the lines at the end of "trials-<runId>.jsonl" in one atomic replace of the whole file.
    // A regular file that cannot be read, or is larger than any run's, is never replaced: the
    // lines are appended in place. Any other entry of the name is replaced as storedfile does.
    // False when the lines did not reach the file; it is then left as it was.
    bool appendLines(const std::vector<std::string>& lines, const std::string& runId) const;

private:
    QString m_root;
};

class RawCapture : public QObject {
    Q_OBJECT
    // Empty while no run is open.
    Q_PROPERTY(QString currentRunId READ currentRunIdText NOTIFY currentRunIdChanged)
    // A write of the open run did not reach its file: rowsNotStored or countsNotStored.
    Q_PROPERTY(bool notStored READ notStored NOTIFY notStoredChanged)

public:
    static constexpr const char* appVersion = kAppVersion;
    static constexpr const char* cutVersion = kGradingVersion;

    // The captures folder is "captures" in the store's folder; the scorecard is read from the store.
    // Run ids and seeds are drawn from the random source; dates come from now. The assessment's
    // events arrive on the bus once subscribed.
    RawCapture(PrivacyStore& store, Random& random, DomainEventBus& bus, std::function<Date()> now = &Date::now,
               QObject* parent = nullptr);

    // Registers handle() with the bus once; the handler holds the capture weakly.
    void subscribe();
    const std::optional<std::string>& token() const { return m_token; }
    void handle(const DomainEvent& event);

    // Opens a new run, replacing an open one, and drops every stored component. When its
    // "runStart" row does not reach the trials file, the run writes no row after it: a trials file
    // always begins with its run's start.
    void runStart(const std::string& candidateId);
    // What the trial-finish routine hands in through the context's capture sink.
    void setComponents(const CaptureComponents& components, const std::string& subjectId);
    // Appends the subject's trial rows and its summary; nothing at all for no results. Opens a run
    // for the first result's candidate when none is open. A subject whose rows did not reach the
    // trials file is not counted, and the run file is left as it was.
    void captureSubject(const std::vector<TaskResult>& results, const SubjectOutcome& outcome);
    // Closes the open run with the digest of the stored scorecard file; the card is not read.
    void runEnd(const Scorecard& scorecard);
    // Forgets the run and the components; touches no file.
    void reset();

    TrialRow trialRow(const TaskResult& result) const;

    const std::optional<RunMeta>& meta() const { return m_meta; }
    const std::map<std::string, CaptureComponents>& components() const { return m_components; }
    std::optional<std::string> currentRunId() const;
    QString currentRunIdText() const;
    const CaptureWriter& writer() const { return m_writer; }
    // Whether a row of the open run did not reach its trials file since the run opened (its start,
    // a subject's rows, its end). False with no run open.
    bool rowsNotStored() const { return m_rowsNotStored; }
    // Whether the run file is now behind what the run's stored rows hold: its latest write failed.
    // A later write of it that lands brings it back in step. False with no run open.
    bool countsNotStored() const { return m_countsNotStored; }
    bool notStored() const { return m_rowsNotStored || m_countsNotStored; }

signals:
    void currentRunIdChanged();
    void notStoredChanged();

private:
    void setCurrentRunId(std::optional<std::string> runId);
    void setNotStored(bool rows, bool counts);
    // The run file written with meta: false, and countsNotStored, when it did not land.
    bool writeMeta(const RunMeta& meta);

    PrivacyStore& m_store;
    Random& m_random;
    DomainEventBus& m_bus;
    std::function<Date()> m_now;
    CaptureWriter m_writer;
    std::optional<std::string> m_token;
    std::optional<RunMeta> m_meta;
    // Whether the open run's "runStart" row is in its trials file.
    bool m_startWritten = false;
    bool m_rowsNotStored = false;
    bool m_countsNotStored = false;
    std::map<std::string, CaptureComponents> m_components;
    std::optional<std::string> m_currentRunId;
};

// 64 lower-case hexadecimal digits of the SHA-256 of the bytes.
std::string sha256Hex(const QByteArray& bytes);
