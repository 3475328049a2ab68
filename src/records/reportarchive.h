// One HTML report per completed assessment, kept in the application folder's "reports" and listed.
#pragma once

#include "eventbus.h"
#include "reportdocument.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TaskRegistry;

class ReportArchive : public QObject {
    Q_OBJECT
    // Empty until this process has written a report.
    Q_PROPERTY(QString latestPath READ latestPath NOTIFY latestChanged)

public:
    // Runs work on the main thread once the work now running there has returned.
    using Defer = std::function<void(std::function<void()>)>;
    // A queued call on the application object. A process without one has no main loop, and the
    // work never runs.
    static void queuedOnMainThread(std::function<void()> work);

    // Reports go to reportsFolder ("reports" in the application folder), judged by the registry's
    // plugins, with the images the lookup finds (none without one); completions arrive on the bus.
    ReportArchive(QString reportsFolder, const TaskRegistry& registry, ReportDocument::AssetLookup assets,
                  DomainEventBus& bus, Defer defer = &queuedOnMainThread, QObject* parent = nullptr);

    const QString& reportsFolder() const { return m_folder; }

    // Registers handle() with the bus once; the handler holds the archive weakly.
    void subscribe();
    const std::optional<std::string>& token() const { return m_token; }
    // On a completed assessment, defers the write of its report; a write whose archive is gone by
    // then does nothing.
    void handle(const DomainEvent& event);

    // Whether the bus has announced a completed assessment in this process.
    bool hasCompletion() const { return m_completion > 0; }
    // The report written for the assessment completed last: nothing while its write is still to
    // come, when it could not be written, or when no assessment was completed.
    const std::optional<QString>& completedReport() const { return m_completedReport; }
    // Whether the write of that report has failed (a full disk, a file under the folder's name).
    bool completedReportFailed() const { return m_completedReportFailed; }

    // Renders and stores the card's report, replacing a file of the same name; its path, or nothing
    // when no file was written.
    std::optional<QString> write(const Scorecard& card);
    // Writes the card's report only when the folder holds nothing of its name, nor a report the
    // archive named in another time zone of the device, for an assessment whose report the end of
    // the process cut off; the latest report stays as it was. The path of the new file, or nothing.
    std::optional<QString> writeIfMissing(const Scorecard& card);
    // The archived reports (regular files, or links to them, with the extension exactly "html"),
    // by file name, descending; empty when the folder cannot be listed.
    std::vector<QString> history() const;

    // "测评报告-<candidate id>-<yyyyMMdd-HHmmss>.html" in the device's local time.
    static QString fileName(const Scorecard& card);

    const std::optional<QString>& latest() const { return m_latest; }
    QString latestPath() const { return m_latest.value_or(QString()); }

signals:
    void latestChanged();
    // An assessment was completed, or its report written.
    void completionChanged();

private:
    // The report's path in the folder, or nothing when its name would leave the folder.
    std::optional<QString> pathFor(const Scorecard& card) const;
    bool store(const Scorecard& card, const QString& path) const;
    // write() for the card of the numbered completion.
    void archiveCompletion(const Scorecard& card, int completion);
    // Whether a report of the card's candidate is named by a local time the card's generatedAt
    // has in some time zone: a whole quarter of an hour from it in UTC, from 12 hours behind to 14
    // ahead.
    bool hasReportFromAnyZone(const Scorecard& card) const;

    QString m_folder;
    const TaskRegistry& m_registry;
    ReportDocument::AssetLookup m_assets;
    DomainEventBus& m_bus;
    Defer m_defer;
    std::optional<std::string> m_token;
    std::optional<QString> m_latest;
    // Completions announced so far; the latest one's report once written.
    int m_completion = 0;
    std::optional<QString> m_completedReport;
    bool m_completedReportFailed = false;
};
