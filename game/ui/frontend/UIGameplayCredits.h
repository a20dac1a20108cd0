/*
 * UIGameplayCredits.h: CUIGameplayCredits, the gameplay interface of the
 * CREDITS state. It keeps the rolling credits ("credits_view") and a
 * skipper ("skipper", whose skip sends "end_credits 3") on screen and
 * handles "end_credits": a campaign that has reached its end asks whether
 * to keep exploring (and closes the roll and the skipper while the question
 * waits); any other leaves the campaign with "exit_campaign" behind a fade
 * to black at the command's speed (0.4 a second when none is given or the
 * given one is not a finite positive number). The interface itself
 * uncovers slowly, at 0.5 a second. Main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "game/ui/gameplay/UIGameplay.h"

namespace vorn {

class CUIGameplayCredits : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	static constexpr I32 CMD_END_CREDITS = 0;
	static constexpr float DEFAULT_FADE_SPEED = 0.4f;
	static constexpr float UNCOVER_SPEED = 0.5f;
	// 0 while the credits run, 2 once the explore question was asked.
	static constexpr I32 STATE_ASKED = 2;

	explicit CUIGameplayCredits(CGameWorld* pWorld);
	~CUIGameplayCredits() override;

	void UpdateState(Real dt) override;
	void OnUserCommand(Event_UserCommand& e);

	// The speed "end_credits" fades with for its first argument (null: none).
	static float ReadFadeSpeed(const char* pszArgument);

	I32 GetCreditsState() const { return m_iCreditsState; }
	// The speed of the last fade "end_credits" began; 0 before.
	float GetFadeSpeed() const { return m_fFadeSpeed; }

private:
	TEventListener<Event_UserCommand> m_CreditsListener;
	I32 m_iCreditsState = 0;
	float m_fFadeSpeed = 0.0f;
};

} // namespace vorn
