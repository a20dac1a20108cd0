#include "game/ui/UIStyles.h"

#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"

namespace vorn {

void ReloadUIStyles() {
	CEngineGameApp* pApp = EngineApp();
	CDatabase* pDb = pApp ? pApp->GetMainDatabase() : nullptr;
	if (!pDb)
		return;
	pDb->GetRoot().ResolvePath("/game.ui.styles").Delete(false);
	pDb->LoadText("data/db/uigame.hxx");
}

} // namespace vorn
