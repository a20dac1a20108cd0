/*
 * GLSLProgram.h: the OpenGL ES program factory and its programs.
 * CGLSLFactory finds GLSL ES sources in the bundle ("shaders/", then
 * "shaders/vorn/", through the file device and its mounted archives, never
 * the documents folder), compiles and links them, and describes each
 * program to the engine as a CGLSLProgram: one uniform record per active
 * uniform with its setter and texture unit, and which vertex stream feeds
 * each active attribute. A failed build logs its info log once per program
 * and reload and leaves no GL object behind. Main thread, context current.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"
#include "engine/render/shader/ShaderProgram.h"

namespace vorn {

// Largest source accepted, in bytes.
constexpr UI32 GLSL_MAX_SOURCE = 32765;
// An attribute table entry not filled: location 255, no stream.
constexpr UI16 GLSL_NO_ATTRIBUTE = 0xFF64;
constexpr UI32 GLSL_NO_STREAM = 100;

// The stream flag of an attribute name (0 for names the engine has no
// stream for) and the stream index it stands for.
UI32 ShaderAttributeStreamFlag(const char* name);
UI32 ShaderStreamIndexOfFlag(UI32 uiFlag);
// 0-7 for "u_texture0".."u_texture7", 0 and 1 for "u_mtxTex0"/"u_mtxTex1", else 0.
UI32 ShaderUniformTextureUnit(const char* name);

class CGLSLProgram : public CShaderProgram {
	VORN_DECLARE_CLASS()
public:
	CGLSLProgram(UI32 uiKey, UI32 uiGLName) : CShaderProgram(uiKey), m_uiGLName(uiGLName) {}
	~CGLSLProgram() override;

	I32 GetUniformLocation(const char* name) const override;
	I32 GetAttributeLocation(const char* name) const override;

	void ReflectUniforms();
	void ReflectAttributes();

	UI32 GetGLName() const { return m_uiGLName; }

private:
	UI32 m_uiGLName;
};

// The source with every float precision raised to highp (the words mediump
// and lowp, standing alone, become highp). A renderer that draws on the CPU
// has no half-float units: it runs medium precision through conversions at
// every step, which costs a full-screen pass more than twice its time.
String RaiseShaderPrecision(const String& source);

class CGLSLFactory : public CShadersFactory {
public:
	CGLSLFactory() {}
	~CGLSLFactory() override;

	void ReleaseAllPrograms() override;
	CShaderProgram* GetProgram(UI32 uiKey, const char* vertex, const char* fragment) override;
	void BindProgram(CShaderProgram* pProgram, int iChange) override;

	bool FindSource(const char* fileName, String& out) const;
	bool ReadSource(const char* path, String& out) const;

	// Builds and failures since start-up (the start-up line reports them).
	UI32 GetBuiltCount() const { return m_uiBuilt; }
	UI32 GetFailedCount() const { return m_uiFailed; }
	// The info log of the last failed compile or link.
	const char* GetLastInfoLog() const { return m_szInfoLog; }

private:
	// 0 on failure, else the compiled shader; the log goes to m_szInfoLog.
	UI32 Compile(UI32 uiKind, const String& source);
	void ReportFailure(const char* vertex, const char* fragment, const char* stage);

	// -1 until the first compile asks the context whether it draws on the CPU.
	I32 m_iSoftwareRenderer = -1;
	char m_szInfoLog[512] = {};
	// The programs whose failure was logged since the last reload.
	TArray<String> m_aLoggedFailures;
	UI32 m_uiBuilt = 0;
	UI32 m_uiFailed = 0;
};

} // namespace vorn
