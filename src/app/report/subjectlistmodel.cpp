/*
 * Lists the session's plugins, one row each, and joins to each the outcome stored under its id.
 * The plugin columns are read from the session at every call, while the outcome columns come from
 * m_outcomes, a copy by row. On outcomesChanged, takeOutcomes compares that copy with the session
 * and announces only the rows that differ.
 */
#include "report/subjectlistmodel.h"

#include "root/pagemodel.h"

SubjectListModel::SubjectListModel(AssessmentSession& session, QObject* parent)
    : QAbstractListModel(parent), m_session(session)
{
    // Must come before takeOutcomes, which writes by row and never grows the vector. rowCount
    // follows the plugin list, so that list must keep its length while the model lives.
    m_outcomes.resize(session.plugins().size());
    takeOutcomes();
    connect(&session, &AssessmentSession::outcomesChanged, this, &SubjectListModel::takeOutcomes);
}

int SubjectListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_session.plugins().size());
}

QVariant SubjectListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const auto row = static_cast<size_t>(index.row());
    const TaskPlugin& plugin = *m_session.plugins()[row];
    const std::optional<SubjectOutcome>& outcome = m_outcomes[row];
    switch (role) {
    case SubjectIdRole: return QString::fromStdString(plugin.id());
    case DomainRole: return qtext(domainCode(plugin.domain()));
    case DomainTitleRole: return qtext(domainTitle(plugin.domain()));
    case NameRole: return QString::fromStdString(plugin.name());
    case UnitRole: return QString::fromStdString(plugin.unit());
    case ReferenceRole: return plugin.reference();
    case DirectionRole: return qtext(scoreDirectionRaw(plugin.direction()));
    case BriefRole: return QString::fromStdString(plugin.brief());
    case WhyRole: return QString::fromStdString(plugin.why());
    case SimplifiedRole: return plugin.simplified();
    case FinishedRole: return outcome.has_value();
    // False both for a subject without an outcome and for one whose outcome is not usable;
    // FinishedRole tells the two apart.
    case UsableRole: return outcome && outcome->validity.usable;
    case OutcomeDisplayRole: return outcome ? QString::fromStdString(outcome->display) : QString();
    default: return {};
    }
}

QHash<int, QByteArray> SubjectListModel::roleNames() const
{
    return {
        {SubjectIdRole, "subjectId"},   {DomainRole, "domain"},       {DomainTitleRole, "domainTitle"},
        {NameRole, "name"},             {UnitRole, "unit"},           {ReferenceRole, "reference"},
        {DirectionRole, "direction"},   {BriefRole, "brief"},         {WhyRole, "why"},
        {SimplifiedRole, "simplified"}, {FinishedRole, "finished"},   {UsableRole, "usable"},
        {OutcomeDisplayRole, "outcomeDisplay"},
    };
}

void SubjectListModel::takeOutcomes()
{
    const auto& plugins = m_session.plugins();
    const auto& outcomes = m_session.outcomes();
    for (size_t row = 0; row < plugins.size(); ++row) {
        const auto found = outcomes.find(plugins[row]->id());
        // Stays empty when the session holds nothing for the id, so outcomes that were cleared
        // also empty their rows here.
        std::optional<SubjectOutcome> outcome;
        if (found != outcomes.end())
            outcome = found->second;
        // With one new outcome among five subjects, four rows stop here and one is announced.
        if (outcome == m_outcomes[row])
            continue;
        // Stored before the signal, because views answer dataChanged by calling data, which reads
        // m_outcomes.
        m_outcomes[row] = std::move(outcome);
        const QModelIndex at = index(static_cast<int>(row));
        // Only the outcome roles are named, so views need not read the plugin columns again.
        emit dataChanged(at, at, {FinishedRole, UsableRole, OutcomeDisplayRole});
    }
}
