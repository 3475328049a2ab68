/*
 * Checks how the root view's model derives its look from the session's phase, the window's width
 * class and the reduced motion setting. The tests set these inputs and read back titles,
 * backdrops, opacities, paddings and whether the settings sheet is open. The running phase is the
 * special case throughout: it hides the sidebar and settings, makes the chrome opaque and stops
 * backdrop animation. A model keeps its state between calls, so in the last two tests the order of
 * the setters is part of what is checked.
 */
#include "assessmentsession.h"
#include "root/rootchrome.h"
#include "root/rootmodel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>

namespace rootmodel_test {

TEST(RootModel, EveryPhaseHasItsHeaderTitleAndBackdrop)
{
    struct Case { const char* phase; const char* title; const char* backdrop; };
    const Case kCases[] = {
        {"checkIn", "签到", "cine-arena"},       {"consent", "知情同意", "cine-arena"},
        {"calibration", "设备校准", "cine-arena"}, {"brief", "科目简报", "cine-panel"},
        {"running", "测量中", "cine-hud"},        {"result", "当场成绩", "cine-hero"},
        {"report", "成绩单", "cine-corridor"},    {"guardian", "陪同者视图", "cine-panel"},
        {"retest", "复测", "cine-panel"},         {"privacy", "数据与删除", "cine-panel"},
    };
    // One model walks through all the phases, so a value left over from the previous row fails the
    // next one.
    RootModel root;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.phase);
        root.setPhase(QString::fromUtf8(c.phase));
        EXPECT_EQ(root.headerTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(root.backdropAsset(), QString::fromUtf8(c.backdrop));
    }
    // The backdrops the root view keeps: each picture of the table once.
    EXPECT_EQ(root.backdropAssets(),
              QStringList({"cine-arena", "cine-panel", "cine-hud", "cine-hero", "cine-corridor"}));
}

// A phase without its own row in the header table would silently get the check-in page's title
// and backdrop.
TEST(RootChrome, EveryPhaseHasItsOwnHeaderRow)
{
    // The phases come from the session's own list, so one added there is checked here without
    // touching this test.
    for (AssessmentSession::Phase phase : AssessmentSession::kAllPhases) {
        const std::string name(AssessmentSession::name(phase));
        SCOPED_TRACE(name);
        EXPECT_TRUE(RootChrome::hasRow(name)) << "no row in kRows of src/app/root/rootchrome.cpp";
    }
    EXPECT_FALSE(RootChrome::hasRow("renderprobe"));
    // The lookup is exact, including case: "checkIn" has a row, "CheckIn" has none.
    EXPECT_FALSE(RootChrome::hasRow("CheckIn"));
}

TEST(RootModel, RunningMakesTheChromeOpaqueAndTightWithoutSettingsOrSidebar)
{
    struct Case { const char* phase; bool regular; bool sidebar; bool settings; double bar; double card; double cardPad; double pagePad; double barPad; };
    // Each phase appears at both widths, which separates the two influences: page padding follows
    // the width (12 or 24) in both phases, while card padding follows the phase (8 or 4) at both
    // widths.
    const Case kCases[] = {
        {"brief", false, false, true, 0.94, 0.92, 8, 12, 16},
        {"brief", true, true, true, 0.94, 0.92, 8, 24, 24},
        {"running", true, false, false, 1.0, 1.0, 4, 24, 24},
        {"running", false, false, false, 1.0, 1.0, 4, 12, 16},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.phase) + (c.regular ? " regular" : " compact"));
        // A new model for each case, so neither width nor phase carries over.
        RootModel root;
        root.setPhase(QString::fromUtf8(c.phase));
        root.setRegular(c.regular);
        EXPECT_EQ(root.sidebarShown(), c.sidebar);
        EXPECT_EQ(root.settingsShown(), c.settings);
        EXPECT_EQ(root.barOpacity(), c.bar);
        EXPECT_EQ(root.cardOpacity(), c.card);
        EXPECT_EQ(root.cardPadding(), c.cardPad);
        EXPECT_EQ(root.pagePadding(), c.pagePad);
        EXPECT_EQ(root.barPadding(), c.barPad);
    }
}

TEST(RootModel, BackdropChangesAnimateOnlyOutsideRunningWithMotionOn)
{
    RootModel root;
    QSignalSpy backdrop(&root, &RootModel::backdropAssetChanged);
    root.setPhase("consent");  // same picture: no change at all
    EXPECT_EQ(backdrop.count(), 0);
    root.setPhase("brief");
    root.setPhase("running");
    // Two changes: cine-arena to cine-panel for the brief, then cine-panel to cine-hud for
    // running.
    EXPECT_EQ(backdrop.count(), 2);
    EXPECT_FALSE(root.backdropAnimates());
    root.setPhase("result");
    // The phase being entered decides: leaving running for the result animates again.
    EXPECT_TRUE(root.backdropAnimates());
    // Takes effect at once, without another phase change.
    root.setReduceMotion(true);
    EXPECT_FALSE(root.backdropAnimates());
}

TEST(RootModel, TheSettingsSheetCannotBeOpenWhileRunning)
{
    RootModel root;
    root.setPhase("brief");
    root.setShowSettings(true);
    EXPECT_TRUE(root.showSettings());
    // Entering running closes a sheet that is already open; the request after it shows that a new
    // one is refused as well.
    root.setPhase("running");
    EXPECT_FALSE(root.showSettings());
    root.setShowSettings(true);
    EXPECT_FALSE(root.showSettings());
}

} // namespace rootmodel_test
