/*
 * TestRender.h: test fixtures of the render device's real interfaces: a
 * device that logs what it is asked to do (draws with their call's render
 * priority, view changes, scissors, states, uploads by uniform name), a
 * program that declares the uniforms a test names, and a program factory
 * that builds such programs and logs its selections. Each test installs
 * its own device and uninstalls it on exit.
 */
#pragma once

#include "engine/render/Render.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/render/shader/ShaderProgram.h"

#include <string>
#include <vector>

namespace vorn::test {

class CTestProgram : public CShaderProgram {
public:
	explicit CTestProgram(UI32 uiKey) : CShaderProgram(uiKey) {}
	const SClassDesc* GetClassDesc() const override { return &CShaderProgram::s_ClassDesc; }
};

// Builds a program for every key it is asked for, with the uniforms listed
// in m_aUniforms (name, type code, unit).
class CTestProgramFactory : public CShadersFactory {
public:
	struct SUniform {
		std::string name;
		UI32 type;
		UI32 unit;
	};

	CShaderProgram* GetProgram(UI32 uiKey, const char* vertex, const char* fragment) override {
		m_Log.push_back("GetProgram " + Key(uiKey) + " " + (vertex ? vertex : "") + " " + (fragment ? fragment : ""));
		if (uiKey != 0)
			if (CShaderProgram* pFound = FindProgram(uiKey))
				return pFound;
		CTestProgram* pProgram = new CTestProgram(uiKey);
		I32 location = 0;
		for (const SUniform& u : m_aUniforms)
			pProgram->AddUniform(u.name.c_str(), u.type, u.unit, location++, 1);
		AddProgram(pProgram);
		return pProgram;
	}

	void BindProgram(CShaderProgram* pProgram, int iChange) override {
		m_Log.push_back("BindProgram " + (pProgram ? Key(pProgram->GetKey()) : std::string("null")) + " " + std::to_string(iChange));
	}

	static std::string Key(UI32 key) {
		if (key == 0)
			return "0";
		std::string s;
		for (int shift = 24; shift >= 0; shift -= 8)
			s += char((key >> shift) & 0xFF);
		return s;
	}

	std::vector<SUniform> m_aUniforms;
	std::vector<std::string> m_Log;
};

class CTestRender : public CRender {
public:
	struct SUpload {
		std::string name;
		std::vector<float> values;
	};

	~CTestRender() override { CShaderFactory::Get()->ReleaseShaders(); }

	CShadersFactory* GetShaderFactory() override { return m_bWithPrograms ? &m_Programs : nullptr; }
	I32 GetShaderLanguage() const override { return m_iLanguage; }
	UI32 GetScreenWidth() const override { return m_uiWidth; }
	UI32 GetScreenHeight() const override { return m_uiHeight; }

	void DrawCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32) override {
		m_Log.push_back("draw " + std::to_string(call.m_uiRenderPriority) + " " + std::to_string(uiFirst) + " " + std::to_string(uiCount));
	}
	void SetViewMatrix(const TMatrix44<>& m) override {
		m_Log.push_back("view");
		CRender::SetViewMatrix(m);
	}
	using CRender::SetViewMatrix;
	void SetScissor(I32 x, I32 y, I32 w, I32 h) override {
		m_Log.push_back("scissor " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h));
	}
	void SetColorMask(bool r, bool g, bool b, bool a) override {
		m_Log.push_back(std::string("mask ") + char('0' + r) + char('0' + g) + char('0' + b) + char('0' + a));
	}
	void SetDepthFunc(UI32 f) override { m_Log.push_back("depthfunc " + std::to_string(f)); }
	void SetDepthWrite(bool b) override { m_Log.push_back(std::string("depthwrite ") + char('0' + b)); }
	void EnableDepthTest(bool b) override { m_Log.push_back(std::string("depthtest ") + char('0' + b)); }
	void EnableCulling(bool b) override { m_Log.push_back(std::string("cull ") + char('0' + b)); }
	void SetBlendMode(bool b, UI32 t) override { m_Log.push_back(std::string("blend ") + char('0' + b) + " " + std::to_string(t)); }
	void BindTexture(UI32 unit, CTexture* p) override {
		m_Log.push_back("texture " + std::to_string(unit) + (p ? " set" : " none"));
	}
	int SetShaderVarCached(const void* pData, void*, const SShaderVar& var) override {
		return Upload(var, static_cast<const float*>(pData), UI32(var.m_iSize) / 4);
	}
	int SetShaderVar(const void* pData, UI32 uiCount, void*, const SShaderVar& var) override {
		return Upload(var, static_cast<const float*>(pData), uiCount * 4);
	}
	int SetShaderVarColor(const Color4& c, void*, const SShaderVar& var) override {
		const float values[4] = {c.r, c.g, c.b, c.a};
		return Upload(var, values, 4);
	}
	int SetShaderVarTexture(CTexture* p, const SShaderVar& var) override {
		m_Uploads.push_back({var.m_strName.GetText(), {p ? 1.0f : 0.0f}});
		m_apTextures.push_back(p);
		return 1;
	}

	bool ViewProjectionStale() const { return m_bViewProjectionDirty; }
	bool WorldViewProjectionStale() const { return m_bWorldViewProjectionDirty; }

	// The last upload of the uniform, or empty.
	std::vector<float> Last(const std::string& name) const {
		for (auto it = m_Uploads.rbegin(); it != m_Uploads.rend(); ++it)
			if (it->name == name)
				return it->values;
		return {};
	}
	std::string Joined() const {
		std::string s;
		for (const std::string& line : m_Log)
			s += line + "\n";
		return s;
	}

	bool m_bWithPrograms = false;
	I32 m_iLanguage = 0x7FFFFFFF;
	UI32 m_uiWidth = 100;
	UI32 m_uiHeight = 100;
	CTestProgramFactory m_Programs;
	std::vector<std::string> m_Log;
	std::vector<SUpload> m_Uploads;
	std::vector<CTexture*> m_apTextures;

private:
	int Upload(const SShaderVar& var, const float* p, UI32 n) {
		m_Uploads.push_back({var.m_strName.GetText(), std::vector<float>(p, p + n)});
		return 1;
	}
};

// Installs a device for the length of a test.
struct SInstalled {
	explicit SInstalled(CRender* p) { CRender::Install(p); }
	~SInstalled() { CRender::Install(nullptr); }
};

} // namespace vorn::test
