/*
 * GameWorldAppHost.h: IGameWorldAppHost, what a game world asks of the game
 * application that runs it: the player profile's settings node, where the
 * world's console commands remember the graphics choices, and the
 * application's graphics detail level, and what the world's frame draws
 * with: its clock, the 3D resolution scale, the effect switch, the presenter of the
 * composed frame and the application's 2D and 3D batchers. The application
 * installs itself while it lives; tests install their own. Without a host
 * the detail level is 1 (medium), nothing is stored, the scale is 1 and the
 * passes that need a batcher draw nothing. The host is not owned. Main
 * thread only.
 */
#pragma once

#include "engine/core/Types.h"
#include "engine/db/DBRef.h"
#include "game/draw/Draw2D.h"

namespace vorn {

class CDraw3D;
class CDrawBase;
struct SGenbox;
class CShader;
class IRenderTarget;
struct SSGRenderContext;

class IGameWorldAppHost {
public:
	virtual ~IGameWorldAppHost() {}
	// The profile's "settings" node; null when there is no profile.
	virtual DBRef GetProfileSettings() = 0;
	// 0 low, 1 medium, 2 high.
	virtual I32 GetGfxDetailLevel() = 0;
	virtual void SetGfxDetailLevel(I32 level) = 0;
	// The application's clock: seconds since start, advanced by each frame's
	// time step. Read by the programs' "u_time" and continuous scrolling.
	virtual double GetClock() const { return 0.0; }
	// The fraction of the screen the 3D scene is drawn at (0.3..1).
	virtual Real Get3DRenderScale() { return 1.0f; }
	// The effect feature query of the graphics quality.
	virtual bool IsGfxEffectSwitchEnabled() { return false; }
	// Draws the finished frame onto the scaled target (or the screen) with
	// the shader, the default one for null.
	virtual void CompositeToScaledTarget(IRenderTarget* pSource, CShader* pShader, const SSGRenderContext* pInputs) {
		(void)pSource;
		(void)pShader;
		(void)pInputs;
	}
	// The application's 2D batchers (0 draws the screens, 1 the game's
	// layers) and a further one of that many quads; null without them.
	virtual CDraw2D* GetDraw2D(UI32 uiIndex) const {
		(void)uiIndex;
		return nullptr;
	}
	virtual TSmartPtr<CDraw2D> CreateDraw2D(I32 iMode, I32 iQuads);
	// The three 3D plane batchers, opened and closed in a fixed order.
	virtual CDraw3D* GetDraw3D(UI32 uiIndex) const {
		(void)uiIndex;
		return nullptr;
	}
	// The campaign's "ui" node; null without a campaign.
	virtual DBRef GetCampaignUI() { return DBRef(); }
	// The interface's ease-in-out curve at s (0..1).
	virtual Real EaseInOut1(Real s);
	// The interface's colour of that name; white without an interface.
	virtual Color4 GetUIColor(const char* pszName) {
		(void)pszName;
		return Color4(1.0f, 1.0f, 1.0f, 1.0f);
	}
	// The interface's time-limit icon of a number of rounds (its own for
	// 1 to 9, the plain one otherwise); null without one.
	virtual SGenbox* GetTimeLimitIcon(I32 rounds) {
		(void)rounds;
		return nullptr;
	}
	// An interface image by name (an atlas box, else a picture) at the point
	// under the batcher's alignment, at that scale; false, drawing nothing,
	// when there is none.
	virtual bool DrawUIImage(CDrawBase& draw, const String& name, const Vec2f& at, float fScale) {
		(void)draw;
		(void)name;
		(void)at;
		(void)fScale;
		return false;
	}
};

// Null uninstalls.
void SetGameWorldAppHost(IGameWorldAppHost* pHost);
IGameWorldAppHost* GetGameWorldAppHost();

} // namespace vorn
