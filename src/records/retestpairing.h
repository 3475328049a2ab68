// Whether the runs captured on this device hold test–retest pairs: a scan of the capture folder.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DomainEventBus;

class RetestPairing : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString state READ stateText NOTIFY snapshotChanged)
    Q_PROPERTY(int runMetaCount READ runMetaCount NOTIFY snapshotChanged)
    Q_PROPERTY(int summaryRowCount READ summaryRowCount NOTIFY snapshotChanged)
    Q_PROPERTY(QStringList statusLines READ statusLineTexts NOTIFY snapshotChanged)

public:
    enum class State { noData, noValidPair, insufficientSample, ok };

    struct Snapshot {
        State state = State::noData;
        bool captureDirExists = false;
        int runMetaCount = 0;        // run files found by name, read or not
        int summaryRowCount = 0;     // "subjectSummary" rows read from all trials files
        int candidateCount = 0;      // paired candidates
        int pairedSubjectCount = 0;  // distinct subject ids of usable rows, paired or not
        int derivedExcluded = 0;     // summary rows of derived subjects
        int versionMismatch = 0;     // candidates whose runs carry two or more version pairs

        friend bool operator==(const Snapshot&, const Snapshot&) = default;
    };

    // "NO_DATA", "NO_VALID_PAIR", "INSUFFICIENT_SAMPLE", "OK".
    static std::string_view stateRaw(State);
    static std::optional<State> stateFromRaw(std::string_view raw);

    // The texts the status card shows for a snapshot.
    static std::vector<std::string> statusLines(const Snapshot&);

    // Scans captureFolder, the capture writer's folder of run and trials files; the assessment's
    // events arrive on the bus once subscribed.
    RetestPairing(QString captureFolder, DomainEventBus& bus, QObject* parent = nullptr);

    const QString& captureFolder() const { return m_captureFolder; }
    const Snapshot& snapshot() const { return m_snapshot; }

    // Rescans the folder, reading every capture file in full, and publishes a new snapshot
    // (also when nothing changed). Never fails: unreadable files are skipped.
    void refresh();

    // Refreshes once, then refreshes after every completed assessment and erasure request; the
    // handler holds the pairing weakly. Once only: a second call does nothing.
    void subscribe();
    bool subscribed() const { return !m_token.empty(); }

    // The scan itself, with no instance: what refresh publishes.
    static Snapshot scan(const QString& captureFolder);

    QString stateText() const { return QString::fromUtf8(stateRaw(m_snapshot.state).data()); }
    int runMetaCount() const { return m_snapshot.runMetaCount; }
    int summaryRowCount() const { return m_snapshot.summaryRowCount; }
    QStringList statusLineTexts() const;

signals:
    void snapshotChanged();

private:
    QString m_captureFolder;
    DomainEventBus& m_bus;
    Snapshot m_snapshot;
    std::string m_token;
};
