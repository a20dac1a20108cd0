/*
 * Gives the gameplay interfaces their console commands. The base class matches a command by name,
 * while the cutscene interface registers its own with the main database and stores each call as a
 * line of text. Its constructor and destructor form a pair around m_Listener.
 */
#include "game/ui/UIGameplay.h"

#include "engine/db/Database.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/platform/EngineGameApp.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/world/GameWorldBaseCamp.h"
#include "game/world/GameWorldMap.h"

#include <cstring>

namespace vorn {

VORN_DEFINE_CLASS(CUIGameplay, CUIBase);
VORN_DEFINE_CLASS(CUIGameplayBaseCamp, CUIGameplay);
VORN_DEFINE_CLASS(CUIGameplayWorldMap, CUIGameplay);
VORN_DEFINE_CLASS(CUIGameplayScenario, CUIGameplay);
VORN_DEFINE_CLASS(CUIGameplayCutscene, CUIGameplay);

// Gives 0 for camera_set and 1 for any other name, null included.
I32 CUIGameplay::HandleCommand(const char* name, const TArray<String>& args) {
	if (name && std::strcmp(name, "camera_set") == 0)
		return SetCamera(args);
	return 1;
}

I32 CUIGameplay::SetCamera(const TArray<String>& args) {
	(void)args;
	return 0;
}

CUIGameplayBaseCamp::CUIGameplayBaseCamp(CGameWorldBaseCamp* pWorld) : CUIGameplay(pWorld) {}

CUIGameplayWorldMap::CUIGameplayWorldMap(CGameWorldMap* pWorld) : CUIGameplay(pWorld) {}

CUIGameplayScenario::CUIGameplayScenario(CGameWorldScenario* pWorld) : CUIGameplay(pWorld) {}

namespace {

const char* const kCutsceneCommands[] = {"show_logo", "setup_campaign", "hide_logo_and_campaign", "hud_text"};

CDatabase* Database() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

} // namespace

CUIGameplayCutscene::CUIGameplayCutscene(CGameWorld* pWorld) : CUIGameplay(pWorld) {
	// The index doubles as the command's id, from 0 for show_logo to 3 for hud_text; the bound
	// must match the table's length.
	if (CDatabase* pDb = Database())
		for (I32 i = 0; i < 4; ++i)
			pDb->RegisterCommand(i, kCutsceneCommands[i], "", m_Listener, this, &CUIGameplayCutscene::OnUserCommand);
}

CUIGameplayCutscene::~CUIGameplayCutscene() {
	// The commands were registered with this object as their target, so they must go before it
	// does.
	if (CDatabase* pDb = Database())
		pDb->RemoveCommandListener(m_Listener);
}

void CUIGameplayCutscene::OnUserCommand(Event_UserCommand& e) {
	String line;
	// Arguments "a", "b" and "c" become "a b c"; a call without arguments still adds an empty
	// line.
	for (UI32 i = 0; e.args && i < e.args->GetCount(); ++i) {
		if (i > 0)
			line.Append(String(" "));
		line.Append((*e.args)[i].text);
	}
	m_aCommands.Add(line);
}

} // namespace vorn
