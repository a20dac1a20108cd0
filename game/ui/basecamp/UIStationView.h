/*
 * UIStationView.h: IUIStationView, the screen of one base-camp station, and
 * the seven stations' screens. "ui_show_station" makes one with its default
 * constructor, adds it to the root under the station's name and keeps it as
 * the open station screen; the gameplay interface hands it the UI commands
 * it does not answer itself ("ui_refresh_station", "ui_refresh_mail"). Until
 * the stations' pages, lists and bottom bar are built, a screen is a framed
 * panel over the middle of the camp with the station's name as its title:
 * the player leaves it with a tap beside it, its close button or the back
 * action, so the camp takes touches again. A screen keeps the ids of the
 * commands it was handed. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "game/ui/view/UIFramedView.h"

namespace vorn {

struct Event_UserCommand;

class IUIStationView : public IUIFramedView {
	VORN_DECLARE_CLASS()
public:
	IUIStationView();
	~IUIStationView() override;

	virtual void OnUICommand(Event_UserCommand& e);
	// The ids of the commands handed to OnUICommand, oldest first.
	const TArray<I32>& GetReceivedCommands() const { return m_aReceivedCommands; }

	// The title is the display name of the station definition that bears
	// the view's name (letters in any case); the panel takes the middle of
	// the frame and leaves the camp showing around it.
	void CreateContent(const Rect& frame) override;
	// Closes, whatever the style says of a close button.
	bool OnBack() override;

	// Above the base camp's own view, below the popups and the top bar.
	I32 GetLayer() const override { return 2; }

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
