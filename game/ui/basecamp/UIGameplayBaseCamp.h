/*
 * UIGameplayBaseCamp.h: CUIGameplayBaseCamp, the interface of the BASECAMP
 * state, made by CreateBaseCampUI over the state's base-camp world.
 *
 * On its first update it makes one station per child of
 * "/game.ui.basecamp_stations" (a child of another type is left out). Every
 * frame it hands the stations to "main_view" (UIBaseCampView, which draws
 * their markers), keeps the top bar in its plain base-camp mode while no
 * station screen is open, steps the tutorial director and the stations,
 * runs a tapped station's command 0.4 s after the tap while the camera
 * turns to it, and shows the round and expedition debriefings behind their
 * background as soon as no other panel is open. After a round debriefing
 * has closed it may ask once whether the player wants to rate the game;
 * the back action asks whether to leave the campaign.
 *
 * A tap that no view takes picks the station whose icon point lies nearest
 * on screen within 250 pixels (the earlier one on a tie); a locked station
 * or none only shows every label for 5 s. Touches that are no tap go to the
 * base-camp camera.
 *
 * Its four commands, "set_base_cam", "set_available_stations",
 * "set_attention_stations" and "pick_drop_point", are registered while it
 * lives (ids 0 to 3 of its own listener). A station's "tap_cmd" is a console
 * line from the shipped definitions: running it is the point. Main thread
 * only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "game/ui/basecamp/BaseCampStation.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class CGameWorldBaseCamp;
class UIBaseCampView;

// The ids of the base camp's own commands.
enum EBaseCampCommand : I32 {
	BASECAMP_CMD_SET_BASE_CAM = 0,
	BASECAMP_CMD_SET_AVAILABLE_STATIONS = 1,
	BASECAMP_CMD_SET_ATTENTION_STATIONS = 2,
	BASECAMP_CMD_PICK_DROP_POINT = 3,
};

class CUIGameplayBaseCamp : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	// Seconds between a tap on a station and its command.
	static constexpr Real STATION_TAP_DELAY = 0.4f;
	// How near (in pixels) a tap must land to a station's icon point.
	static constexpr float TAP_RADIUS = 250.0f;
	// Seconds every label shows after a tap that picked nothing.
	static constexpr Real LABEL_SECONDS = 5.0f;

	explicit CUIGameplayBaseCamp(CGameWorldBaseCamp* pWorld);
	~CUIGameplayBaseCamp() override;

	void UpdateState(Real dt) override;
	I32 DispatchInput(CGameTouchInput& input) override;
	// Opens the exit question unless a popup is already open; always 1.
	I32 OnExitRequested() override;
	// The camera's orientation rows and its position.
	void GetListenerMatrix(float aMatrix[12]) override;
	void OnBaseCampCommand(Event_UserCommand& e);

	// The first station of that name, letters in any case; null when none.
	CBaseCampStation* FindStation(const String& name) const;
	// The views under the root, made when missing and opened (or closed).
	UIBaseCampView* ShowMainView();
	void ShowDebriefingBackground(bool bShow);
	void ShowExpeditionDebriefing();
	void ShowRoundDebriefing();

	const TArray<TSmartPtr<CBaseCampStation>>& GetStations() const { return m_aStations; }
	CBaseCampStation* GetPickedStation() const { return m_spPickedStation; }
	CBaseCampStation* GetFocusStation() const { return m_spFocusStation; }
	// The command waiting for its delay; empty when none.
	const String& GetPendingCommand() const { return m_sPendingCommand; }
	Real GetTapDelay() const { return m_fTapDelay; }
	CGameWorldBaseCamp* GetBaseCampWorld() const;
	// The station a tap at the screen point picks: the marker drawn there,
	// else the nearest station point within TAP_RADIUS; null for none.
	CBaseCampStation* PickStation(float x, float y);

private:
	void LoadStations();
	void ShowAllLabels();
	void UpdateDebriefings();
	void SetAvailableStations(const TArray<SToken>& args);
	void SetAttentionStations(const TArray<SToken>& args);
	void PickDropPoint();

	TEventListener<Event_UserCommand> m_BaseCampListener;
	bool m_bReloadStations = true;
	TArray<TSmartPtr<CBaseCampStation>> m_aStations;
	TSmartPtr<CBaseCampStation> m_spPickedStation;
	TSmartPtr<CBaseCampStation> m_spFocusStation;
	String m_sPendingCommand;
	Real m_fTapDelay = 0.0f;
	SUISound m_sndStationTap;
	bool m_bRoundOutputSeen = false;
	// A station screen was shown (not closing) last frame.
	bool m_bStationShown = false;
};

// The BASECAMP state's interface over its world.
TSmartPtr<CUIGameplayBaseCamp> CreateBaseCampUI(CGameWorldBaseCamp* pWorld);

} // namespace vorn
