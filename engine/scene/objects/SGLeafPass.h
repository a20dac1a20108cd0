/*
 * SGLeafPass.h: the passes of a spatial leaf, inline. CSGSpatial's virtual
 * passes run these bodies, and a group runs them itself for a child whose
 * class is a plain leaf (one that overrides none of the passes): a scene
 * holds thousands of such leaves, and a call through each one's virtual
 * table costs a pass a read of the line that holds the table pointer, which
 * it has no other use for, as well as the call.
 */
#pragma once

#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

namespace SG {

// The object's class is CSGSpatial or a leaf kind that keeps all of its
// passes (SGLeaves.h); a class derived from one of them, which may override
// a pass, is not.
bool IsPlainLeaf(const CSGObject& object);

// Brings a dirty node up to date outside a full pass: from the parent's
// world transform when the parent has a place, else from the identity; no
// camera.
void RefreshFromParent(CSGObject& object, UI32 uiFlags);

// The camera's sphere test for a group's leaves, with the planes copied out
// of the camera once: the leaves' flag writes might alias the camera as far
// as the compiler knows, and it would read the planes again for every leaf.
// The same comparisons as CSGCamera::IsSphereVisible, made without a branch
// a plane.
struct SLeafFrustum {
	SFrustum::SPlane m_aPlanes[6];
	UI32 m_uiCount = 0;

	// No camera passes every sphere.
	explicit SLeafFrustum(const CSGCamera* pCamera) { Take(pCamera); }
	void Take(const CSGCamera* pCamera) {
		m_uiCount = 0;
		if (!pCamera)
			return;
		const UI32 count = pCamera->GetActivePlanes();
		m_uiCount = count < 6 ? count : 6;
		for (UI32 i = 0; i < m_uiCount; ++i)
			m_aPlanes[i] = pCamera->GetFrustum().m_aPlanes[i];
	}
	bool IsVisible(const SSphere& sphere) const {
		if (m_uiCount == 6)
			return IsVisibleIn<6>(sphere);
		bool bOutside = false;
		for (UI32 i = 0; i < m_uiCount; ++i)
			bOutside |= m_aPlanes[i].Distance(sphere.m_vCentre) < -sphere.m_fRadius;
		return !bOutside;
	}
	template <UI32 N> bool IsVisibleIn(const SSphere& sphere) const {
		bool bOutside = false;
		for (UI32 i = 0; i < N; ++i)
			bOutside |= m_aPlanes[i].Distance(sphere.m_vCentre) < -sphere.m_fRadius;
		return !bOutside;
	}
};

} // namespace SG

inline UI32 CSGSpatial::TransformLeaf(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	if (!(uiFlags & SG_UPDATE_INCLUDE_HIDDEN) && IsHidden()) {
		if (uiFlags & SG_UPDATE_CLEAR_HIDDEN)
			m_uiFlags &= ~SG_FLAG_IN_VIEW;
		return 0;
	}
	const bool bBillboard = (m_uiFlags & SG_FLAG_IN_VIEW) && m_uiBillboard != 0;
	if (!(uiFlags & SG_UPDATE_FORCE) && !bBillboard && !m_bDirty)
		return 0;
	STransform::Compose(parentWorld, m_Local, m_World, m_uiBillboard, pCamera);
	m_bDirty = false;
	++m_uiStamp;
	STransform::UpdateSphere(m_Local, m_World);
	return 1;
}

inline void CSGSpatial::CullLeaf(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (m_bDirty)
		SG::RefreshFromParent(*this, SG_UPDATE_CLEAR_HIDDEN);
	if (!IsInLayer(pContext))
		return;
	if (IsHidden() ||
		(!(m_uiFlags & SG_FLAG_ALWAYS_IN_VIEW) && pCamera && !pCamera->IsSphereVisible(m_World.m_Sphere))) {
		m_uiFlags &= ~SG_FLAG_IN_VIEW;
		return;
	}
	m_uiFlags |= SG_FLAG_IN_VIEW;
}

inline void CSGSpatial::CullLeafIn(const SG::SLeafFrustum& frustum, const SSGRenderContext* pContext) {
	if (m_bDirty)
		SG::RefreshFromParent(*this, SG_UPDATE_CLEAR_HIDDEN);
	if (!IsInLayer(pContext))
		return;
	if (IsHidden() || (!(m_uiFlags & SG_FLAG_ALWAYS_IN_VIEW) && !frustum.IsVisible(m_World.m_Sphere))) {
		m_uiFlags &= ~SG_FLAG_IN_VIEW;
		return;
	}
	m_uiFlags |= SG_FLAG_IN_VIEW;
}

} // namespace vorn
