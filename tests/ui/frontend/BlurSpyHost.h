// A stand-in host that passes everything on to the application's and
// writes down the blur panels drawn, with the batcher's saturation then.
// Installed with SetUIAppHost for a few frames; the application's is put
// back after.
#pragma once

#include "engine/draw/DrawBase.h"
#include "game/ui/gameplay/UIAppHost.h"

#include <vector>

namespace vorn::test {

class CBlurSpyHost : public IUIAppHost {
public:
	explicit CBlurSpyHost(IUIAppHost* pInner) : m_pInner(pInner) {}
	CDrawBase* GetUIDraw() override { return m_pInner->GetUIDraw(); }
	CFontCollection* GetUIFonts() override { return m_pInner->GetUIFonts(); }
	CGenboxCollection* GetUIGenboxes() override { return m_pInner->GetUIGenboxes(); }
	CDraw3D* GetDraw3D(UI32 uiIndex) const override { return m_pInner->GetDraw3D(uiIndex); }
	SInputDeviceTracker& GetInputDeviceTracker() override { return m_pInner->GetInputDeviceTracker(); }
	double GetClock() const override { return m_pInner->GetClock(); }
	void SetClock(double clock) override { m_pInner->SetClock(clock); }
	CSimulation* GetSimulation() override { return m_pInner->GetSimulation(); }
	void GoToStage(const String& name) override { m_pInner->GoToStage(name); }
	I32 SaveGame() override { return m_pInner->SaveGame(); }
	void ExitToTitle() override { m_pInner->ExitToTitle(); }
	DBRef GetProfile() override { return m_pInner->GetProfile(); }
	bool ApplyProfileSettings() override { return m_pInner->ApplyProfileSettings(); }
	I32 GetGfxDetailLevel() override { return m_pInner->GetGfxDetailLevel(); }
	bool HasCampaign() const override { return m_pInner->HasCampaign(); }
	DBRef GetCampaign() const override { return m_pInner->GetCampaign(); }
	bool IsCampaignEnded() const override { return m_pInner->IsCampaignEnded(); }
	void DrawBlurPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint, const Color4& flat) override {
		m_Calls.push_back({iStrength, batch.m_fSaturation, tint, rect, false});
		m_pInner->DrawBlurPanel(batch, rect, iStrength, tint, flat);
	}
	void DrawBackdropPanel(CDrawBase& batch, const Rect& rect, I32 iStrength, const Color4& tint,
		const Color4& flat) override {
		m_Calls.push_back({iStrength, batch.m_fSaturation, tint, rect, true});
		m_pInner->DrawBackdropPanel(batch, rect, iStrength, tint, flat);
	}
	bool SkipSceneUnderBackdrop(const CDrawBase& batch, const Rect& rect, I32 iStrength) override {
		return m_bKeepBackdrops && m_pInner->SkipSceneUnderBackdrop(batch, rect, iStrength);
	}

	struct SCall {
		I32 m_iStrength;
		float m_fSaturation;
		Color4 m_Tint;
		Rect m_Rect;
		// Drawn as a backdrop that hides the screen.
		bool m_bBackdrop;
	};
	IUIAppHost* m_pInner;
	std::vector<SCall> m_Calls;
	// Off: every frame draws its scene, whatever backdrop hides it.
	bool m_bKeepBackdrops = true;
};

} // namespace vorn::test
