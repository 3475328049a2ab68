/*
 * Feeds the report's lists from tables of ready-made values: the base model stores rows of
 * QVariant and answers a role by its column, while each derived model fills the rows and names the
 * roles. The subject and domain lists rebuild at every scorecard change; footnotes and legend are
 * filled once, in their constructors. All of them put their rows in place through reset().
 */
#include "report/reportlists.h"

#include "report/reporttexts.h"

namespace {

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

int ReportListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const
{
    // Once the index has passed, its row is within m_rows; the column needs its own check below,
    // since views may also ask for built-in roles.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const std::vector<QVariant>& row = m_rows[static_cast<size_t>(index.row())];
    // The first custom role is column 0, so Qt::UserRole + 3 reads column 2, while Qt::DisplayRole
    // gives a negative column and an empty value. Each pushed row must therefore keep its values
    // in the order of the role numbers.
    const int column = role - (Qt::UserRole + 1);
    if (column < 0 || column >= static_cast<int>(row.size()))
        return {};
    return row[static_cast<size_t>(column)];
}

void ReportListModel::reset(std::vector<std::vector<QVariant>> rows)
{
    // The swap must stay between begin and end, so that views drop their old indexes before the
    // rows change.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// ---- subject rows

ReportSubjectListModel::ReportSubjectListModel(AssessmentSession& session, QObject* parent)
    : ReportListModel(parent), m_session(session)
{
    // Fills the list at once, since the signal connected next reports only later changes.
    take();
    connect(&session, &AssessmentSession::scorecardChanged, this, &ReportSubjectListModel::take);
}

QHash<int, QByteArray> ReportSubjectListModel::roleNames() const
{
    return {
        {SubjectIdRole, "subjectId"}, {NameRole, "name"},
        {HasRawRole, "hasRaw"},       {RawRole, "raw"},
        {JudgementRole, "judgement"}, {JudgementColorRole, "judgementColor"},
        {MeasuredRole, "measured"},   {ReferenceRole, "reference"},
        {NoteRole, "note"},           {NotCountedRole, "notCounted"},
        {HasBarRole, "hasBar"},       {BarColorRole, "barColor"},
    };
}

void ReportSubjectListModel::take()
{
    // Stays empty without a scorecard, so the reset below then clears the list. A row without a
    // graded raw value carries false and an invalid QVariant, keeping its column in place so that
    // the later ones do not shift.
    std::vector<std::vector<QVariant>> rows;
    if (const std::optional<Scorecard>& card = m_session.scorecard())
        for (const ReportTexts::SubjectRow& row : ReportTexts::subjectRows(*card, m_session.ports().registry))
            rows.push_back({
                text(row.subjectId),
                text(row.name),
                row.gradedRaw.has_value(),
                row.gradedRaw ? QVariant(*row.gradedRaw) : QVariant(),
                text(row.judgement),
                text(row.judgementRole),
                text(row.measured),
                text(row.reference),
                text(row.note),
                text(row.notCounted),
                row.barBand.has_value(),
                text(row.barHex),
            });
    reset(std::move(rows));
}

// ---- domain rows

ReportDomainListModel::ReportDomainListModel(AssessmentSession& session, QObject* parent)
    : ReportListModel(parent), m_session(session)
{
    take();
    connect(&session, &AssessmentSession::scorecardChanged, this, &ReportDomainListModel::take);
}

QHash<int, QByteArray> ReportDomainListModel::roleNames() const
{
    return {
        {CodeRole, "code"},           {HasRatioRole, "hasRatio"},   {RatioRole, "ratio"},
        {FillColorRole, "fillColor"}, {RatioTextRole, "ratioText"}, {AccessibleNameRole, "accessibleName"},
    };
}

void ReportDomainListModel::take()
{
    // A missing ratio is stored as 0, the same as a real ratio of 0; only the hasRatio column
    // before it tells the two apart.
    std::vector<std::vector<QVariant>> rows;
    if (const std::optional<Scorecard>& card = m_session.scorecard())
        for (const ReportTexts::DomainRow& row : ReportTexts::domainRows(*card, m_session.ports().registry))
            rows.push_back({
                text(row.code),
                row.ratio.has_value(),
                row.ratio.value_or(0),
                text(row.fillRole),
                text(row.ratioText),
                text(row.accessibleName),
            });
    reset(std::move(rows));
}

// ---- footnotes

ReportFootnoteListModel::ReportFootnoteListModel(const AssessmentSession& session, QObject* parent)
    : ReportListModel(parent)
{
    // Footnotes come from the session's plugins, not from the scorecard, so they are there without
    // one and no change signal is connected.
    std::vector<std::vector<QVariant>> rows;
    for (const ReportTexts::FootnoteRow& row : ReportTexts::footnoteRows(session.plugins()))
        rows.push_back({text(row.subjectId), text(row.sourceLabel), text(row.why)});
    reset(std::move(rows));
}

QHash<int, QByteArray> ReportFootnoteListModel::roleNames() const
{
    return {{SubjectIdRole, "subjectId"}, {SourceLabelRole, "sourceLabel"}, {WhyRole, "why"}};
}

// ---- legend

GradeLegendListModel::GradeLegendListModel(QObject* parent) : ReportListModel(parent)
{
    // The legend depends on no session data, so this one fill lasts for the model's life.
    std::vector<std::vector<QVariant>> rows;
    for (const ReportTexts::LegendCell& cell : ReportTexts::legend())
        rows.push_back({text(cell.badge), text(cell.label), text(cell.colorHex)});
    reset(std::move(rows));
}

QHash<int, QByteArray> GradeLegendListModel::roleNames() const
{
    return {{BadgeRole, "badge"}, {LabelRole, "label"}, {LabelColorRole, "labelColor"}};
}
