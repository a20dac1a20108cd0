/*
 * PassRecorder.h: a device for the full-screen passes and the effects that
 * keeps what they did as a transcript: targets made (with their
 * descriptions), targets bound with their load modes, clear colours, depth
 * functions, and every draw with its source texture, shader, flags, blend
 * type and, for the copy and blur shaders, the rectangle and direction they
 * held at that moment. Its targets are records with a size and a texture of
 * their own, named T0, T1, ... in the order they were made.
 * With m_bFrameCalls set (a frame's structure) it also logs each target
 * made with its descriptor words, stencil states, queued and late draws,
 * full-screen passes with the shader's name (NameShader), every call
 * submitted with its pass, and a target's attachment colour and
 * preparation for sampling; m_puiPassMask, when set, is printed beside the
 * queued draws with the active shader factory's mode.
 */
#pragma once

#include "engine/render/RenderTarget.h"
#include "engine/render/TextureManager.h"
#include "tests/render/TestRender.h"

#include <cstdio>
#include <string>
#include <utility>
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
	void PrepareForSampling() override {
		++m_iPrepared;
		if (m_pLog)
			m_pLog->push_back("sample " + m_Name);
	}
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
	void SetAttachmentClearColor(UI32 uiAttachment, const Color4& c) override {
		if (m_pLog) {
			char text[96];
			std::snprintf(text, sizeof(text), "attachment %s %u %g %g %g %g", m_Name.c_str(), uiAttachment, c.r, c.g, c.b, c.a);
			m_pLog->push_back(text);
		}
	}

	std::string m_Name;
	UI32 m_uiWidth;
	UI32 m_uiHeight;
	I32 m_iType;
	SRenderTargetDesc m_Desc;
	TSmartPtr<CTexture> m_spTexture;
	int m_iPrepared = 0;
	std::vector<UI32> m_Selected;
	// The device's transcript while it logs a frame's structure.
	std::vector<std::string>* m_pLog = nullptr;
};

// Logs every call offered to the device with the pass it goes to.
class CSubmitRecorder : public IRenderCallHook {
public:
	explicit CSubmitRecorder(std::vector<std::string>& log) : m_Log(log) {}
	UI32 OnRenderCall(const SRenderCall&, UI32 uiFirst, UI32 uiCount, UI32, UI32 uiPass) override {
		m_Log.push_back("submit " + std::to_string(uiFirst) + " " + std::to_string(uiCount) + " pass " + std::to_string(uiPass));
		return 1;
	}
	std::vector<std::string>& m_Log;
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
		if (m_bFrameCalls) {
			pTarget->m_pLog = &m_Log;
			char text[160];
			std::snprintf(text, sizeof(text), "make %s %d %u %d %d %d %d", pTarget->m_Name.c_str(), desc.m_iType, desc.m_uiFlags,
				desc.m_iWidth, desc.m_iHeight, desc.m_iSampleCount, desc.m_iColorAttachments);
			std::string line = text;
			// Each attachment: format, filter, clear colour.
			const I32 attachments = desc.m_iColorAttachments < 1 ? 1 : (desc.m_iColorAttachments > 8 ? 8 : desc.m_iColorAttachments);
			for (I32 i = 0; i < attachments; ++i) {
				const SRenderTargetAttachmentDesc& a = desc.m_aAttachments[i];
				std::snprintf(text, sizeof(text), " [%d %d %g %g %g %g]", a.m_iFormat, a.m_bFilter ? 1 : 0, a.m_colClear.r,
					a.m_colClear.g, a.m_colClear.b, a.m_colClear.a);
				line += text;
			}
			m_Log.push_back(line);
		}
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
	void SetStencil(bool bOn, UI32 compare, UI32 reference, UI32 mask, UI32 fail, UI32 depthFail, UI32 pass) override {
		if (m_bFrameCalls)
			m_Log.push_back("stencil " + std::to_string(bOn ? 1 : 0) + " " + std::to_string(compare) + " " + std::to_string(reference) +
				" " + std::to_string(mask) + " " + std::to_string(fail) + " " + std::to_string(depthFail) + " " +
				std::to_string(I32(pass)));
	}
	void DrawQueuedCalls(UI32 uiDiscard, UI32 uiMask) override {
		if (m_bFrameCalls) {
			std::string line = "queued " + std::to_string(uiDiscard) + " " + std::to_string(uiMask);
			if (m_puiPassMask) {
				char text[32];
				std::snprintf(text, sizeof(text), " mask 0x%08X mode %u", *m_puiPassMask, CShaderFactory::Get()->m_uiMode);
				line += text;
			}
			m_Log.push_back(line);
		}
		CTestRender::DrawQueuedCalls(uiDiscard, uiMask);
	}
	void DrawLateCalls(UI32 uiFlags) override {
		if (m_bFrameCalls)
			m_Log.push_back("late " + std::to_string(uiFlags));
		CTestRender::DrawLateCalls(uiFlags);
	}
	void ApplyShader(IRenderTarget* pSource, IRenderTarget* pDestination, CShader* pShader, UI32 uiBlendType,
		const SSGRenderContext* pContext, CSGCamera* pCamera) override {
		if (m_bFrameCalls)
			m_Log.push_back("apply " + (pSource ? Name(pSource) : std::string("none")) + " > " + Name(pDestination) + " " +
				ShaderName(pShader) + " blend " + std::to_string(uiBlendType));
		CTestRender::ApplyShader(pSource, pDestination, pShader, uiBlendType, pContext, pCamera);
	}
	// Starts or stops logging a frame's structure.
	void LogFrameCalls(bool bOn) {
		m_bFrameCalls = bOn;
		if (bOn && !m_spSubmits)
			m_spSubmits = new CSubmitRecorder(m_Log);
		SetCallHook(bOn ? m_spSubmits.Get() : nullptr);
	}
	void NameShader(CShader* pShader, const std::string& name) { m_ShaderNames.push_back({pShader, name}); }
	std::string ShaderName(CShader* pShader) const {
		if (!pShader)
			return "default";
		for (const auto& entry : m_ShaderNames)
			if (entry.first == pShader)
				return entry.second;
		return "shader";
	}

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
	bool m_bFrameCalls = false;
	const UI32* m_puiPassMask = nullptr;
	TSmartPtr<CSubmitRecorder> m_spSubmits;
	std::vector<std::pair<CShader*, std::string>> m_ShaderNames;
	I32 m_iFlipped = 1;
	// Every target made, in order; kept alive so the transcript can name them.
	std::vector<TSmartPtr<CRecordedTarget>> m_apMade;
	std::vector<CRecordedTarget*> m_apKnown;
	std::vector<SDraw> m_Draws;
};

} // namespace vorn::test
