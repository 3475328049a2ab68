/*
 * Supplies the consent page's wording and buttons; the note and the button list depend on nothing
 * but the page state passed in, and both switch on permission.
 */
#include "checkin/consenttexts.h"

namespace ConsentTexts {

const std::vector<NoticeItem>& notice()
{
    static const std::vector<NoticeItem> items = {
        {"一、", "采集范围：任务行为数据（应答时点、完成时长、正确率）与设备环境参数（刷新率、像素比、输入方式）。"},
        {"二、", "不采集项：姓名、学校、地理位置、游戏账号、社交关系、广告标识；不启用摄像头、麦克风。测评数据不上传。"},
        {"三、", "存储与保存：测评数据仅存于本机，无云端副本，不向第三方提供。"},
        {"四、", "访问范围：测评结果在本机应用内查看；陪同监护人仅可查看完成科目数与候选编号，不提供分项数值。"},
        {"五、", "撤回与删除：监护人可通过删除本机数据撤回同意；测评结果及原始试次记录可一次性删除，删除后不可恢复。"},
    };
    return items;
}

std::optional<std::string> declinedNote(ds::PageState state)
{
    if (state != ds::PageState::permission)
        return std::nullopt;
    return "未取得监护人同意，本场测评不启动；未采集任何数据。可关闭窗口退出。";
}

std::vector<Action> actions(ds::PageState state)
{
    // After a decline the list has a single row: row 0 still agrees, and row 1 no longer exists.
    if (state == ds::PageState::permission)
        return {{"重新阅读并同意", true, Operation::agree}};
    return {
        {"已阅读并同意，继续", true, Operation::agree},
        {"不同意", false, Operation::decline},
    };
}

} // namespace ConsentTexts
