/*
 * Loads small QML scenes and whole gallery pages into a ViewHarness window and checks what the
 * accessibility tree tells a screen reader. The scenes are source strings; a test finds an item in
 * them by its objectName, and nodeOf then finds the node that stands for this item. Presses are
 * judged by their effect on a QML property, such as the root's action counter. Each scene gets a
 * harness of its own, so problems and warnings counted at the end belong to that scene alone.
 */
#include "viewharness.h"

#include <QQmlExtensionPlugin>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Links the QML module's plugin into the test binary and registers it at start-up. With a static
// module nothing else refers to the plugin class, so without this line the linker could drop it
// and `import Pinewick.Design` in the scenes would not resolve.
Q_IMPORT_QML_PLUGIN(Pinewick_DesignPlugin)

namespace accessibility_test {

// One button of the type with the properties, in a scene of its own that counts its actions.
QByteArray scene(const char* type, const char* properties)
{
    // Both strings go in unescaped, so properties has to be valid QML, with a semicolon between
    // two of them, as in `title: "开始"; primary: true`. The control must stay a direct child of the
    // root, since its handler reaches the counter through parent.
    return QByteArray("import QtQuick\nimport Pinewick.Design\nItem {\n    property int actions: 0\n    ") + type +
           " {\n        objectName: \"control\"\n        width: 320\n        " + properties +
           "\n        onAction: parent.actions += 1\n    }\n}\n";
}

// Returns a pointer into the vector, so the vector has to outlive it; the callers keep the tree in
// a named variable for this reason. An item that the tree leaves out gives nullptr, which the
// picture test uses as its proof of absence.
const accessibility::Node* nodeOf(const std::vector<accessibility::Node>& tree, const QObject* object)
{
    for (const accessibility::Node& node : tree)
        if (node.object == object)
            return &node;
    return nullptr;
}

// A screen-reader user reaches every button by its title, and pressing it does what a tap does:
// the design button, like a tap, does nothing while disabled.
TEST(DesignAccessibility, EveryButtonIsNamedByItsTitleAndAnswersItsPressAsATap)
{
    // actionsPerPress is what one press or one tap adds to the counter: 1 for a working button, 0
    // for the disabled one.
    struct Case { const char* type; const char* properties; const char* title; int actionsPerPress; };
    const Case kCases[] = {
        {"DSButton", "title: \"开始\"", "开始", 1},
        {"DSButton", "title: \"开始\"; primary: true", "开始", 1},
        {"DSButton", "title: \"请稍候\"; controlState: \"disabled\"", "请稍候", 0},
        {"NativePrimaryButton", "title: \"继续\"", "继续", 1},
        {"NativeSecondaryButton", "title: \"返回\"", "返回", 1},
        {"NativeDangerButton", "title: \"删除本机全部数据\"", "删除本机全部数据", 1},
    };
    for (const Case& c : kCases) {
        // Names the case in a failure message, since every case runs through the same lines. A
        // failed ASSERT below leaves the whole test, so the cases after it do not run; a failed
        // EXPECT lets them go on.
        SCOPED_TRACE(std::string(c.type) + " " + c.properties);
        ViewHarness view;
        ASSERT_TRUE(view.loadSource(scene(c.type, c.properties), QSize(400, 200)));
        QQuickItem* control = view.item(QStringLiteral("control"));
        ASSERT_NE(control, nullptr);
        const std::vector<accessibility::Node> tree = accessibility::nodes(view.window());
        const accessibility::Node* node = nodeOf(tree, control);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->role, QAccessible::Button);
        EXPECT_EQ(node->name, QString::fromUtf8(c.title));

        // The press has to be accepted for the disabled button too; what differs is that its
        // action does not fire.
        ASSERT_TRUE(accessibility::press(control));
        EXPECT_EQ(view.root()->property("actions").toInt(), c.actionsPerPress);
        view.tap(control);
        // The counter is never reset, so the tap adds to the press before it: 1 and then 2 for a
        // working button, 0 and 0 for the disabled one. A press that fired twice would already
        // fail the check before the tap.
        EXPECT_EQ(view.root()->property("actions").toInt(), 2 * c.actionsPerPress);
        EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
        EXPECT_EQ(view.warnings(), std::vector<std::string>{});
    }
}

