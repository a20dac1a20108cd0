/*
 * UIGameplayTitle.h: CUIGameplayTitle, the gameplay interface of the TITLE
 * state: the title scene seen through its node "Ortho", the logo, the title
 * menu and, on demand, the save slots, the change log and the platform's
 * achievements screen. The views never act on the application: they close
 * with a command line, and the interface's six commands (ids 0 to 5 on its
 * own listener) turn each into a request that the next frame's update
 * carries out. A continue waits while the cloud is busy, then binds the
 * simulation to the loaded campaign and goes home behind a fade; a finished
 * campaign first asks whether to play on exploring. Main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "game/ui/gameplay/UIGameplay.h"

namespace vorn {

// The title's commands, in registration order.
enum ETitleCommand : I32 {
	TITLE_CMD_LOAD_CAMPAIGN = 0,
	TITLE_CMD_SETUP_CAMPAIGN = 1,
	TITLE_CMD_SHOW_TITLE = 2,
	TITLE_CMD_SHOW_SAVE_SLOTS = 3,
	TITLE_CMD_SHOW_CHANGELOG = 4,
	TITLE_CMD_SHOW_ACHIEVEMENT = 5,
};

// What the next frame does.
enum ETitleRequest : I32 {
	TITLE_REQ_NONE = 0,
	TITLE_REQ_SHOW_TITLE = 1,
	TITLE_REQ_SHOW_SAVE_SLOTS = 2,
	TITLE_REQ_NEW_CAMPAIGN = 3,
	TITLE_REQ_ASK_EXPLORE = 4,
	TITLE_REQ_CONTINUE = 5,
};

// The difficulty "setup_campaign" stores: a plain name (letters, digits and
// "_", at most 32), else "easy"; it later joins console lines, the saved
// settings name and a style path.
String SanitiseDifficulty(const String& text);

class CUIGameplayTitle : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	static constexpr I32 kCommandCount = 6;
	static const char* const s_apszCommands[kCommandCount];

	explicit CUIGameplayTitle(CGameWorld* pWorld);
	~CUIGameplayTitle() override;

	void UpdateState(Real dt) override;
	// The exit question, unless a popup is open; always handled.
	I32 OnExitRequested() override;

	void OnTitleCommand(Event_UserCommand& e);

	I32 GetRequest() const { return m_iRequest; }
	const String& GetSaveSlotArgument() const { return m_SaveSlotArgument; }

private:
	void UpdateCamera(Real dt);
	void UpdateLogo();
	void Continue();
	void AskExplore();

	TEventListener<Event_UserCommand> m_TitleListener;
	I32 m_iRequest = TITLE_REQ_SHOW_TITLE;
	String m_SaveSlotArgument;
};

} // namespace vorn
