/*
 * Lays the session's plugins out as one flat list, built once in the constructor. Only that layout
 * is stored: data() works out a subject's texts and colours from the session on every read, so
 * refresh() merely has to announce that they may have changed. DomainSidebarModel owns the list,
 * adds the header texts and the row to centre, and passes a tap on to the session.
 */
#include "root/sidebarmodel.h"

#include "root/sidebartexts.h"

SidebarListModel::SidebarListModel(AssessmentSession& session, QObject* parent)
    : QAbstractListModel(parent), m_session(session)
{
    for (const SidebarTexts::Group& group : SidebarTexts::groups(session.plugins())) {
        // A null plugin marks the header. If the first domain has two subjects, its header is row
        // 0, the subjects are rows 1 and 2, and the next header is row 3.
        m_entries.push_back(Entry{group.domain, nullptr});
        for (const PluginPtr& plugin : group.plugins)
            m_entries.push_back(Entry{group.domain, plugin});
    }
    connect(&session, &AssessmentSession::outcomesChanged, this, &SidebarListModel::refresh);
    connect(&session, &AssessmentSession::indexChanged, this, &SidebarListModel::refresh);
    connect(&session, &AssessmentSession::phaseChanged, this, &SidebarListModel::refresh);
}

int SidebarListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant SidebarListModel::data(const QModelIndex& index, int role) const
{
    // Past this check the row lies within m_entries, so the subscript below needs no test of its
    // own.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry& entry = m_entries[static_cast<size_t>(index.row())];
    if (role == IsGroupRole)
        return entry.plugin == nullptr;
    // Answered before the plugin test, as headers and subjects both carry a domain.
    if (role == DomainTitleRole)
        return QString::fromUtf8(domainTitle(entry.domain).data(), static_cast<qsizetype>(domainTitle(entry.domain).size()));
    // Headers stop here, because everything below dereferences the plugin.
    if (!entry.plugin)
        return {};
    // Worked out again for each role a view asks for, which keeps it in step with the session
    // without a cache to invalidate.
    const SidebarTexts::Row row = SidebarTexts::row(*entry.plugin, m_session);
    switch (role) {
    case SubjectIdRole: return QString::fromStdString(row.subjectId);
    case NameRole: return QString::fromStdString(row.name);
    case CurrentRole: return row.current;
    case StatusRole: return QString::fromStdString(row.status);
    case HasValueRole: return row.value.has_value();
    // A missing value reads as empty text; HasValueRole tells the two apart.
    case ValueRole: return QString::fromStdString(row.value.value_or(std::string()));
    case BackgroundColorRole: return QString::fromStdString(row.backgroundRole);
    case BackgroundOpacityRole: return row.backgroundOpacity;
    case IdColorRole: return QString::fromStdString(row.idRole);
    case AccessibleNameRole: return QString::fromStdString(row.accessibleName);
    default: return {};
    }
}

QHash<int, QByteArray> SidebarListModel::roleNames() const
{
    return {
        {IsGroupRole, "isGroup"},
        {DomainTitleRole, "domainTitle"},
        {SubjectIdRole, "subjectId"},
        {NameRole, "name"},
        {CurrentRole, "current"},
        {StatusRole, "status"},
        {HasValueRole, "hasValue"},
        {ValueRole, "value"},
        {BackgroundColorRole, "backgroundColor"},
        {BackgroundOpacityRole, "backgroundOpacity"},
        {IdColorRole, "idColor"},
        {AccessibleNameRole, "accessibleName"},
    };
}

int SidebarListModel::rowOf(const QString& subjectId) const
{
    // Headers are skipped but still counted, so the result is a position in the list and not the
    // subject's place among the subjects.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].plugin && QString::fromStdString(m_entries[i].plugin->id()) == subjectId)
            return static_cast<int>(i);
    return -1;
}

void SidebarListModel::refresh()
{
    // An empty list has no last row to name in the signal. Leaving out the roles tells views that
    // any of them may have changed.
    if (!m_entries.empty())
        emit dataChanged(index(0), index(static_cast<int>(m_entries.size()) - 1));
}

DomainSidebarModel::DomainSidebarModel(AssessmentSession& session, QObject* parent)
    : QObject(parent), m_session(session), m_entries(session)
{
    // m_entries was built first and so connected first. Qt calls slots in the order of connection,
    // so on a new index the rows are refreshed before the centred row is announced.
    connect(&session, &AssessmentSession::outcomesChanged, this, &DomainSidebarModel::headerCountChanged);
    connect(&session, &AssessmentSession::indexChanged, this, &DomainSidebarModel::centredRowChanged);
}

QString DomainSidebarModel::title() const
{
    return QString::fromUtf8(SidebarTexts::kTitle);
}

QString DomainSidebarModel::hint() const
{
    return QString::fromUtf8(SidebarTexts::kHint);
}

QString DomainSidebarModel::headerCount() const
{
    return QString::fromStdString(SidebarTexts::headerCount(m_session));
}

int DomainSidebarModel::centredRow() const
{
    const PluginPtr plugin = m_session.currentPlugin();
    // Without a current plugin the result is -1, the same value rowOf() gives for an id that is
    // not in the list.
    return plugin ? m_entries.rowOf(QString::fromStdString(plugin->id())) : -1;
}

void DomainSidebarModel::select(const QString& subjectId)
{
    // The session refuses too; a tap that arrives as the subject starts must not reach it.
    if (m_session.phase() == AssessmentSession::Phase::running)
        return;
    m_session.jumpTo(subjectId.toStdString());
}