TEST(DesignAccessibility, ThePressOnTheSheetLinkPresentsTheSheet)
{
    ViewHarness view;
    ASSERT_TRUE(view.loadSource("import QtQuick\nimport Pinewick.Design\nItem { GradeSheetLink { objectName: \"control\" } }\n",
                                QSize(900, 700)));
    QQuickItem* link = view.item(QStringLiteral("control"));
    ASSERT_NE(link, nullptr);
    // The link has no counter as the buttons do; its own showing property tells whether the press
    // opened the sheet.
    ASSERT_TRUE(accessibility::press(link));
    EXPECT_TRUE(link->property("showing").toBool());
    EXPECT_EQ(view.warnings(), std::vector<std::string>{});
}

// A picture with words is read by them; one without is decoration, which a screen reader skips.
TEST(DesignAccessibility, APictureIsReadByItsWordsOrLeftOut)
{
    ViewHarness view;
    ASSERT_TRUE(view.loadSource("import QtQuick\nimport Pinewick.Design\nRow {\n"
                                "    BundleImage { objectName: \"logo\"; name: \"harbourmint-logo\"; words: \"汀舟游\"; width: 112; height: 28 }\n"
                                "    BundleImage { objectName: \"mark\"; name: \"brand-joystick\"; width: 58; height: 58 }\n"
                                "}\n",
                                QSize(400, 100)));
    const std::vector<accessibility::Node> tree = accessibility::nodes(view.window());
    const accessibility::Node* logo = nodeOf(tree, view.item(QStringLiteral("logo")));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->role, QAccessible::Graphic);
    EXPECT_EQ(logo->name, QStringLiteral("汀舟游"));
    // Decoration has to be missing from the tree altogether; a node with an empty name would still
    // be a stop for the reader.
    EXPECT_EQ(nodeOf(tree, view.item(QStringLiteral("mark"))), nullptr);
    EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
}

// A sign between read items may be left out of the tree as decoration; a word or a question
// mark left out is text a screen-reader user misses.
TEST(DesignAccessibility, OnlyASignMayBeLeftUnread)
{
    // Of the four texts, "←" is read as usual and "→" is ignored but is a sign, so neither is a
    // problem. The ignored "?" and "预判" are, which makes the two problems expected below.
    ViewHarness view;
    ASSERT_TRUE(view.loadSource("import QtQuick\nimport Pinewick.Design\nRow {\n"
                                "    TokenText { objectName: \"first\"; text: \"←\" }\n"
                                "    TokenText { objectName: \"sign\"; text: \"→\"; Accessible.ignored: true }\n"
                                "    TokenText { objectName: \"question\"; text: \"?\"; Accessible.ignored: true }\n"
                                "    TokenText { objectName: \"word\"; text: \"预判\"; Accessible.ignored: true }\n"
                                "}\n",
                                QSize(400, 100)));
    std::string problems;
    // Each problem ends with one line break, so counting the breaks counts the problems. The
    // joined string also serves as the message when a check fails, and the searches in it do not
    // depend on the order of the problems.
    for (const std::string& problem : view.accessibilityProblems())
        problems += problem + "\n";
    EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), 2) << problems;
    EXPECT_NE(problems.find("text '?' not read"), std::string::npos) << problems;
    EXPECT_NE(problems.find("text '预判' not read"), std::string::npos) << problems;
}

// Every component of the design kit, as the gallery shows them, reads completely.
TEST(DesignAccessibility, TheGalleryReadsCompletelyToAScreenReader)
{
    for (const char* page : {"Components.qml", "Grades.qml", "Backdrops.qml", "Sheet.qml"}) {
        SCOPED_TRACE(page);
        ViewHarness view;
        // GALLERY_DIR has to be a string literal set by the build, because it is joined to "/" at
        // compile time.
        ASSERT_TRUE(view.load(QUrl::fromLocalFile(QStringLiteral(GALLERY_DIR "/") + QString::fromLatin1(page)), {},
                              QSize(1180, 1320)));
        EXPECT_EQ(view.accessibilityProblems(), std::vector<std::string>{});
    }
}

} // namespace accessibility_test
