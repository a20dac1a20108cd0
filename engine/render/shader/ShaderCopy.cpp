// Copies of textures and render targets, rectangle copies and Gaussian
// blurs for the post effects.

#include "engine/render/Render.h"
#include "engine/render/shader/BuiltinShaders.h"
#include "engine/render/shader/ShaderProgram.h"

#include <cmath>

namespace vorn {

// Copies whole textures and rectangles and runs Gaussian blurs, each class pairing a program with
// values kept in the shader object. CShaderCopy keeps its render state in m_CopyCall and brackets
// the drawing between BeginCopy and EndCopy. The rectangle copy and the blurs share one path:
// CreatePrograms builds the program through MakeOwnProgram, then RegisterVariables attaches member
// functions as uniform setters. Those setters read the object's fields when the program is applied
// with a context, so source, direction and radius must be set before that.
VORN_DEFINE_CLASS(CShaderCopy, CShader);
VORN_DEFINE_CLASS(CShaderCopyRect, CShader);
VORN_DEFINE_CLASS(CShaderGaussianBlur, CShaderCopyRect);
VORN_DEFINE_CLASS(CShaderGaussianBlur5x5, CShaderCopyRect);


CShaderCopy::CShaderCopy(UI32 uiBlendType) {
	m_CopyCall.m_uiBlendType = uiBlendType;
	// The two values differ only in bit 0x20, set for a non-zero blend type; BeginCopy later tests
	// these flags for RCF_BLEND.
	m_CopyCall.m_uiFlags = uiBlendType != 0 ? 0xE0 : 0xC0;
}

CShaderCopy::~CShaderCopy() {
	// Both pointers may name the same extension, so m_pCurrent is deleted only when it differs.
	// The extension passed to SetProgram is owned here.
	if (m_pCurrent != m_pGiven)
		delete m_pCurrent;
	delete m_pGiven;
}

void CShaderCopy::SetProgram(CShaderProgramExtension* pExtension) {
	if (m_pCurrent == m_pGiven)
		m_pGiven = nullptr;
	delete m_pCurrent;
	m_pCurrent = nullptr;
	if (pExtension != m_pGiven)
		delete m_pGiven;
	m_pGiven = pExtension;
	m_pCurrent = pExtension;
	// With null both pointers are now null, so CreatePrograms passes its two early returns and
	// goes back to the built-in copy program.
	if (!pExtension)
		CreatePrograms();
}

void CShaderCopy::CreatePrograms() {
	if (m_pCurrent)
		return;
	// ReleasePrograms clears m_pCurrent but keeps m_pGiven, so a reload picks the given extension
	// up again here instead of building "COPY".
	if (m_pGiven) {
		m_pCurrent = m_pGiven;
		return;
	}
	if (!HasProgramLanguage())
		return;
	// Built at its first bind.
	m_pCurrent = new CShaderProgramExtension(ProgramId("COPY"), PickName("copy.vsh", "vs_copy"), PickName("copy.fsh", "fs_copy"));
}

void CShaderCopy::ReleasePrograms() {
	// A given extension is only unlinked; it stays alive for the next CreatePrograms or the
	// destructor.
	if (m_pCurrent != m_pGiven)
		delete m_pCurrent;
	m_pCurrent = nullptr;
}

int CShaderCopy::BeginCopy(CTexture* pTexture) {
	m_CopyCall.m_apTextures[0] = pTexture;
	m_CopyCall.m_apTextures[1] = pTexture;
	ApplyDepthStates(m_CopyCall);
	if (CRender* pRender = CRender::Get())
		pRender->SetBlendMode((m_CopyCall.m_uiFlags & RCF_BLEND) != 0, m_CopyCall.m_uiBlendType);
	BindExtension(m_pCurrent);
	return 1;
}

// Turns depth test and depth writes on whatever they were before BeginCopy. A caller that had them
// off must switch them off again, and the blend mode stays as BeginCopy set it.
void CShaderCopy::EndCopy() {
	if (CRender* pRender = CRender::Get()) {
		pRender->EnableDepthTest(true);
		pRender->SetDepthWrite(true);
	}
}

CShaderCopyRect::~CShaderCopyRect() { delete m_pExtension; }

CShaderProgramExtension* CShaderCopyRect::MakeOwnProgram() {
	// The blurs use copyrect.vsh as well, so a change to that vertex source reaches all three
	// classes.
	return MakeProgram("CORC", "copyrect.vsh", "copy.fsh", "vs_gaussian_blur", "fs_copy", this);
}

void CShaderCopyRect::CreatePrograms() {
	if (!m_pExtension && HasProgramLanguage()) {
		m_pExtension = MakeOwnProgram();
		m_uiProgramId = m_pExtension->GetId();
	}
	// CShaderFactory::ReloadShaders calls only ReleasePrograms and CreatePrograms, so this call is
	// what gives a rebuilt program its setters. Repeating it is harmless, as each binding replaces
	// the one before.
	RegisterVariables();
}

void CShaderCopyRect::ReleasePrograms() {
	delete m_pExtension;
	m_pExtension = nullptr;
}

void CShaderCopyRect::RegisterVariables() {
	BindShaderVariable(FindOwnProgram(), "u_rectcopy", 255, this, &CShaderCopyRect::SetRectCopy, nullptr);
}

int CShaderCopyRect::BindProgram(UI32, const SRenderCall&) { return m_pExtension ? m_pExtension->Bind(true) : 0; }

int CShaderCopyRect::SetRectCopy(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	const float values[4] = {m_rSource.x, m_rSource.y, m_rSource.w, m_rSource.h};
	return UploadCached(values, pData, var);
}

CShaderProgramExtension* CShaderGaussianBlur::MakeOwnProgram() {
	return MakeProgram("GAUS", "copyrect.vsh", "gaussian_blur.fsh", "vs_gaussian_blur", "fs_gaussian_blur", this);
}

void CShaderGaussianBlur::RegisterVariables() {
	// The base call keeps u_rectcopy bound; without it the blur would lose its source rectangle.
	CShaderCopyRect::RegisterVariables();
	CShaderProgram* pProgram = FindOwnProgram();
	BindShaderVariable(pProgram, "u_radius", 255, this, &CShaderGaussianBlur::SetRadiusVar, nullptr);
	BindShaderVariable(pProgram, "u_aWeights", 255, this, &CShaderGaussianBlur::SetWeights, nullptr);
}

// Builds one half of a symmetric kernel: entry 0 is the centre, the others stand for both sides.
// In linear mode neighbouring taps are merged in pairs, so radius 5 gives 3 entries made from 6
// taps.
void CShaderGaussianBlur::SetRadius(UI32 uiRadius, bool bLinear, float fStep) {
	const UI32 n = uiRadius < 1 ? 1 : uiRadius > MAX_ENTRIES ? MAX_ENTRIES : uiRadius;
	// Equal counts mean different tables in the two modes (plain radius 3 and linear radius 5 both
	// give 3). A count of 0 matches no radius, so the table is rebuilt.
	if (bLinear != m_bLinear)
		m_uiEntryCount = 0;
	m_bLinear = bLinear;
	const UI32 count = bLinear ? (n + 1) / 2 : n;
	const UI32 taps = bLinear ? ((n + 1) / 2) * 2 : n;
	if (count == m_uiEntryCount)
		return;
	m_uiEntryCount = count;
	// An odd n rounds up to n + 1 taps in linear mode, hence the extra slot.
	double w[MAX_ENTRIES + 1];
	double sum = 0.0;
	for (UI32 j = 0; j < taps; ++j) {
		// x runs from 0 to just below 3 for any tap count, so a larger radius samples the same
		// curve more finely. The constant divisor cancels out when the weights are normalised.
		const double x = (3.0 / taps) * j;
		w[j] = std::exp(-x * x / 4.0) / std::sqrt(6.283);
		sum += j == 0 ? w[j] : 2.0 * w[j];
	}
	for (UI32 j = 0; j < taps; ++j)
		w[j] /= sum;
	if (!bLinear) {
		for (UI32 i = 0; i < n; ++i)
			m_aEntries[i] = {float(i * fStep), float(w[i])};
	} else {
		double total = w[0];
		m_aEntries[0] = {0.0f, float(w[0])};
		double merged[MAX_ENTRIES];
		double offsets[MAX_ENTRIES];
		for (UI32 i = 1; i < count; ++i) {
			const double a = w[2 * i - 1], b = w[2 * i];
			// The weighted mean position of both taps: one bilinear fetch there returns the two
			// texels in the ratio a to b. With 6 taps the first pair has relative weights 0.939
			// and 0.779, so the offset is about 1.453.
			offsets[i] = ((2 * i - 1) * a + 2 * i * b) / (a + b);
			merged[i] = a + b;
			total += 2.0 * merged[i];
		}
		// The last tap has no partner and is dropped (tap 5 of 0 to 5), so the weights are divided
		// by a new total to add up to 1 again.
		m_aEntries[0].fWeight = float(w[0] / total);
		for (UI32 i = 1; i < count; ++i)
			m_aEntries[i] = {float(offsets[i]), float(merged[i] / total)};
	}
	for (UI32 i = count; i < MAX_ENTRIES; ++i)
		m_aEntries[i] = {0.0f, 0.0f};
}

int CShaderGaussianBlur::SetRadiusVar(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	// u_radius receives the number of table entries, not the radius: linear radius 5 sends 3.
	const I32 count = I32(m_uiEntryCount);
	return UploadCached(&count, pData, var);
}

int CShaderGaussianBlur::SetWeights(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	float values[MAX_ENTRIES * 4];
	for (UI32 i = 0; i < m_uiEntryCount; ++i) {
		// The direction is multiplied in at upload, so one table serves a horizontal and a
		// vertical pass when m_vDirection changes between them.
		values[i * 4] = m_aEntries[i].fOffset * m_vDirection.x;
		values[i * 4 + 1] = m_aEntries[i].fOffset * m_vDirection.y;
		values[i * 4 + 2] = m_aEntries[i].fWeight;
		values[i * 4 + 3] = 0.0f;
	}
	CRender* pRender = CRender::Get();
	return pRender ? pRender->SetShaderVar(values, m_uiEntryCount, pData, var) : 0;
}

CShaderProgramExtension* CShaderGaussianBlur5x5::MakeOwnProgram() {
	return MakeProgram("GS55", "copyrect.vsh", "gaussian_blur55.fsh", "vs_gaussian_blur55", "fs_gaussian_blur55", this);
}

void CShaderGaussianBlur5x5::RegisterVariables() {
	CShaderCopyRect::RegisterVariables();
	BindShaderVariable(FindOwnProgram(), "u_vecDirection", 255, this, &CShaderGaussianBlur5x5::SetDirection, nullptr);
}

int CShaderGaussianBlur5x5::SetDirection(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	const float values[2] = {m_vDirection.x, m_vDirection.y};
	return UploadCached(values, pData, var);
}

} // namespace vorn
