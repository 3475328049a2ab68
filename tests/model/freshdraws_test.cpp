/*
 * Runs a helper program twice and compares its draws, because a repeated seed shows only between
 * processes; it also checks the form of new UUIDs. The helper prints one UUID and eight numbers
 * separated by spaces, and the parsing here relies on that layout.
 */
#include "uuid.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace freshdraws_test {

QString drawsOfAFreshProcess()
{
    QProcess process;
    process.start(QStringLiteral(PINEWICK_FRESH_DRAWS), {});
    // A failed start, a run over 30 s or a non-zero exit code gives an empty string, which the
    // caller asserts against.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Two devices started alike must not hand out the same run ids, candidate numbers or record ids.
TEST(FreshDraws, TwoProcessesDrawDifferentIdsAndNumbers)
{
    const QString first = drawsOfAFreshProcess();
    const QString second = drawsOfAFreshProcess();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QStringList a = first.split(QLatin1Char(' '));
    const QStringList b = second.split(QLatin1Char(' '));
    // One UUID and eight numbers make nine parts; the assertion guards the indexing below.
    ASSERT_EQ(a.size(), 9);
    ASSERT_EQ(b.size(), 9);
    EXPECT_NE(a[0], b[0]);
    // The numbers are compared as a whole list, so a single chance match does not fail the test.
    EXPECT_NE(a.mid(1), b.mid(1));
}

TEST(FreshDraws, UuidsAreUpperCaseVersionFour)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$"));
    for (int i = 0; i < 16; ++i) {
        const QString id = QString::fromStdString(newUuid());
        EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    }
}

} // namespace freshdraws_test
