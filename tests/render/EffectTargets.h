/*
 * EffectTargets.h: makes the three screen effects on the installed device,
 * sizes them (and runs them once over a source), lets them go, and counts
 * the targets they made that are still held. Every device must answer 0:
 * an effect's smart pointers hold the only references to its targets but
 * for those of a device that pools the targets let go of (a GL device
 * keeps one reference of each, uiPoolRefs).
 */
#pragma once

#include "engine/render/RenderEffect.h"

#include <vector>

namespace vorn::test {

// The number of the effects' targets that outlive the effects; pMade gets
// how many targets they made.
inline UI32 EffectTargetsLeftAfterDestruction(IRenderTarget* pSource, UI32* pMade = nullptr, UI32 uiPoolRefs = 0) {
	std::vector<TWeakRef<IRenderTarget>> made;
	{
		TSmartPtr<CRenderBlurFast> spBlur = new CRenderBlurFast;
		spBlur->SetSize(24, 16);
		spBlur->SetSource(pSource);
		spBlur->SetEnabled(1);
		spBlur->Apply();
		for (UI32 i = 0; i < CRenderBlurFast::LEVELS * 2; ++i)
			made.emplace_back(spBlur->GetTarget(i));
		made.emplace_back(spBlur->GetCopy());

		TSmartPtr<CRenderBlurClip> spClip = new CRenderBlurClip;
		spClip->SetSource(pSource, Rect(2.0f, 2.0f, 8.0f, 8.0f));
		spClip->Apply();
		made.emplace_back(spClip->GetIntermediate());
		made.emplace_back(spClip->GetResult());

		TSmartPtr<CRenderOutlines> spOutlines = new CRenderOutlines;
		spOutlines->SetSize(16, 16);
		spOutlines->SetSource(pSource);
		made.emplace_back(spOutlines->GetResult());
	}
	UI32 uiMade = 0, uiLeft = 0;
	for (const TWeakRef<IRenderTarget>& target : made) {
		// A target the device refused is not counted as made.
		uiMade += target.GetProxy() ? 1 : 0;
		uiLeft += target.Get() && target.Get()->GetRefCount() > uiPoolRefs ? 1 : 0;
	}
	if (pMade)
		*pMade = uiMade;
	return uiLeft;
}

} // namespace vorn::test
