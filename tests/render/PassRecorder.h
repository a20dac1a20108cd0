/*
 * PassRecorder.h: a device for the full-screen passes and the effects that
 * keeps what they did as a transcript: targets made (with their
 * descriptions), targets bound with their load modes, clear colours, depth
 * functions, and every draw with its source texture, shader, flags, blend
 * type and, for the copy and blur shaders, the rectangle and direction they
 * held at that moment. Its targets are records with a size and a texture of
 * their own, named T0, T1, ... in the order they were made.
 */
#pragma once

#include "engine/render/RenderTarget.h"
#include "engine/render/TextureManager.h"
#include "tests/render/TestRender.h"

#include <cstdio>
#include <string>
#include <vector>

namespace vorn::test {

class CRecordedTarget : public IRenderTarget {
public:
	CRecordedTarget(std::string name, UI32 w, UI32 h, I32 type = 0) : m_Name(std::move(name)), m_uiWidth(w), m_uiHeight(h), m_iType(type) {
		m_spTexture = new CTexture();
	}
	bool IsValid() const override { return true; }
	UI32 GetWidth() const override { return m_uiWidth; }
	UI32 GetHeight() const override { return m_uiHeight; }
	bool Init(const SRenderTargetDesc& desc) override {
		m_Desc = desc;
		return true;
	}
	CTexture* GetTexture() override { return m_spTexture; }
	void PrepareForSampling() override { ++m_iPrepared; }
	void Bind() override {}
	void BindCubeFace(UI32) override {}
	void BindAsTexture(UI32) override {}
	void SelectAttachments(UI32 uiCount, const UI32* pList) override {
		m_Selected.assign(pList, pList + uiCount);
	}
	bool HasDepth() const override { return false; }
	bool HasStencil() const override { return false; }
	I32 GetType() const override { return m_iType; }
	UI32 GetInternalFormat() const override { return 0; }
	void Clear(bool, bool) override {}

	std::string m_Name;
	UI32 m_uiWidth;
	UI32 m_uiHeight;
	I32 m_iType;
	SRenderTargetDesc m_Desc;
	TSmartPtr<CTexture> m_spTexture;
	int m_iPrepared = 0;
	std::vector<UI32> m_Selected;
};

class CPassRecorder : public CTestRender {
public:
	struct SDraw {
		SRenderCall call;
		CShader* pOverride;
		UI32 uiFirst, uiCount, uiPrimitive;
		std::string line;
	};

	TSmartPtr<IRenderTarget> CreateRenderTarget(const SRenderTargetDesc& desc) override {
		if (!m_bMakeTargets)
			return TSmartPtr<IRenderTarget>();
		CRecordedTarget* pTarget = new CRecordedTarget("T" + std::to_string(m_apMade.size()), UI32(desc.m_iWidth), UI32(desc.m_iHeight));
		pTarget->Init(desc);
		m_apMade.push_back(pTarget);
		return TSmartPtr<IRenderTarget>(pTarget);
	}
	IRenderTarget* SetRenderTarget(IRenderTarget* pTarget, UI32 c, UI32 d) override {
		IRenderTarget* pPrevious = m_CurrentTarget.Get();
		m_CurrentTarget = pTarget;
		m_Log.push_back("bind " + Name(pTarget) + " " + std::to_string(c) + " " + std::to_string(d));
		return pPrevious;
	}
	void SetClearColor(const Color4& c) override {
		m_colClear = c;
		char text[64];
		std::snprintf(text, sizeof(text), "clearcolor %g %g %g %g", c.r, c.g, c.b, c.a);
		m_Log.push_back(text);
	}
	I32 IsRenderTargetFlippedY() const override { return m_iFlipped; }
	void DrawCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32 uiPrimitive) override {
		std::string line = "draw " + TextureName(call.m_apTextures[0]) + " > " + Name(GetCurrentTarget());
		if (const CShaderCopyRect* pRect = call.m_pShader && IsKindOf(call.m_pShader, &CShaderCopyRect::s_ClassDesc)
				? static_cast<const CShaderCopyRect*>(call.m_pShader)
				: nullptr) {
			line += Floats(" rect", {pRect->m_rSource.x, pRect->m_rSource.y, pRect->m_rSource.w, pRect->m_rSource.h});
			if (IsKindOf(pRect, &CShaderGaussianBlur5x5::s_ClassDesc)) {
				const Vec2f& d = static_cast<const CShaderGaussianBlur5x5*>(pRect)->m_vDirection;
				line += Floats(" dir", {d.x, d.y});
			} else if (IsKindOf(pRect, &CShaderGaussianBlur::s_ClassDesc)) {
				const Vec2f& d = static_cast<const CShaderGaussianBlur*>(pRect)->m_vDirection;
				line += Floats(" dir", {d.x, d.y});
			}
		}
		m_Draws.push_back({call, GetOverrideShader(), uiFirst, uiCount, uiPrimitive, line});
		m_Log.push_back(line);
	}
	void SetDepthFunc(UI32 f) override { m_Log.push_back("depthfunc " + std::to_string(f)); }

	// A target's name in the transcript: "screen" for null.
	static std::string Name(IRenderTarget* pTarget) {
		return pTarget ? static_cast<CRecordedTarget*>(pTarget)->m_Name : std::string("screen");
	}
	std::string TextureName(CTexture* pTexture) const {
		if (!pTexture)
			return "none";
		for (CRecordedTarget* p : m_apKnown)
			if (p->m_spTexture.Get() == pTexture)
				return p->m_Name;
		for (const TSmartPtr<CRecordedTarget>& p : m_apMade)
			if (p->m_spTexture.Get() == pTexture)
				return p->m_Name;
		return "texture";
	}
	static std::string Floats(const char* label, std::initializer_list<float> values) {
		std::string s = label;
		for (float v : values) {
			char text[32];
			std::snprintf(text, sizeof(text), " %g", v);
			s += text;
		}
		return s;
	}
	// Targets a test made itself, named in the transcript too.
	void Know(CRecordedTarget* pTarget) { m_apKnown.push_back(pTarget); }
	// The transcript lines that start with the prefix.
	std::vector<std::string> Lines(const std::string& prefix) const {
		std::vector<std::string> out;
		for (const std::string& line : m_Log)
			if (line.compare(0, prefix.size(), prefix) == 0)
				out.push_back(line);
		return out;
	}

	bool m_bMakeTargets = true;
	I32 m_iFlipped = 1;
	// Every target made, in order; kept alive so the transcript can name them.
	std::vector<TSmartPtr<CRecordedTarget>> m_apMade;
	std::vector<CRecordedTarget*> m_apKnown;
	std::vector<SDraw> m_Draws;
};

} // namespace vorn::test
