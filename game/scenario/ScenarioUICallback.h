/*
 * ScenarioUICallback.h: IScenarioUICallback, what the mission screen offers
 * the mission: ground warnings over an area (ShowAreaWarning) and floating
 * world texts (Print3D: damage numbers, picked-up resources). The mission
 * world keeps a plain pointer to it, set by the screen while it is open.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"

namespace vorn {

struct SGenbox;

// An area as the mission passes it: nine 32-bit values, copied unchanged.
struct SScenarioAreaRecord {
	UI32 m_auiValues[9] = {};
};

struct SPrint3DText {
	Vec3f m_vPosition = Vec3f(0, 0, 0);
	Vec3f m_vVelocity = Vec3f(0, 0, 0);
	Color4 m_Color;
	// Each second the speed on each axis shrinks by |v| x drag x dt.
	Real m_fDrag = 0.0f;
	Real m_fRemaining = 0.0f;
	StringW m_strText;
	Real m_fLeftIconScale = 1.0f;
	Real m_fRightIconScale = 1.0f;
	const SGenbox* m_pLeftIcon = nullptr;
	const SGenbox* m_pRightIcon = nullptr;
};

class IScenarioUICallback {
public:
	virtual ~IScenarioUICallback() {}
	virtual void ShowAreaWarning(const SScenarioAreaRecord& area, I32 faction, Real seconds) = 0;
	virtual void Print3D(const SPrint3DText& text) = 0;
};

} // namespace vorn
