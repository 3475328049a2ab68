/*
 * Drives an assessment session through finishing, skipping, retesting and erasing, and checks that
 * the report page and the sidebar's subject list follow it. The models are built on the session
 * and the tests never update them directly; they have to pick up each change from the session, and
 * signal spies count how often they announce one. Their values are then compared with the
 * session's own scorecard, plugins and outcomes. A QAbstractItemModelTester in Fatal mode watches
 * each model, so a breach of Qt's model rules aborts the run.
 */
#include "layoutstaging.h"
#include "report/reportpage.h"
#include "sessionharness.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace pagemodels_test {

using Phase = AssessmentSession::Phase;

// Looks a role up by its name, as a QML delegate does, through a reverse search of roleNames(). A
// name the model lacks gives key 0, which is Qt::DisplayRole, so a misspelt role reads as an odd
// value and not as an error.
QVariant at(const QAbstractItemModel& model, int row, const char* role)
{
    return model.data(model.index(row, 0), model.roleNames().key(role));
}

// Finishes the current subject with a usable outcome of the raw value.
void finishCurrent(AssessmentSession& session, double raw)
{
    // The subject is started before its result is handed in, and the outcome is made for the
    // current plugin so that it belongs to the subject the session is on.
    session.startSubject();
    session.handleSubjectFinish(SessionHarness::usableOutcome(*session.currentPlugin(), raw), {});
}

// The report of a run where only A1 was measured: every subject has its row, only A1 a value.
TEST(ReportPage, ListsTheScorecardsRowsAndLinesOnceTheSessionHasFinished)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::brief);
    ReportPage page(*session, h.reports);
    QAbstractItemModelTester rowsTester(page.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester linesTester(page.lines(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester subjectsTester(page.subjects(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&page, &ReportPage::scorecardChanged);
    EXPECT_FALSE(page.hasScorecard());
    EXPECT_EQ(page.rows()->rowCount(), 0);
    EXPECT_EQ(page.lines()->rowCount(), 0);
    EXPECT_EQ(page.subjects()->rowCount(), 18);

    finishCurrent(*session, 21.4);
    session->finish();
    // One signal covers both calls above: the measured subject and the finish after it must not
    // each announce a scorecard.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(page.hasScorecard());
    EXPECT_EQ(page.candidateId(), QStringLiteral("C-261215-1234"));
    EXPECT_EQ(page.generatedAt(), session->scorecard()->generatedAt.sinceReference);

    // The same model object is read again after eraseAll() below, so erasing has to empty it in
    // place rather than replace it.
    const ScoreRowListModel& rows = *page.rows();
    ASSERT_EQ(rows.rowCount(), 18);
    EXPECT_EQ(at(rows, 0, "subjectId").toString(), QStringLiteral("A1"));
    EXPECT_EQ(at(rows, 0, "domain").toString(), QStringLiteral("VIS"));
    EXPECT_TRUE(at(rows, 0, "hasRaw").toBool());
    EXPECT_EQ(at(rows, 0, "raw").toDouble(), 21.4);
    EXPECT_TRUE(at(rows, 0, "usable").toBool());
    // An unmeasured row has an invalid QVariant as its raw value, not 0, so a view can tell it
    // from a measured zero.
    EXPECT_FALSE(at(rows, 1, "hasRaw").toBool());
    EXPECT_FALSE(at(rows, 1, "raw").isValid());
    EXPECT_EQ(at(rows, 1, "totalRounds").toInt(), session->scorecard()->rows[1].validity.totalRounds);

    const ReferenceLineListModel& lines = *page.lines();
    ASSERT_EQ(lines.rowCount(), static_cast<int>(session->scorecard()->lines.size()));
    // Guards the access to lines[0] below.
    ASSERT_GT(lines.rowCount(), 0);
    const ReferenceLine& first = session->scorecard()->lines[0];
    EXPECT_EQ(at(lines, 0, "subjectId").toString().toStdString(), first.subjectId);
    EXPECT_EQ(at(lines, 0, "value").toDouble(), first.value);
    EXPECT_EQ(at(lines, 0, "source").toString().left(2), QStringLiteral("L1"));
    EXPECT_TRUE(at(lines, 0, "isHypothesis").toBool());

    session->eraseAll();
    EXPECT_FALSE(page.hasScorecard());
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(lines.rowCount(), 0);
}

// The sidebar's list after A1 was measured and A2 skipped, then after a retest.
TEST(SubjectListModel, EverySubjectInRunningOrderWithTheOutcomeItHas)
{
    SessionHarness h;
    auto session = h.makeSession(Phase::brief);
    SubjectListModel subjects(*session);
    QAbstractItemModelTester tester(&subjects, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&subjects, &QAbstractItemModel::dataChanged);
    ASSERT_EQ(subjects.rowCount(), 18);
    for (int row = 0; row < 18; ++row) {
        // The row number is the index in the session's plugins(), which ties the list's order to
        // the running order.
        const TaskPlugin& plugin = *session->plugins()[static_cast<size_t>(row)];
        EXPECT_EQ(at(subjects, row, "subjectId").toString().toStdString(), plugin.id());
        EXPECT_EQ(at(subjects, row, "name").toString().toStdString(), plugin.name());
        EXPECT_EQ(at(subjects, row, "domain").toString().toStdString(), domainCode(plugin.domain()));
        EXPECT_FALSE(at(subjects, row, "finished").toBool());
    }

    finishCurrent(*session, 21.4);
    ASSERT_EQ(changed.count(), 1);
    // The first at(0) is the emission, the second its topLeft argument: the change is reported
    // from the finished subject's row.
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>().row(), 0);
    EXPECT_TRUE(at(subjects, 0, "finished").toBool());
    EXPECT_TRUE(at(subjects, 0, "usable").toBool());
    EXPECT_EQ(at(subjects, 0, "outcomeDisplay").toString().toStdString(), session->outcomes().at("A1").display);

    session->advance();
    session->skip();
    // The spy keeps counting, so advance() and skip() together add one: 1 + 1 = 2. Moving on to
    // the next subject must not signal a row by itself.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(at(subjects, 1, "finished").toBool());
    EXPECT_FALSE(at(subjects, 1, "usable").toBool());
    EXPECT_EQ(at(subjects, 1, "outcomeDisplay").toString(), QStringLiteral("未测"));

    session->startRetest();
    // The retest adds two signals, matching the two rows that had an outcome: 2 + 2 = 4.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_FALSE(at(subjects, 0, "finished").toBool());
    EXPECT_FALSE(at(subjects, 1, "finished").toBool());
    EXPECT_EQ(at(subjects, 1, "outcomeDisplay").toString(), QString());
}

} // namespace pagemodels_test
