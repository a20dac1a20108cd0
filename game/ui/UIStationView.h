/*
 * UIStationView.h: IUIStationView, the full-screen screen of one base-camp
 * station, and the seven stations' screens. "ui_show_station" makes one
 * with its default constructor and keeps it as the open station screen;
 * the gameplay interface hands it the UI commands it does not answer
 * itself ("ui_refresh_station", "ui_refresh_mail"). For now a screen
 * keeps the ids of the commands it was handed; its pages, lists and bottom
 * bar are not built yet. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "game/ui/UIView.h"

namespace vorn {

struct Event_UserCommand;

class IUIStationView : public IUIView {
	VORN_DECLARE_CLASS()
public:
	IUIStationView();
	~IUIStationView() override;

	virtual void OnUICommand(Event_UserCommand& e);
	// The ids of the commands handed to OnUICommand, oldest first.
	const TArray<I32>& GetReceivedCommands() const { return m_aReceivedCommands; }

	// Above the base camp's own view, below the popups and the top bar.
	I32 GetLayer() const override { return 2; }
	I32 GetViewKind() const override { return UI_VIEW_FRAMED; }
	bool IsModal() const override { return true; }

private:
	TArray<I32> m_aReceivedCommands;
};

class UIRecruitmentCenter final : public IUIStationView {
	VORN_DECLARE_CLASS()
};

class UIBarracks final : public IUIStationView {
	VORN_DECLARE_CLASS()
};

class UIArmory final : public IUIStationView {
	VORN_DECLARE_CLASS()
};

class UIFieldHospital final : public IUIStationView {
	VORN_DECLARE_CLASS()
};

class UITreatmentCenter final : public IUIStationView {
	VORN_DECLARE_CLASS()
};

class UICommandCenter final : public IUIStationView {
	VORN_DECLARE_CLASS()
};

class UIDeploymentStation final : public IUIStationView {
	VORN_DECLARE_CLASS()
};

} // namespace vorn
