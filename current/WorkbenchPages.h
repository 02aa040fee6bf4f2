#pragma once
// How the detail pages meet the selection workbench. Each page is a form of its own, made by a
// maker registered here and placed on its sheet of the workbench's page control, filling it. A
// page not registered leaves its sheet empty. The workbench calls a page through the interface of
// its kind (a page widget implements it); the pages call the workbench back through its public
// operations (RefreshMotorCells, EnterBeltMode, LeaveBeltMode, ShowCurvePointInRow, the belt-drive
// list and the duty grid).
//
// A page's maker must be registered before the workbench is first created; the workbench makes
// every page once, at its creation, and keeps it for its whole life.
#include <functional>
#include <string>

class CResultRecord;
class FanSelItem;
class QWidget;
class TDgvUnit;

// The sheets of the page control, in the order of the detail buttons.
enum class WorkbenchPage : int { Type = 0, Map = 1, Parts = 2, Size = 3, Belt = 4, Handbook = 5 };
inline constexpr int WorkbenchPageCount = 6;

// Fan-type tree (sheet "tsType").
class TypePageInterface {
public:
    virtual ~TypePageInterface() = default;
    // The ticked use and fan type (empty when none) and the fan type's motor type, which keeps its
    // earlier value when no fan type is ticked.
    virtual void GetCheckedSeries(std::string& useCode, std::string& fanTypeCode, std::string& motorType) = 0;
    // Puts the ticked use, fan type, series and models into the item.
    virtual void StoreTypeChoice(FanSelItem& item) = 0;
};

// Performance curves (sheet "tsMap").
class MapPageInterface {
public:
    virtual ~MapPageInterface() = default;
    virtual void ShowItem(FanSelItem* item) = 0;
};

// Accessories (sheet "tsParts").
class PartsPageInterface {
public:
    virtual ~PartsPageInterface() = default;
    virtual void LoadItem(FanSelItem& item) = 0;
};

// Outline dimensions (sheet "tsSize").
class SizePageInterface {
public:
    virtual ~SizePageInterface() = default;
    virtual void ShowItem(const std::string& sizeTypeName, FanSelItem& item) = 0;
};

// Belt drive (sheet "tsBelt").
class BeltPageInterface {
public:
    virtual ~BeltPageInterface() = default;
    virtual void ShowItem(FanSelItem& item) = 0;
    // index -1: the item's stored design.
    virtual void ShowDesign(int index, const CResultRecord& design, FanSelItem& item) = 0;
};

// Technical handbook (sheet "tsHandbook").
class HandbookPageInterface {
public:
    virtual ~HandbookPageInterface() = default;
    virtual void ShowHandbook(const std::string& handbookName) = 0;
};

// Makes a page as a child of its sheet. The returned widget implements the page's interface.
using WorkbenchPageMaker = std::function<QWidget*(QWidget* sheet, TDgvUnit& workbench)>;

// Registers (or, with an empty maker, removes) the maker of a page.
void SetWorkbenchPageMaker(WorkbenchPage page, WorkbenchPageMaker maker);
const WorkbenchPageMaker& GetWorkbenchPageMaker(WorkbenchPage page);
