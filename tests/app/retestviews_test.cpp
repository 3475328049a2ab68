// The retest page as the first page a device lays out, over every capture folder a device can
// hold: the status card's rescan, which makes and destroys the items of its lines, leaves the
// layouts around it whole, and the card shows the state of the files it found. A card that breaks
// a layout crashes the program here. Both cards' models change only after the layout pass that
// shows them.
#include "a11yprefs.h"
#include "archivecardmodel.h"
#include "fakeframes.h"
#include "hostilefiles.h"
#include "pagerouter.h"
#include "reportarchive.h"
#include "retestpage.h"
#include "retestpairing.h"
#include "retestsingleton.h"
#include "reteststatusmodel.h"
#include "sessiontrialports.h"
#include "settingsmodel.h"
#include "sideeffects.h"
#include "sidebarmodel.h"
#include "simulatedparticipant.h"
#include "testfiles.h"
#include "viewharness.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace retestviews_test {

using Phase = AssessmentSession::Phase;

// The app's window, a phone, and the page's width inside the wide card.
const QSize kWindow(1280, 800);
const QSize kPhone(390, 844);
const QSize kWidePage(960, 800);

// From the brief the session stands on to the report: every subject finished at once with a
// usable outcome and four rows, and the advance after each.
void finishEverySubject(SessionHarness& h, AssessmentSession& session)
{
    ClockBound bound = h.untilTheReport();
    while (session.phase() != Phase::report && bound.within()) {
        const TaskPlugin& plugin = *session.currentPlugin();
        session.startSubject();
        session.handleSubjectFinish(SessionHarness::usableOutcome(plugin, plugin.reference()), h.results(plugin, 4));
        h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    }
}

// A candidate's assessments, the later ones as retests; raw capture writes a run for each.
void assess(SessionHarness& h, const char* candidateId, int runs)
{
    AssessmentSession session(CandidateRef{candidateId, SessionHarness::kCandidate.createdAt},
                              SessionHarness::kDevice, Phase::checkIn, h.ports());
    session.beginConsent();
    session.setConsent(true);
    session.startBrief();
    for (int run = 0; run < runs; ++run) {
        if (run > 0)
            session.startRetest();
        finishEverySubject(h, session);
    }
}

// The participant measures A1 on its own screen, three rounds of 25 presses; the other subjects
// finish at once.
void measureA1ThenTheRest(SimulatedParticipant& p)
{
    p.begin("A1");
    p.findEveryNumberThreeTimes();
    ASSERT_EQ(p.session->phase(), Phase::result);
    p.h.scheduler.advance(AssessmentSession::kAdvanceDelaySeconds);
    finishEverySubject(p.h, *p.session);
}

void copyFiles(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name))) << name.toStdString();
}

// The capture files of whole assessments, made once and copied for every test that wants them.
std::function<void(const QString&)> madeOnce(std::function<void(SessionHarness&)> make)
{
    auto kept = std::make_shared<std::unique_ptr<QTemporaryDir>>();
    return [kept, make](const QString& folder) {
        if (!*kept) {
            *kept = std::make_unique<QTemporaryDir>();
            SessionHarness h;
            make(h);
            copyFiles(h.capturesPath(), (*kept)->path());
        }
        copyFiles((*kept)->path(), folder);
    };
}

// An item that, while its window lays it out, does what it is given, as a layout does when it
// shows a card in the middle of measuring it.
class InLayoutPass : public QQuickItem {
public:
    std::function<void()> during;
    bool inPass = false;
    bool passed = false;

protected:
    void updatePolish() override
    {
        inPass = true;
        during();
        inPass = false;
        passed = true;
    }
};

struct Folder {
    const char* name;
    const char* state;  // what the card finds there
    std::function<void(const QString& folder)> fill;
};

