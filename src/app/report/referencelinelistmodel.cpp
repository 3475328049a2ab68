/*
 * Keeps its own copy of the scorecard's reference lines and serves one line per row, one field per
 * role. The copy is taken at construction and replaced whole on each scorecard change, so rows and
 * their count always agree between resets.
 */
#include "report/referencelinelistmodel.h"

#include "root/pagemodel.h"

ReferenceLineListModel::ReferenceLineListModel(AssessmentSession& session, QObject* parent)
    : QAbstractListModel(parent), m_session(session)
{
    // No view can be attached during construction, so the lines are set without a model reset.
    if (session.scorecard())
        m_lines = session.scorecard()->lines;
    connect(&session, &AssessmentSession::scorecardChanged, this, &ReferenceLineListModel::takeScorecard);
}

int ReferenceLineListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant ReferenceLineListModel::data(const QModelIndex& index, int role) const
{
    // Rejects invalid, foreign and out-of-range indexes, so the row can index the vector below
    // unchecked.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ReferenceLine& line = m_lines[static_cast<size_t>(index.row())];
    switch (role) {
    case SubjectIdRole: return QString::fromStdString(line.subjectId);
    case ValueRole: return line.value;
    case UnitRole: return QString::fromStdString(line.unit);
    case SourceRole: return qtext(lineSourceRaw(line.source));
    case IsHypothesisRole: return line.isHypothesis;
    default: return {};
    }
}

QHash<int, QByteArray> ReferenceLineListModel::roleNames() const
{
    return {
        {SubjectIdRole, "subjectId"}, {ValueRole, "value"}, {UnitRole, "unit"},
        {SourceRole, "source"},       {IsHypothesisRole, "isHypothesis"},
    };
}

void ReferenceLineListModel::takeScorecard()
{
    beginResetModel();
    if (m_session.scorecard())
        m_lines = m_session.scorecard()->lines;
    else
        m_lines.clear();
    endResetModel();
}
