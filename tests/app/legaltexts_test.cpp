/*
 * Checks the wording of the settings texts and the handling of outgoing links through plain
 * function calls, with no window and no browser. A legal document is found by its raw value and
 * then read as a title and a list of paragraphs. The contact lines are built from the same
 * OperatorContact constants that the texts must contain, so a new phone number passes while
 * changed wording fails. The link tests pass each string through webAddress first and give the
 * result to isWebAddress or open, where a lambda stands in for the system's browser.
 */
#include "settings/legaltexts.h"

#include "settings/operatorcontact.h"
#include "settings/outsidelinks.h"

#include <gtest/gtest.h>

#include <vector>

namespace legaltexts_test {

TEST(LegalTexts, TheDocumentsReadBackFromTheirRawValuesOnly)
{
    EXPECT_EQ(LegalTexts::fromRaw("privacy"), LegalDoc::privacy);
    EXPECT_EQ(LegalTexts::fromRaw("terms"), LegalDoc::terms);
    // Matching is exact: wrong case, a missing letter or a trailing space gives no document rather
    // than the nearest one.
    for (const char* other : {"", "Privacy", "TERMS", "term", "privacy "})
        EXPECT_FALSE(LegalTexts::fromRaw(other)) << other;
    for (LegalDoc doc : {LegalDoc::privacy, LegalDoc::terms})
        EXPECT_EQ(LegalTexts::fromRaw(LegalTexts::rawValue(doc)), doc);
    EXPECT_EQ(LegalTexts::title(LegalDoc::privacy), "隐私政策");
    EXPECT_EQ(LegalTexts::title(LegalDoc::terms), "使用条款");
}

TEST(LegalTexts, ThePolicyHasSevenParagraphsEndingInTheOperatorsContact)
{
    const std::vector<std::string> p = LegalTexts::paragraphs(LegalDoc::privacy);
    // ASSERT, since p[5] and p[6] below would read past the end of a shorter vector.
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0], "本政策说明「青橙棱镜」iOS 版如何处理信息。运营者是澄岚科技有限公司。");
    EXPECT_EQ(p[5], "受试者可以是未成年人。开始前需监护人阅读并同意。");
    EXPECT_EQ(p[6], std::string("咨询请拨 ") + OperatorContact::kServicePhone + "，或打开 " +
                        OperatorContact::kContactPageUrl + " 。本页是隐私政策全文。");
    EXPECT_EQ(LegalTexts::paragraphs(LegalDoc::terms).size(), 3u);
    EXPECT_EQ(LegalTexts::paragraphs(LegalDoc::terms).back(), "除本页说明外，还适用 Apple 的标准最终用户许可协议。");
}

TEST(SettingsTexts, TheServiceLineCarriesThePhoneNumber)
{
    EXPECT_EQ(SettingsTexts::serviceLine(),
              std::string("客服电话 ") + OperatorContact::kServicePhone + "。运营者：澄岚科技有限公司。");
}

TEST(OutsideLinks, TheConfiguredAddressesAreWebAddresses)
{
    EXPECT_TRUE(OutsideLinks::isWebAddress(OutsideLinks::webAddress(OperatorContact::kContactPageUrl)));
    EXPECT_TRUE(OutsideLinks::isWebAddress(OutsideLinks::webAddress(OperatorContact::kLicencePageUrl)));
    for (const char* bad : {"", "support.example/contact", "file:///etc/passwd", "https://", "mailto:a@b.example",
                            "javascript:alert(1)"})
        EXPECT_FALSE(OutsideLinks::isWebAddress(OutsideLinks::webAddress(bad))) << bad;
}

TEST(OutsideLinks, OpeningHandsTheAddressOverAndSurvivesNoBrowser)
{
    std::vector<QUrl> opened;
    const QUrl contact = OutsideLinks::webAddress(OperatorContact::kContactPageUrl);
    EXPECT_TRUE(OutsideLinks::open(contact, [&](const QUrl& url) { opened.push_back(url); return true; }));
    EXPECT_EQ(opened, std::vector<QUrl>{contact});
    // No browser: the system says no, and that is all.
    EXPECT_FALSE(OutsideLinks::open(contact, [](const QUrl&) { return false; }));
    // An empty opener gives false, just as a refusing one does, instead of being called.
    EXPECT_FALSE(OutsideLinks::open(contact, {}));
    // Something that is no web address is never handed to the system.
    EXPECT_FALSE(OutsideLinks::open(OutsideLinks::webAddress("file:///tmp/x"), [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    }));
    // Still the single entry from the first open; the lambda above would have added a second.
    EXPECT_EQ(opened.size(), 1u);
}

} // namespace legaltexts_test
