/*
 * Reads the session's last outcome afresh on every call and keeps no copy, so the constructor's
 * single connection is enough to keep QML current. Without an outcome the getters fall back to
 * empty text, false, 0 or NaN.
 */
#include "resultpage.h"

#include <limits>

ResultPage::ResultPage(AssessmentSession& session, QObject* parent) : PageModel(session, parent)
{
    // Signal to signal: one new outcome makes QML read every bound property again.
    connect(&session, &AssessmentSession::lastOutcomeChanged, this, &ResultPage::outcomeChanged);
}

QString ResultPage::subjectId() const { return outcome() ? QString::fromStdString(outcome()->subjectId) : QString(); }
bool ResultPage::hasRaw() const { return outcome() && outcome()->raw.has_value(); }
// NaN rather than 0, since 0 could be a real measurement; hasRaw() has checked both optionals
// before they are dereferenced.
double ResultPage::raw() const { return hasRaw() ? *outcome()->raw : std::numeric_limits<double>::quiet_NaN(); }
QString ResultPage::unit() const { return outcome() ? QString::fromStdString(outcome()->unit) : QString(); }
QString ResultPage::display() const { return outcome() ? QString::fromStdString(outcome()->display) : QString(); }
QString ResultPage::detail() const { return outcome() ? QString::fromStdString(outcome()->detail) : QString(); }
bool ResultPage::usable() const { return outcome() && outcome()->validity.usable; }
int ResultPage::validRounds() const { return outcome() ? outcome()->validity.validRounds : 0; }
int ResultPage::totalRounds() const { return outcome() ? outcome()->validity.totalRounds : 0; }
QString ResultPage::note() const { return outcome() ? QString::fromStdString(outcome()->note) : QString(); }

QStringList ResultPage::reasons() const
{
    QStringList out;
    if (outcome())
        for (const std::string& reason : outcome()->validity.reasons)
            out << QString::fromStdString(reason);
    return out;
}
