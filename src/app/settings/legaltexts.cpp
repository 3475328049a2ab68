/*
 * Holds the wording of the two legal documents and the raw names that stand for them. A raw name
 * is turned into a document on the way in, and the document then selects its title and paragraphs.
 * The contact details are joined in from the operator's constants, so a change there reaches both
 * the policy and the service line.
 */
#include "settings/legaltexts.h"

#include "settings/operatorcontact.h"

namespace LegalTexts {

std::string_view rawValue(LegalDoc doc)
{
    // A two-way choice: a further document would be named "terms" here and titled as the terms,
    // yet get the policy's paragraphs, until each function has a case for it.
    return doc == LegalDoc::privacy ? "privacy" : "terms";
}

std::optional<LegalDoc> fromRaw(std::string_view raw)
{
    if (raw == "privacy")
        return LegalDoc::privacy;
    if (raw == "terms")
        return LegalDoc::terms;
    // Empty text ends here too, which lets a caller use it to mean no document.
    return std::nullopt;
}

std::string_view title(LegalDoc doc)
{
    return doc == LegalDoc::privacy ? "隐私政策" : "使用条款";
}

std::vector<std::string> paragraphs(LegalDoc doc)
{
    // Literals with no comma between them join into one paragraph, so these four literals make
    // three paragraphs.
    if (doc == LegalDoc::terms)
        return {
            "「青橙棱镜」在本机提供电子竞技潜质测试和电子竞技潜质测评，包含反应、注意力和手眼协调计时，当场给出原始成绩。",
            "成绩是本机实测原始值。参考线是假设值，不是职业选手常模，样本 n=0。不提供分位、排名或与他人比较，不裁定生涯，"
            "也不是医学或心理诊断，不保证成为职业选手。",
            "除本页说明外，还适用 Apple 的标准最终用户许可协议。",
        };
    // The last paragraph starts from a std::string because two plain character pointers cannot be
    // added.
    return {
        "本政策说明「青橙棱镜」iOS 版如何处理信息。运营者是澄岚科技有限公司。",
        "测评只记录任务行为：应答时点、完成时长、正确率，以及设备刷新率、像素比、输入方式。另有匿名候选编号和监护人同意记录。",
        "不采集姓名、学校、地理位置、通讯录、照片、麦克风、游戏账号、社交关系、广告标识。不追踪，不接入第三方分析或广告。",
        "测评数据只存在这台设备上，不上传到本公司或任何第三方服务器，也没有云端副本。",
        "可在「数据与删除」里一次删除本机测评成绩和原始试次。删除后不能恢复。",
        "受试者可以是未成年人。开始前需监护人阅读并同意。",
        std::string("咨询请拨 ") + OperatorContact::kServicePhone + "，或打开 " + OperatorContact::kContactPageUrl +
            " 。本页是隐私政策全文。",
    };
}

} // namespace LegalTexts

namespace SettingsTexts {

std::string serviceLine()
{
    return std::string("客服电话 ") + OperatorContact::kServicePhone + "。运营者：澄岚科技有限公司。";
}

} // namespace SettingsTexts
