/*
 * These tests build the app's whole set of services over a temporary directory and check how its
 * parts are joined. The session's ports must lead to the same objects the services hold, so that
 * an event raised by a session reaches the subscribers and a captured run lands where the pairing
 * reads. Building the services subscribes nothing; handlers appear only after installAll(), which
 * a test relying on events must call first.
 */
#include "shell/appservices.h"

#include "testfiles.h"
#include "testwav.h"
#include "timezoneguard.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace appservices_test {

// GoogleTest makes a new fixture for each test, so no test sees another's files. The services are
// locals of the test body and are destroyed before m_root removes the directory.
class AppServicesTest : public ::testing::Test {
protected:
    // Only joins paths and creates nothing, so repeated calls give equal values and can serve as
    // the expected side of a comparison.
    AppServices::Folders folders() const
    {
        return AppServices::Folders{
            m_root.filePath(QStringLiteral("Pinewick")),
            m_root.filePath(QStringLiteral("Documents")),
            m_root.filePath(QStringLiteral("resources")),
        };
    }

    QTemporaryDir m_root;
};

// Sets no rows or lines. Both dates are the same instant, 1781546400, which is 2026-06-15 18:00
// UTC.
Scorecard cardFor(const std::string& candidate)
{
    Scorecard card;
    card.candidate = CandidateRef{candidate, Date::fromUnixSeconds(1781546400)};
    card.generatedAt = Date::fromUnixSeconds(1781546400);
    return card;
}

TEST_F(AppServicesTest, TheStandardFoldersAreThePlatformsAndTheBundleBesideTheApp)
{
    // Only the paths are read here; no services are built on them, which keeps the test out of the
    // user's real folders.
    const AppServices::Folders standard = AppServices::Folders::standard();
    EXPECT_TRUE(standard.application.endsWith(QStringLiteral("/Pinewick")));
    EXPECT_EQ(standard.application, PrivacyStore::defaultFolder());
    EXPECT_EQ(standard.documents, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    EXPECT_EQ(standard.bundle, QCoreApplication::applicationDirPath() + QStringLiteral("/resources"));
}

// Every file of the app lands in the one application folder, and the card scans what capture writes.
TEST_F(AppServicesTest, EveryStoreSitsInTheFoldersGiven)
{
    AppServices services(folders(), false);
    EXPECT_EQ(services.privacy.baseFolder(), folders().application);
    // folders() merely names the path, so the directory exists only if building the services made
    // it.
    EXPECT_TRUE(QDir(folders().application).exists());
    EXPECT_EQ(services.documents.folder(), folders().documents);
    EXPECT_EQ(services.bundle.root(), folders().bundle);
    EXPECT_EQ(services.reports.reportsFolder(), folders().application + QStringLiteral("/reports"));
    EXPECT_EQ(services.capture.writer().root(), folders().application + QStringLiteral("/captures"));
    EXPECT_EQ(services.pairing.captureFolder(), services.capture.writer().root());

    const SessionPorts ports = services.sessionPorts();
    // Addresses are compared because an equal copy is not enough: events sent on a second bus
    // would miss every subscriber.
    EXPECT_EQ(&ports.clock, &services.clock);
    EXPECT_EQ(&ports.scheduler, &services.scheduler);
    EXPECT_EQ(&ports.random, &services.random);
    EXPECT_EQ(ports.sound, &services.player);
    EXPECT_EQ(&ports.privacy, &services.privacy);
    EXPECT_EQ(&ports.capture, &services.capture);
    EXPECT_EQ(&ports.documents, &services.documents);
    EXPECT_EQ(&ports.bus, &services.bus);
    EXPECT_EQ(&ports.registry, &services.registry);
}

// The root view shown again, or twice: every subscriber stays registered once.
TEST_F(AppServicesTest, InstallingTheSideEffectsAgainRegistersNothingMore)
{
    AppServices services(folders(), false);
    EXPECT_EQ(services.bus.handlerCount(), 0u);
    EXPECT_FALSE(services.trialFeedback.hasHandler());
    services.sideEffects.installAll();
    // The erasure side effect, the report archive, raw capture, retest pairing, the sound feedback.
    EXPECT_EQ(services.bus.handlerCount(), 5u);
    EXPECT_TRUE(services.erasure.token());
    EXPECT_TRUE(services.reports.token());
    EXPECT_TRUE(services.capture.token());
    EXPECT_TRUE(services.pairing.subscribed());
    EXPECT_TRUE(services.feedback.token());
    // This handler is held apart from the bus and is not one of the five counted above.
    EXPECT_TRUE(services.trialFeedback.hasHandler());
    services.sideEffects.installAll();
    services.sideEffects.installAll();
    // Three installs that each subscribed afresh would give 15.
    EXPECT_EQ(services.bus.handlerCount(), 5u);
}

// An assessment started through the session's ports opens a run where the pairing looks.
TEST_F(AppServicesTest, TheSessionsEventsReachTheSubscribersOnTheSameBus)
{
    AppServices services(folders(), false);
    services.sideEffects.installAll();
    // Declared after the services its ports refer to, so it is destroyed before them.
    AssessmentSession session(CandidateRef{"C-261215-1234", Date{788000000.0}}, defaultDeviceProfile(),
                              AssessmentSession::Phase::calibration, services.sessionPorts());
    EXPECT_EQ(services.registry.size(), 18u);
    ::testing::internal::CaptureStdout();
    session.startBrief();
    // The exact match also proves that starting the brief prints nothing else.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Feedback] cue=bgm count=1\n");
    ASSERT_TRUE(services.capture.currentRunId());
    // The run was opened after the pairing was built, so the folder is read again before counting.
    services.pairing.refresh();
    EXPECT_EQ(services.pairing.runMetaCount(), 1);
}

// The report and the views take their pictures from the bundle folder.
TEST_F(AppServicesTest, ReportsAndViewsFindTheBundlesImages)
{
    testwav::writeFile(folders().bundle, QStringLiteral("Images/harbourmint-logo.png"), "PNG-logo");
    TimeZoneGuard zone{"UTC0"};
    AppServices services(folders(), false);
    const auto path = services.reports.write(cardFor("C-260615-4821"));
    ASSERT_TRUE(path);
    // The picture is embedded in the page as base64, here UE5HLWxvZ28=, so any bytes will do for
    // the test; the views get a file URL instead.
    EXPECT_TRUE(contentOf(*path).contains("<img src=\"data:image/png;base64," + QByteArray("PNG-logo").toBase64()));
    EXPECT_EQ(services.images.url(QStringLiteral("harbourmint-logo")),
              QUrl::fromLocalFile(folders().bundle + QStringLiteral("/Images/harbourmint-logo.png")));
    EXPECT_FALSE(services.images.has(QStringLiteral("cine-arena")));
}

// The frame-timing stage runs silent; the app itself plays through the system's output.
TEST_F(AppServicesTest, WithoutSoundThePlayerOpensNoClip)
{
    testwav::writeFile(folders().bundle, QStringLiteral("Sounds/sfx-subject-start.wav"), testwav::pcm16());
    AppServices silent(folders(), false);
    // The clip is on disk for both instances, so the null comes from the sound flag and not from a
    // missing file.
    EXPECT_EQ(silent.player.player(SoundCue::subjectStart), nullptr);
    AppServices audible(folders(), true);
    EXPECT_NE(audible.player.player(SoundCue::subjectStart), nullptr);
}

} // namespace appservices_test
