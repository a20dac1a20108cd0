/*
 * Decides how the credits end, whether the roll or the skipper sends the command. The constructor
 * registers "end_credits" with the main database, OnUserCommand picks between the question and the
 * fade, and UpdateState keeps the two child views or closes them. m_iCreditsState links the two:
 * the handler changes it and the next update acts on it.
 */
#include "game/ui/frontend/UIGameplayCredits.h"

#include "engine/core/text/StringUtil.h"
#include "engine/db/Database.h"
#include "engine/db/console/CommandLine.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/Token.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/ui/frontend/UICreditsView.h"
#include "game/ui/frontend/UICutsceneSkipper.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UITransitions.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(CUIGameplayCredits, CUIGameplay);

namespace {

CDatabase* CreditsDatabase() {
	CEngineGameApp* pApp = EngineApp();
	return pApp ? pApp->GetMainDatabase() : nullptr;
}

template <typename T> T* CreditsChild(IUIItem& root, const char* name) {
	IUIItem* pItem = root.FindChild(String(name));
	// The lookup is by name, so the class is checked before the cast; a child of another type
	// counts as not found.
	return pItem && IsKindOf(pItem, &T::s_ClassDesc) ? static_cast<T*>(pItem) : nullptr;
}

} // namespace

CUIGameplayCredits::CUIGameplayCredits(CGameWorld* pWorld) : CUIGameplay(pWorld) {
	if (CDatabase* pDb = CreditsDatabase())
		pDb->RegisterCommand(CMD_END_CREDITS, "end_credits", "", m_CreditsListener, this,
			&CUIGameplayCredits::OnUserCommand);
	m_pTransition = &GetTransitionFade()->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), UNCOVER_SPEED);
}

CUIGameplayCredits::~CUIGameplayCredits() {
	// The listener is bound to this object, so it has to leave the database before the object
	// goes.
	if (CDatabase* pDb = CreditsDatabase())
		pDb->RemoveCommandListener(m_CreditsListener);
}

float CUIGameplayCredits::ReadFadeSpeed(const char* pszArgument) {
	if (!pszArgument)
		return DEFAULT_FADE_SPEED;
	const float speed = float(ParseFloat(pszArgument, nullptr));
	// A speed of 0, below it or not a number would never cover the screen,
	// and the credits would stay for good.
	return std::isfinite(speed) && speed > 0.0f ? speed : DEFAULT_FADE_SPEED;
}

void CUIGameplayCredits::OnUserCommand(Event_UserCommand& e) {
	if (e.id != CMD_END_CREDITS)
		return;
	IUIAppHost* pHost = GetUIAppHost();
	if (pHost && pHost->IsCampaignEnded()) {
		SCommandLine line("popup_yes_no");
		line.AddQuoted("ui_explore_mode");
		line.AddQuotedW(SLocString("ui_explore_mode_msg").GetText());
		line.AddQuoted("sim explore;go_home");
		line.AddQuoted("exit_campaign");
		line.AddQuoted("ui_explore_mode");
		line.AddQuoted("ui_exit_campaign_title");
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand(line.GetText());
		m_iCreditsState = STATE_ASKED;
		return;
	}
	// The first item is the command word, so a speed needs a count above 1: the skipper's
	// "end_credits 3" fades at 3, the roll's bare "end_credits" at 0.4.
	const char* pszSpeed = e.args && e.args->GetCount() > 1 ? (*e.args)[1].text.GetText() : nullptr;
	m_fFadeSpeed = ReadFadeSpeed(pszSpeed);
	TransitionTo(String(), &GetTransitionFade()->Set(Color4(1.0f, 0.0f, 0.0f, 0.0f), m_fFadeSpeed),
		String("exit_campaign"));
}

void CUIGameplayCredits::UpdateState(Real dt) {
	(void)dt;
	UIViewController* pRoot = &GetRoot();
	if (m_iCreditsState != STATE_ASKED) {
		ShowChildView<UICreditsView>(pRoot, String("credits_view"), true, String());
		ShowChildView<UICutsceneSkipper>(pRoot, String("skipper"), true, String("end_credits 3"));
		return;
	}
	// Runs on each update while the question stands; once a view is gone its lookup gives null and
	// is passed over.
	if (UICreditsView* pView = CreditsChild<UICreditsView>(*pRoot, "credits_view"))
		pView->BeginClose(false);
	if (UICutsceneSkipper* pSkipper = CreditsChild<UICutsceneSkipper>(*pRoot, "skipper"))
		pSkipper->BeginClose(false);
}

} // namespace vorn
