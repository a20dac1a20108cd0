/*
 * UIUpgradeViews.h: the popups that offer a station's next level
 * ("popup_upgrade_station") and one more operative slot of a station
 * ("popup_upgrade_slot"). For now each keeps the texts it was opened with;
 * the description, the cost and the confirm button are not built yet.
 * Both lie with the game dialogs. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class IUIUpgradeView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// The listener is not owned and may be null.
	IUIUpgradeView(IUIViewCloseListener* pListener, const DBRef& style, const String& station);
	~IUIUpgradeView() override;

	const String& GetStation() const { return m_Station; }

	I32 GetViewKind() const override { return UI_VIEW_POPUP; }
	I32 GetLayer() const override { return 400; }
	bool IsModal() const override { return true; }

private:
	String m_Station;
};

class UIUpgradeStationView : public IUIUpgradeView {
	VORN_DECLARE_CLASS()
public:
	// command: the console line that buying the level runs.
	UIUpgradeStationView(IUIViewCloseListener* pListener, const String& station, const String& command);
	~UIUpgradeStationView() override;

	const String& GetCommand() const { return m_Command; }

private:
	String m_Command;
};

class UIUpgradeSlotView : public IUIUpgradeView {
	VORN_DECLARE_CLASS()
public:
	// slotCommand: the command name of the slot that would be added;
	// command: the console line that buying the slot runs.
	UIUpgradeSlotView(IUIViewCloseListener* pListener, const String& station, const String& slotCommand,
	                  const String& command);
	~UIUpgradeSlotView() override;

	const String& GetSlotCommand() const { return m_SlotCommand; }
	const String& GetCommand() const { return m_Command; }

private:
	String m_SlotCommand;
	String m_Command;
};

} // namespace vorn
