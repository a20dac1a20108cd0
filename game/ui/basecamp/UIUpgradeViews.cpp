#include "game/ui/basecamp/UIUpgradeViews.h"

#include "game/ui/style/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(IUIUpgradeView, IUIView);
VORN_DEFINE_CLASS(UIUpgradeStationView, IUIUpgradeView);
VORN_DEFINE_CLASS(UIUpgradeSlotView, IUIUpgradeView);

IUIUpgradeView::IUIUpgradeView(IUIViewCloseListener* pListener, const DBRef& style, const String& station)
    : IUIView(style, pListener), m_Station(station) {}

IUIUpgradeView::~IUIUpgradeView() {}

UIUpgradeStationView::UIUpgradeStationView(IUIViewCloseListener* pListener, const String& station,
                                           const String& command)
    : IUIUpgradeView(pListener, GetUIStyle("station_upgrade_dialog"), station), m_Command(command) {}

UIUpgradeStationView::~UIUpgradeStationView() {}

UIUpgradeSlotView::UIUpgradeSlotView(IUIViewCloseListener* pListener, const String& station,
                                     const String& slotCommand, const String& command)
    : IUIUpgradeView(pListener, GetUIStyle("slot_upgrade_dialog"), station), m_SlotCommand(slotCommand),
      m_Command(command) {}

UIUpgradeSlotView::~UIUpgradeSlotView() {}

} // namespace vorn
