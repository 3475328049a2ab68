// The application folder that holds every working file: consent, scorecard, captures, reports;
// written atomically, counted and erased on request.
#pragma once

#include "records.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class DomainEventBus;

class PrivacyStore {
public:
    // "Pinewick" in the platform's generic data folder; empty when the platform lists none, and
    // then every operation of a store on it does nothing.
    static QString defaultFolder();

    // Creates the folder at once.
    explicit PrivacyStore(QString folder);
    PrivacyStore(const PrivacyStore&) = delete;
    PrivacyStore& operator=(const PrivacyStore&) = delete;

    const QString& baseFolder() const { return m_folder; }
    QString pathOf(const QString& name) const;

    // A failure is ignored; an existing folder is left unchanged.
    void ensureFolder() const;
    // Replaces the named file in the folder atomically; a failure is ignored.
    void write(const QByteArray& bytes, const QString& name) const;

    // "consent.json", in declaration key order. Not written when a real is not finite.
    void saveConsent(const ConsentRecord& consent) const;
    // "scorecard.json". Absent: nothing happens. A row's raw value or variance that is not finite
    // is written as absent; any other real that is not finite leaves the card unwritable. A card
    // that is not stored, a full disk included, leaves the earlier file as it was.
    void saveScorecard(const std::optional<Scorecard>& scorecard);

    // The bytes of "scorecard.json" as the run's digest needs them. Nothing when the latest
    // saveScorecard could not store its card: the file there is an earlier assessment's, kept, but
    // not this one's. Nothing either when the file cannot be read, is not a regular file or is
    // larger than any scorecard.
    std::optional<QByteArray> storedScorecard() const;

    // Removes the folder with everything in it, ignoring a failure, and creates it again, empty.
    void eraseAll();
    // Entries directly inside the folder, files and folders alike, hidden ones too; 0 when the
    // folder cannot be listed. Pipes, sockets, devices and dangling links are not counted.
    int fileCount() const;

    // Removes what writes cut off by the end of the process left aside of their targets: beside
    // "consent.json" and "scorecard.json", the run and trials files in "captures" and the reports
    // in "reports", these two only where they are folders of their own, not links to folders
    // elsewhere. Nothing else in the folder is touched. For a process that has the folder to
    // itself (InstanceLock): whatever is aside then was left by a process that has ended.
    void removeInterruptedWrites() const;

private:
    QString m_folder;
    // Set when the latest saveScorecard left no file of its own.
    bool m_scorecardStale = false;
};

// The first subscriber the root view installs; its handler does nothing.
class ErasureSideEffect {
public:
    explicit ErasureSideEffect(DomainEventBus& bus);

    // Registers once with the bus; later calls do nothing.
    void install();
    const std::optional<std::string>& token() const { return m_token; }

private:
    DomainEventBus& m_bus;
    std::optional<std::string> m_token;
};
