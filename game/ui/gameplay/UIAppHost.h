/*
 * UIAppHost.h: IUIAppHost, what the interface asks of the game application
 * that sits above it: the 2D batcher it draws through, the fonts its
 * styles name and the blurred panel of its graphics settings. The
 * application installs itself while it lives; tests install their own.
 * The database, the console, the audio and resource managers come through
 * EngineApp(). The host is not owned. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"
#include "engine/db/DBRef.h"
#include "game/sim/round/SimSlotSummary.h"

namespace vorn {

class CDraw3D;
class CDrawBase;
class CSimulation;
struct SInputDeviceTracker;
class CFontCollection;
class CGenboxCollection;

class IUIAppHost {
public:
	virtual ~IUIAppHost() {}
	// The application's first 2D batcher; null before the front end exists.
	virtual CDrawBase* GetUIDraw() = 0;
	// The application's font collection; null before the fonts are set up.
	virtual CFontCollection* GetUIFonts() = 0;
	// The default atlas box collection; null before the plates are loaded.
	virtual CGenboxCollection* GetUIGenboxes() = 0;
	// The application's 3D plane batchers 0..2; null outside.
	virtual CDraw3D* GetDraw3D(UI32 uiIndex) const = 0;
	virtual SInputDeviceTracker& GetInputDeviceTracker() = 0;
	// The running time in seconds, advanced every frame.
	virtual double GetClock() const = 0;
	virtual void SetClock(double clock) = 0;
	// The campaign's simulation; null before it exists.
	virtual CSimulation* GetSimulation() = 0;
	// Starts the stage of that name; ignored while a stage loads.
	virtual void GoToStage(const String& name) = 0;
	virtual I32 SaveGame() = 0;
	// Leaves the campaign for the title screen's cutscene.
	virtual void ExitToTitle() = 0;
	// Whether the player may be asked to rate the game now; a host without
	// a campaign never asks.
	virtual bool ShouldAskForRating() { return false; }
	// Fills the rectangle with the screen behind it blurred by the strength
	// and tinted, or at low graphics detail with the flat colour.
	virtual void DrawBlurPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint, const Color4& flat) = 0;
	// As DrawBlurPanel, for a panel whose opaque tint, with what its view
	// draws beside it, hides the whole screen: a page's dimmed backdrop.
	virtual void DrawBackdropPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint,
		const Color4& flat) {
		DrawBlurPanel(batch, rect, iStrength, tint, flat);
	}
	// Asked before the frame's scene is drawn, for the backdrop panel the
	// frame will draw: whether the scene is left undrawn, the last frame's
	// blur of it standing in.
	virtual bool SkipSceneUnderBackdrop(const CDrawBase& batch, const Rect& rect, I32 iStrength) {
		(void)batch, (void)rect, (void)iStrength;
		return false;
	}
	// The result the application console's last line left: "" when no
	// command took the line or the command left none.
	virtual String GetConsoleResult() const { return String(); }

	// ---- the front end: the save manager's campaigns and the profile. A
	// host without saves answers as an empty save.
	// Loads the campaign save of that id into the save's campaign node.
	virtual bool LoadCampaign(const char* id) { return (void)id, false; }
	virtual bool HasCampaign() const { return false; }
	// The save's campaign node; null while there is none.
	virtual DBRef GetCampaign() const { return DBRef(); }
	virtual void RefreshLists() {}
	virtual DBRef GetLocalList() const { return DBRef(); }
	virtual DBRef GetCloudList() const { return DBRef(); }
	// One record per campaign save, local ones first.
	virtual void GetSaveSlots(TArray<SSaveSlotInfo>& out) { out.RemoveAll(); }
	// The two name-part nodes of a campaign id; false when either is missing.
	virtual bool ResolveCampaignName(const String& id, DBRef& first, DBRef& second) const {
		(void)id;
		(void)first;
		(void)second;
		return false;
	}
	virtual StringW GetCampaignTitle(const String& id) const { return (void)id, StringW(u"<INVALID NAME>"); }
	// The player profile node.
	virtual DBRef GetProfile() { return DBRef(); }
	// Applies the profile's settings (volumes, language, graphics detail);
	// false, and nothing done, when the profile is not a player profile.
	virtual bool ApplyProfileSettings() { return false; }
	// The graphics detail level in effect (0 low, 1 medium, 2 high).
	virtual I32 GetGfxDetailLevel() { return 2; }
	// A cloud transfer of the saves is pending.
	virtual bool IsCloudBusy() const { return false; }
	// Plays a cutscene stage (bTitleScreen: the title's own).
	virtual void PlayCutscene(const String& name, bool bTitleScreen) {
		(void)name;
		(void)bTitleScreen;
	}
	// Empties the save's campaign node for a new campaign of that id and
	// difficulty; false while the cloud is busy or when a local or cloud
	// save has the id.
	virtual bool NewCampaign(const String& id, const String& difficulty) {
		(void)id;
		(void)difficulty;
		return false;
	}
	// Goes on with the save's campaign by its simulation's state; the
	// title's cutscene when the campaign has no name.
	virtual void ResumeCampaign() {}
	// The platform's achievements screen; 1 when it was shown.
	virtual I32 ShowAchievementsUI() { return 0; }
	// The campaign has reached its end (the credits then ask whether to
	// keep exploring).
	virtual bool IsCampaignEnded() const { return false; }
};

// Null uninstalls.
void SetUIAppHost(IUIAppHost* pHost);
IUIAppHost* GetUIAppHost();

} // namespace vorn
