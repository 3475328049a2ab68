/*
 * Serves the scorecard's rows to QML from a copy of its own. The constructor takes the first copy,
 * and takeScorecard replaces it inside a model reset whenever the session reports a change.
 * rowCount and data read only that copy, so the rows a view sees change nowhere but within a
 * reset.
 */
#include "report/scorerowlistmodel.h"

#include "root/pagemodel.h"

#include <QStringList>

ScoreRowListModel::ScoreRowListModel(AssessmentSession& session, QObject* parent)
    : QAbstractListModel(parent), m_session(session)
{
    // A scorecard may exist before this model does, and no signal would follow for it. No view is
    // attached yet, so no reset is needed.
    if (session.scorecard())
        m_rows = session.scorecard()->rows;
    connect(&session, &AssessmentSession::scorecardChanged, this, &ScoreRowListModel::takeScorecard);
}

int ScoreRowListModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a row has no children, so any valid parent gets 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ScoreRowListModel::data(const QModelIndex& index, int role) const
{
    // Refuses an invalid index, one of another model and one out of range, which keeps the
    // subscript below within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RawScoreRow& row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case SubjectIdRole: return QString::fromStdString(row.subjectId);
    case DomainRole: return qtext(domainCode(row.domain));
    case NameRole: return QString::fromStdString(row.name);
    case HasRawRole: return row.raw.has_value();
    case RawRole: return row.raw ? QVariant(*row.raw) : QVariant();
    case UnitRole: return QString::fromStdString(row.unit);
    case HasVarianceRole: return row.variance.has_value();
    case VarianceRole: return row.variance ? QVariant(*row.variance) : QVariant();
    case UsableRole: return row.validity.usable;
    case ReasonsRole: {
        QStringList reasons;
        for (const std::string& reason : row.validity.reasons)
            reasons << QString::fromStdString(reason);
        return reasons;
    }
    case ValidRoundsRole: return row.validity.validRounds;
    case TotalRoundsRole: return row.validity.totalRounds;
    case NoteRole: return QString::fromStdString(row.note);
    default: return {};
    }
}

QHash<int, QByteArray> ScoreRowListModel::roleNames() const
{
    return {
        {SubjectIdRole, "subjectId"},       {DomainRole, "domain"},   {NameRole, "name"},
        {HasRawRole, "hasRaw"},             {RawRole, "raw"},         {UnitRole, "unit"},
        {HasVarianceRole, "hasVariance"},   {VarianceRole, "variance"}, {UsableRole, "usable"},
        {ReasonsRole, "reasons"},           {ValidRoundsRole, "validRounds"},
        {TotalRoundsRole, "totalRounds"},   {NoteRole, "note"},
    };
}

void ScoreRowListModel::takeScorecard()
{
    // The rows may change only between the begin and end calls; otherwise views would keep indexes
    // to rows that are gone.
    beginResetModel();
    if (m_session.scorecard())
        m_rows = m_session.scorecard()->rows;
    else
        m_rows.clear();
    endResetModel();
}
