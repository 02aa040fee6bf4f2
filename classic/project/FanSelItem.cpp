#include "classic/project/FanSelItem.h"

#include "classic/project/SelectCal.h"
#include "common/lang/MultiLanguage.h"
#include "platform/base/DateTime.h"
#include "platform/base/Dialogs.h"

#include <atomic>

namespace classic {

namespace {

std::uint64_t NextItemId()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

std::string& NewItemFanUseSetting()
{
    static std::string key;
    return key;
}

} // namespace

void SetNewItemFanUse(std::string key) { NewItemFanUseSetting() = std::move(key); }
const std::string& NewItemFanUse() { return NewItemFanUseSetting(); }

FanSelItem::FanSelItem() : CreateTime(platform::DateTimeNow()), FanUse(NewItemFanUse()), id_(NextItemId()) {}

FanSelItem::~FanSelItem() { ForgetSelectItem(this); }

bool FanSelItem::HasSelectedResult() const { return Selected >= 0 && Selected < Results.GetCount(); }

CResultRecord* FanSelItem::GetSelectedResult()
{
    if (!HasSelectedResult()) {
        platform::ShowMessage(LgText("FanSelItem *", "没有选型结果"));
        return nullptr;
    }
    return Results.GetItem(Selected);
}

void FanSelItem::ClearResults()
{
    Results.Clear();
    Selected = -1;
}

int FanSelItem::GetKind() const
{
    if (!HasSelectedResult())
        return Kind;
    return const_cast<CCalResult&>(Results).GetItem(Selected)->kind;
}

std::string FanSelItem::GetCategoryCaption()
{
    if (Kind == -1 && !HasSelectedResult())
        return {};
    const std::string name = GetSelectCal(this)->GetCategoryName();
    return CMultiLanguage::GetInstance().TranslateByGroupName("fan-type", name, name);
}

} // namespace classic