const std::vector<Folder>& folders()
{
    static const std::vector<Folder> all = {
        {"no capture folder", "NO_DATA", [](const QString&) {}},
        {"an empty capture folder", "NO_DATA", [](const QString& folder) { hostile::folder(folder); }},
        {"an empty run file", "NO_VALID_PAIR",
         [](const QString& folder) {
             hostile::folder(folder);
             hostile::file(folder + "/run-R-000000-000000-1000.json", {});
         }},
        {"a trials file of one garbage line", "NO_VALID_PAIR",
         [](const QString& folder) {
             hostile::folder(folder);
             hostile::file(folder + "/trials-R-000000-000000-1000.jsonl", "garbage\n");
         }},
        {"a folder under a run file's name", "NO_VALID_PAIR",
         [](const QString& folder) { hostile::folder(folder + "/run-R-000000-000000-1000.json"); }},
        {"one run", "NO_VALID_PAIR", madeOnce([](SessionHarness& h) { assess(h, "C-261215-1234", 1); })},
        {"a run and its retest", "INSUFFICIENT_SAMPLE",
         madeOnce([](SessionHarness& h) { assess(h, "C-261215-1234", 2); })},
        {"many runs of three candidates", "OK",
         madeOnce([](SessionHarness& h) {
             assess(h, "C-261215-1234", 3);
             assess(h, "C-261215-2345", 2);
             assess(h, "C-261215-3456", 1);
         })},
        {"a run and its retest, A1 measured by the participant", "INSUFFICIENT_SAMPLE",
         madeOnce([](SessionHarness& h) {
             SimulatedParticipant p(h);
             p.checkIn();
             measureA1ThenTheRest(p);
             p.session->startRetest();
             measureA1ThenTheRest(p);
         })},
    };
    return all;
}

// The card's pairing as a process starts: the empty snapshot, whatever the folder then holds.
void startAfresh(const Folder& folder)
{
    RetestPairing& pairing = retestStatusPairing();
    QDir(pairing.captureFolder()).removeRecursively();
    pairing.refresh();
    folder.fill(pairing.captureFolder());
}

void leaveNothing()
{
    RetestPairing& pairing = retestStatusPairing();
    QDir(pairing.captureFolder()).removeRecursively();
    pairing.refresh();
}

// The status lines the card shows, top to bottom.
std::vector<std::string> shownLines(const ViewHarness& view)
{
    std::vector<std::string> lines;
    QQuickItem* column = view.item(QStringLiteral("statusLines"));
    if (!column)
        return lines;
    for (QQuickItem* child : column->childItems())
        if (child->isVisible() && child->property("text").isValid())
            lines.push_back(child->property("text").toString().toStdString());
    return lines;
}

// What the card must show over the folder it found.
std::vector<std::string> expectedLines(const char* state)
{
    const RetestPairing::Snapshot found = RetestPairing::scan(retestStatusPairing().captureFolder());
    EXPECT_EQ(RetestPairing::stateRaw(found.state), state);
    return RetestPairing::statusLines(found);
}

// The root view over a session at the retest phase, as `--stage=retest` starts the app.
struct Root {
    SessionHarness harness;
    FakeFrames frames{harness.clock};
    // The card's own pairing, which the root view's install refreshes once per process.
    SideEffects sideEffects{
        {harness.erasure, harness.reports, harness.capture, retestStatusPairing(), harness.feedback}};
    std::unique_ptr<AssessmentSession> session = harness.makeSession(Phase::retest);
    PageRouter pages{PagePorts{*session, trialPortsOn(harness, frames, harness.trialFeedback), harness.reports}};
    A11yPrefs prefs;
    SettingsSheetModel settings{prefs, [](const QUrl&) { return false; }};
    DomainSidebarModel sidebar{*session};
    ViewHarness view;

    bool load(QSize size)
    {
        return view.load(QStringLiteral("Pinewick/App/NativeRootView.qml"),
                         {{QStringLiteral("session"), QVariant::fromValue(session.get())},
                          {QStringLiteral("pages"), QVariant::fromValue(&pages)},
                          {QStringLiteral("sideEffects"), QVariant::fromValue(&sideEffects)},
                          {QStringLiteral("settings"), QVariant::fromValue(&settings)},
                          {QStringLiteral("sidebar"), QVariant::fromValue(&sidebar)}},
                         size);
    }
};

