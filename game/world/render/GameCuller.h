/*
 * GameCuller.h: CGameCuller, the game's scene culler. A level without a scene
 * of its own culls through one; given to the tile map as its parent it is
 * also the tile map's node. For now it keeps where its clipping comes from
 * (the world, weakly, and the world's values); its cell pass and its stream
 * form come with the world's presentation. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "engine/scene/cull/SGCuller.h"

namespace vorn {

class CGameWorld;

class CGameCuller : public CSGCuller {
	VORN_DECLARE_SERIALIZABLE(CGameCuller)
public:
	TSmartPtr<CSGObject> CreateNew() const override;

	// The world passes itself, 1 and (2, 2).
	void SetClipSource(CGameWorld* pWorld, UI32 uiValue, const Vec2f& vMargins);
	CGameWorld* GetClipWorld() const;
	UI32 GetClipValue() const { return m_uiClipValue; }
	const Vec2f& GetClipMargins() const { return m_vClipMargins; }

private:
	TWeakRef<CGameWorld> m_World;
	UI32 m_uiClipValue = 0;
	Vec2f m_vClipMargins = Vec2f(0, 0);
};

} // namespace vorn
