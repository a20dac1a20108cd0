/*
 * UIGameplayCutscene.h: CUIGameplayCutscene, the gameplay interface of the
 * CUTSCENE state. Each frame it looks at the scene through the camera node
 * "camera_set" chose (the origin when none, orthographic 6 high), keeps the
 * skipper on screen while no campaign setup view is there, shows the logo
 * while "show_logo" holds, and carries out the one pending view request of
 * its commands: "setup_campaign" shows the setup view, and
 * "hide_logo_and_campaign" closes it. "create_campaign <id> <difficulty>"
 * asks the host for the new campaign and, once the cloud is idle, binds the
 * simulation to it and resumes it; a taken id resumes whatever is loaded.
 * Main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/scene/objects/SGObject.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/gameplay/UIGameplay.h"

namespace vorn {

// The cutscene's commands, by id (registered in the order show_logo,
// setup_campaign, hide_logo_and_campaign, create_campaign).
enum ECutsceneCommand : I32 {
	CUTSCENE_CMD_SHOW_LOGO = 0,
	CUTSCENE_CMD_HIDE_LOGO_AND_CAMPAIGN = 1,
	CUTSCENE_CMD_SETUP_CAMPAIGN = 2,
	CUTSCENE_CMD_CREATE_CAMPAIGN = 3,
};

// What the next frame does with the setup view.
enum ECutsceneRequest : I32 {
	CUTSCENE_REQ_NONE = 0,
	CUTSCENE_REQ_SHOW_SETUP = 1,
	CUTSCENE_REQ_CLOSE_SETUP = 2,
	// Created: waits for an idle cloud, then starts it (held until the
	// interface goes).
	CUTSCENE_REQ_CREATED = 3,
};

class CUIGameplayCutscene : public CUIGameplay {
	VORN_DECLARE_CLASS()
public:
	static constexpr I32 kCommandCount = 4;
	static const char* const s_apszCommands[kCommandCount];
	static const I32 s_aiCommandIds[kCommandCount];
	// The orthographic view's height in world units.
	static constexpr float VIEW_HEIGHT = 6.0f;

	// The owner is the state that makes the interface and outlives it.
	static TSmartPtr<CUIGameplayCutscene> Create(IObject* pOwner, CGameWorld* pWorld);
	CUIGameplayCutscene(IObject* pOwner, CGameWorld* pWorld);
	~CUIGameplayCutscene() override;

	void UpdateState(Real dt) override;
	// The dotted path's names looked up one inside the other from the
	// scene's root; 0 and the node kept when a step is missing.
	I32 SetCamera(const TArray<String>& args) override;

	void OnCutsceneCommand(Event_UserCommand& e);

	IObject* GetOwner() const { return m_pOwner; }
	CSGObject* GetCameraNode() const { return m_CameraNode.Get(); }
	bool IsLogoShown() const { return m_bLogoShown; }
	I32 GetRequest() const { return m_iRequest; }
	const SUIImage& GetLogoImage() const { return m_LogoImage; }
	// The created campaign was started.
	bool IsCampaignStarted() const { return m_bStarted; }

private:
	void UpdateCamera(Real dt);
	void CreateCampaign(const String& id, const String& difficulty);

	IObject* m_pOwner;
	TWeakRef<CSGObject> m_CameraNode;
	TEventListener<Event_UserCommand> m_CutsceneListener;
	bool m_bLogoShown = false;
	SUIImage m_LogoImage;
	I32 m_iRequest = CUTSCENE_REQ_NONE;
	bool m_bStarted = false;
};

} // namespace vorn