// The device is switched on straight into the retest page, wide and on a phone, and then turned.
TEST(RetestFirstPage, TheCardSurvivesItsFirstLayoutOverEveryCaptureFolder)
{
    for (const Folder& folder : folders()) {
        for (QSize size : {kWindow, kPhone}) {
            SCOPED_TRACE(std::string(folder.name) + " at " + std::to_string(size.width()));
            startAfresh(folder);
            {
                Root root;
                ASSERT_TRUE(root.load(size));
                EXPECT_EQ(root.view.text("headerTitle"), "复测");
                EXPECT_EQ(shownLines(root.view), expectedLines(folder.state));
                root.view.window().resize(size.transposed());
                root.view.root()->setSize(QSizeF(size.transposed()));
                root.view.settle();
                EXPECT_EQ(shownLines(root.view), expectedLines(folder.state));
                EXPECT_EQ(root.view.warnings(), std::vector<std::string>{});
            }
            leaveNothing();
        }
    }
}

// The page on its own, shown over each folder, then hidden while the folder fills and shown again.
TEST(RetestFirstPage, ThePageAloneShowsWhatItFindsEachTimeItIsShown)
{
    for (const Folder& folder : folders()) {
        SCOPED_TRACE(folder.name);
        startAfresh(folder);
        {
            SessionHarness h;
            auto session = h.makeSession(Phase::retest);
            RetestPage page(*session);
            ViewHarness view;
            ASSERT_TRUE(view.load(QStringLiteral("Pinewick/App/NativeRetestView.qml"),
                                  {{QStringLiteral("model"), QVariant::fromValue(&page)}}, kWidePage));
            EXPECT_EQ(shownLines(view), expectedLines(folder.state));

            view.root()->setVisible(false);
            view.settle();
            const QString captures = retestStatusPairing().captureFolder();
            QDir(captures).removeRecursively();
            folders().back().fill(captures);
            view.root()->setVisible(true);
            view.settle();
            EXPECT_EQ(shownLines(view), expectedLines("INSUFFICIENT_SAMPLE"));
            EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
            EXPECT_EQ(view.warnings(), std::vector<std::string>{});
        }
        leaveNothing();
    }
}

// Either card is shown in the middle of a layout pass, over a folder that changed since it was
// last listed: its model takes the change in once the pass is over, so a view bound to it makes
// or destroys no item the layout is measuring.
TEST(CardsShownInALayoutPass, ChangeTheirModelsOnlyAfterThePass)
{
    SessionHarness h;
    RetestStatusModel retestCard(h.pairing);
    ArchiveCardModel archiveCard(h.reports, h.documents);
    struct Card {
        const char* name;
        std::function<void()> show;
        std::function<QMetaObject::Connection(std::function<void()>)> onChange;
    };
    const Card cards[] = {
        {"retest status card", [&] { retestCard.shown(); },
         [&](std::function<void()> f) { return QObject::connect(&retestCard, &RetestStatusModel::snapshotChanged, f); }},
        {"archive card", [&] { archiveCard.shown(); },
         [&](std::function<void()> f) { return QObject::connect(&archiveCard, &ArchiveCardModel::changed, f); }},
    };
    // Both folders gain a file after the cards were made.
    QDir().mkpath(h.capturesPath());
    put(h.capturesPath() + QStringLiteral("/run-R-1.json"), "{}");
    QDir().mkpath(h.reports.reportsFolder());
    put(h.reports.reportsFolder() + QStringLiteral("/测评报告-C-261215-1234-20251221-080000.html"), "<html></html>");

    for (const Card& card : cards) {
        SCOPED_TRACE(card.name);
        ViewHarness view;
        ASSERT_TRUE(view.loadSource("import QtQuick\nItem {}", QSize(200, 200)));
        InLayoutPass pass;
        pass.setParentItem(view.root());
        pass.during = card.show;
        int changes = 0;
        int changesInPass = 0;
        const QMetaObject::Connection counting = card.onChange([&] {
            ++changes;
            changesInPass += pass.inPass ? 1 : 0;
        });
        pass.polish();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pass.passed; }));
        view.settle();
        EXPECT_EQ(changesInPass, 0);
        EXPECT_EQ(changes, 1);
        QObject::disconnect(counting);
    }
}

} // namespace retestviews_test
