#include "reportarchive.h"

#include "regularfile.h"
#include "storedfile.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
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
    // Later, on the main thread: the session's finishing, which publishes this, returns first.
    m_defer([self = QPointer<ReportArchive>(this), card = completed->scorecard] {
        if (self)
            self->write(card);
    });
}

QString ReportArchive::fileName(const Scorecard& card)
{
    return QString::fromStdString("测评报告-" + card.candidate.id + "-" +
                                  card.generatedAt.localText("yyyyMMdd-HHmmss") + ".html");
}

std::optional<QString> ReportArchive::write(const Scorecard& card)
{
    if (m_folder.isEmpty())
        return std::nullopt;
    storedfile::ensureFolder(m_folder);
    // A candidate id is the system's own "C-…", but one holding a "/" must not move the file.
    const QString name = fileName(card);
    if (!storedfile::isPlainName(name))
        return std::nullopt;
    const std::string text = ReportDocument::html(card, m_registry, m_assets);
    const QString path = m_folder + QLatin1Char('/') + name;
    if (!storedfile::replace(path, QByteArray::fromStdString(text)))
        return std::nullopt;
    m_latest = path;
    emit latestChanged();
    return path;
}

std::vector<QString> ReportArchive::history() const
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    fs::directory_iterator entries(fs::path(m_folder.toStdString()), error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        const auto dot = name.rfind('.');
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
