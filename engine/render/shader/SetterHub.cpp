// The built-in uniform setters: each computes its value from the device or
// the call and hands it to the device's upload operations.

#include "engine/render/shader/SetterHub.h"

#include "engine/render/Render.h"
#include "engine/render/shader/ShaderVar.h"
#include "engine/render/TextureProjector.h"

#include <cmath>

namespace vorn {

namespace {

// Fills named shader uniforms from the device's current matrices and light 0 or from the render
// call being drawn. RegisterSetters ties each name to a hub method, which later computes one value
// and passes it to the device together with the target pointer and variable it was given. Setters
// that read the call return 0 without an upload when it is null; those that read only the device
// ignore it, so the device's matrices and light must be current by then. Where several names share
// a setter that must tell them apart, it does so by the variable's unit.
Vec3f Normalised(const Vec3f& v) {
	const float length = std::sqrt(v.LengthSq());
	return length > 0.0f ? v * (1.0f / length) : v;
}

Color4 Product(const Color4& a, const Color4& b) { return Color4(a.a * b.a, a.r * b.r, a.g * b.g, a.b * b.b); }

} // namespace

// The entries refer to pHub, but the setters upload through the hub's own m_pRender, so pRender
// has to be the device the hub was built with, and the hub must live as long as its entries are
// used. A null hub or device registers nothing.
void CRenderSetterHub::RegisterSetters(CRenderSetterHub* pHub, CRender* pRender) {
	if (!pHub || !pRender)
		return;
	struct SEntry {
		const char* name;
		CRender::SetterFunc func;
	};
	// Aliases are extra rows: u_color and u_colColor both lead to SetColor, u_vecViewPosL and
	// u_v3ViewPos to SetViewPosLocal.
	static const SEntry s_aSetters[] = {
		{"u_ModelViewProjection", &CRenderSetterHub::SetModelViewProjection},
		{"u_ModelView", &CRenderSetterHub::SetModelView},
		{"u_ModelWorld", &CRenderSetterHub::SetModelWorld},
		{"u_View", &CRenderSetterHub::SetView},
		{"u_InvView", &CRenderSetterHub::SetInvView},
		{"u_ModelWorldInvTrans", &CRenderSetterHub::SetModelWorldInvTrans},
		{"u_mtxTex0", &CRenderSetterHub::SetTextureMatrix},
		{"u_mtxTex1", &CRenderSetterHub::SetTextureMatrix},
		{"u_texture0", &CRenderSetterHub::SetTexture},
		{"u_texture1", &CRenderSetterHub::SetTexture},
		{"u_texture2", &CRenderSetterHub::SetTexture},
		{"u_texture3", &CRenderSetterHub::SetTexture},
		{"u_texture4", &CRenderSetterHub::SetTexture},
		{"u_texture5", &CRenderSetterHub::SetTexture},
		{"u_texture6", &CRenderSetterHub::SetTexture},
		{"u_texture7", &CRenderSetterHub::SetTexture},
		{"u_color", &CRenderSetterHub::SetColor},
		{"u_v2TranslateUV0", &CRenderSetterHub::SetTranslateUV},
		{"u_v2ScaleUV0", &CRenderSetterHub::SetScaleUV},
		{"u_vecViewPosL", &CRenderSetterHub::SetViewPosLocal},
		{"u_vecViewPosWS", &CRenderSetterHub::SetViewPosWorld},
		{"u_colColor", &CRenderSetterHub::SetColor},
		{"u_v2TransformUV0", &CRenderSetterHub::SetTransformUV},
		{"u_vecObjToWorldUp", &CRenderSetterHub::SetObjectUp},
		{"u_vecObjToWorldLeft", &CRenderSetterHub::SetObjectLeft},
		{"u_vecViewForward", &CRenderSetterHub::SetViewForward},
		{"u_v4Point", &CRenderSetterHub::SetLightPoint},
		{"u_v3Attenuation", &CRenderSetterHub::SetLightAttenuation},
		{"u_v3Specular", &CRenderSetterHub::SetLightSpecular},
		{"u_v3Diffuse", &CRenderSetterHub::SetLightDiffuse},
		{"u_v3Ambient", &CRenderSetterHub::SetLightAmbient},
		{"u_v3ViewPos", &CRenderSetterHub::SetViewPosLocal},
	};
	for (const SEntry& entry : s_aSetters)
		pRender->RegisterShaderVarSetter(entry.name, pHub, entry.func, nullptr);
}

int CRenderSetterHub::SetModelViewProjection(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	return m_pRender->SetShaderVarCached(m_pRender->GetWorldViewProjectionMatrix().m_aValue, pData, var);
}

int CRenderSetterHub::SetModelView(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	return m_pRender->SetShaderVarCached(m_pRender->GetWorldViewMatrix().m_aValue, pData, var);
}

int CRenderSetterHub::SetModelWorld(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	return m_pRender->SetShaderVarCached(m_pRender->GetWorldMatrix().m_aValue, pData, var);
}

int CRenderSetterHub::SetView(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	return m_pRender->SetShaderVarCached(m_pRender->GetViewMatrix().m_aValue, pData, var);
}

// The call's m_mView is the camera's placement in the world, already the inverse of a view matrix,
// so nothing is inverted here. A variable of a type not handled below gets no upload and returns
// 0.
int CRenderSetterHub::SetInvView(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	if (!pCall)
		return 0;
	if (var.m_usType == SVT_MAT4) {
		// A 4x4 variable needs sixteen floats and the call's matrix holds twelve, so it is widened
		// first.
		const TMatrix44<> m = TMatrix44<>::FromMatrix43(pCall->m_mView);
		return m_pRender->SetShaderVarCached(m.m_aValue, pData, var);
	}
	if (var.m_usType == SVT_MAT3 || var.m_usType == SVT_MAT4X3)
		return m_pRender->SetShaderVarCached(pCall->m_mView.m_aValue, pData, var);
	return 0;
}

// Takes the object's axes at unit length instead of computing an inverse transpose; under rotation
// and uniform positive scale both give the same directions for normals.
int CRenderSetterHub::SetModelWorldInvTrans(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	if (!pCall)
		return 0;
	Vec3f axes[3];
	// An axis of (0, 2, 0) becomes (0, 1, 0); a zero axis stays zero, since Normalised does not
	// divide by a zero length.
	for (int i = 0; i < 3; ++i)
		axes[i] = Normalised(pCall->m_mObject.Row(i));
	// What the loops don't write stays 0: the translation row of a 4x3, and the last column and
	// last row of a 4x4, element 15 included. The result is therefore meant for directions, not
	// positions.
	float values[16] = {};
	if (var.m_usType == SVT_MAT3 || var.m_usType == SVT_MAT4X3) {
		for (int i = 0; i < 3; ++i) {
			values[i * 3] = axes[i].x;
			values[i * 3 + 1] = axes[i].y;
			values[i * 3 + 2] = axes[i].z;
		}
		return m_pRender->SetShaderVarCached(values, pData, var);
	}
	if (var.m_usType == SVT_MAT4) {
		// Four floats a row here against three above, so the second axis starts at 4 instead of 3.
		for (int i = 0; i < 3; ++i) {
			values[i * 4] = axes[i].x;
			values[i * 4 + 1] = axes[i].y;
			values[i * 4 + 2] = axes[i].z;
		}
		return m_pRender->SetShaderVarCached(values, pData, var);
	}
	return 0;
}

int CRenderSetterHub::SetTextureMatrix(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	if (!pCall)
		return 0;
	TMatrix44<> value = TMatrix44<>::Identity();
	// Unit 0 reads source 0; every other unit reads source 1, which keeps the index within the
	// two.
	CRefObject* pSource = pCall->m_aTextureMatrixSource[var.m_ucUnit ? 1 : 0].Get();
	// The source is held as a plain CRefObject, so its class is checked before the cast. A null
	// source or another class leaves the identity, and texture coordinates pass unchanged.
	if (pSource && IsKindOf(pSource, &ITextureProjector::s_ClassDesc)) {
		const ITextureProjector* pProjector = static_cast<const ITextureProjector*>(pSource);
		value = TMatrix44<>::FromMatrix43(pProjector->m_mTextureTransform);
		// A projector that is not relative to the object expects world positions. Vectors are rows
		// here, so the world matrix stands on the left and is applied before the projector's
		// transform.
		if (!pProjector->m_uiRelativeToObject)
			value = m_pRender->GetWorldMatrix() * value;
	}
	return m_pRender->SetShaderVarCached(value.m_aValue, pData, var);
}

int CRenderSetterHub::SetTexture(void*, const SShaderVar& var, const SRenderCall* pCall, void*) {
	if (!pCall)
		return 0;
	// The mask keeps the index within 0 to 7; a unit of 9 would pick texture 1.
	return m_pRender->SetShaderVarTexture(pCall->m_apTextures[var.m_ucInitialUnit & 7], var);
}

int CRenderSetterHub::SetColor(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	return pCall ? m_pRender->SetShaderVarColor(pCall->m_colColor, pData, var) : 0;
}

int CRenderSetterHub::SetTranslateUV(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	return pCall ? m_pRender->SetShaderVarCached(pCall->m_afTranslateUV, pData, var) : 0;
}

int CRenderSetterHub::SetScaleUV(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	return pCall ? m_pRender->SetShaderVarCached(pCall->m_afScaleUV, pData, var) : 0;
}

int CRenderSetterHub::SetViewPosLocal(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	if (!pCall)
		return 0;
	// Row 3 of the call's view matrix is the camera position. It is brought into object space with
	// the device's world matrix, which must therefore already be the one for this call.
	const Vec3f local = m_pRender->GetWorldMatrix().ApplyInverse(pCall->m_mView.Row(3));
	const float values[3] = {local.x, local.y, local.z};
	return m_pRender->SetShaderVarCached(values, pData, var);
}

int CRenderSetterHub::SetViewPosWorld(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	// With three floats a row, element 9 starts row 3: the same camera position that
	// SetViewPosLocal transforms, here left in world space.
	return pCall ? m_pRender->SetShaderVarCached(&pCall->m_mView.m_aValue[9], pData, var) : 0;
}

int CRenderSetterHub::SetTransformUV(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	if (!pCall)
		return 0;
	// Packs both pairs into one vector, translation first: a translation of (0.5, 0) and a scale
	// of (2, 2) give (0.5, 0, 2, 2).
	const float values[4] = {pCall->m_afTranslateUV[0], pCall->m_afTranslateUV[1], pCall->m_afScaleUV[0], pCall->m_afScaleUV[1]};
	return m_pRender->SetShaderVarCached(values, pData, var);
}

int CRenderSetterHub::SetObjectUp(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	// Element 3 starts row 1 of the object matrix. The row is not normalised, so it carries the
	// object's scale, unlike the axes in SetModelWorldInvTrans.
	return pCall ? m_pRender->SetShaderVarCached(&pCall->m_mObject.m_aValue[3], pData, var) : 0;
}

int CRenderSetterHub::SetObjectLeft(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	return pCall ? m_pRender->SetShaderVarCached(&pCall->m_mObject.m_aValue[0], pData, var) : 0;
}

int CRenderSetterHub::SetViewForward(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	return pCall ? m_pRender->SetShaderVarCached(&pCall->m_mView.m_aValue[6], pData, var) : 0;
}

// The fourth value tells the shader which kind of light it has: 1 with a position, 0 with a
// direction, both in object space.
int CRenderSetterHub::SetLightPoint(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	const SRenderLight& light = m_pRender->GetLight(0);
	const TMatrix44<>& world = m_pRender->GetWorldMatrix();
	float values[4];
	Vec3f v;
	if (light.m_bPoint) {
		v = world.ApplyInverse(light.m_vVector);
		values[3] = 1.0f;
	} else {
		// A direction must ignore the object's translation, so only the rotation part is undone.
		// The sign flip turns the vector round: with an unrotated object, (0, 0, -1) uploads as
		// (0, 0, 1, 0).
		v = world.ApplyRotInverse(-light.m_vVector);
		values[3] = 0.0f;
	}
	values[0] = v.x;
	values[1] = v.y;
	values[2] = v.z;
	return m_pRender->SetShaderVarCached(values, pData, var);
}

int CRenderSetterHub::SetLightAttenuation(void* pData, const SShaderVar& var, const SRenderCall*, void*) {
	const Vec3f& a = m_pRender->GetLight(0).m_vAttenuation;
	const float values[3] = {a.x, a.y, a.z};
	return m_pRender->SetShaderVarCached(values, pData, var);
}

int CRenderSetterHub::SetLightSpecular(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	// The light's colour is multiplied by the call's own, so a black channel in either one removes
	// that channel; diffuse and ambient work the same way.
	return pCall ? m_pRender->SetShaderVarColor(Product(m_pRender->GetLight(0).m_colSpecular, pCall->m_colSpecular), pData, var) : 0;
}

int CRenderSetterHub::SetLightDiffuse(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	return pCall ? m_pRender->SetShaderVarColor(Product(m_pRender->GetLight(0).m_colDiffuse, pCall->m_colDiffuse), pData, var) : 0;
}

int CRenderSetterHub::SetLightAmbient(void* pData, const SShaderVar& var, const SRenderCall* pCall, void*) {
	return pCall ? m_pRender->SetShaderVarColor(Product(m_pRender->GetLight(0).m_colAmbient, pCall->m_colAmbient), pData, var) : 0;
}

} // namespace vorn
