/*
 * Tracks children as entries, lights by id and linear cull meshes, and runs the visibility pass
 * over them. OnAddChild and OnRemoveChild keep these up to date and tell the subclass through its
 * hooks, while Update reports entries whose spheres have changed. Cull refreshes the transforms,
 * clears the marks of the last pass, lets CullEntries fill the visible list and then draws. Cells,
 * the outside list and the visible list hold plain pointers to entries, so an entry has to leave
 * them all before its memory is given back.
 */
#include "engine/scene/cull/SGCuller.h"

#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/mesh/SGPolyShape.h"

#include <cmath>
#include <cstring>
#include <new>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGCuller, CSGGroup, FourCC("CULL"), 0, 0, "CSGCuller");

namespace {

// The id of a light child that belongs in the map, else 0.
UI32 LightIdOf(const CSGObject* pChild) {
	return IsKindOf(pChild, &CSGLight::s_ClassDesc) ? static_cast<const CSGLight*>(pChild)->m_uiId : 0;
}

// The linear cull mesh a polygon-shape child draws, or null.
CLinearCullMesh* CullMeshOf(CSGObject* pChild) {
	if (!IsKindOf(pChild, &CSGPolyShape::s_ClassDesc))
		return nullptr;
	CPolyMesh* pMesh = static_cast<CSGPolyShape*>(pChild)->GetMesh();
	return IsKindOf(pMesh, &CLinearCullMesh::s_ClassDesc) ? static_cast<CLinearCullMesh*>(pMesh) : nullptr;
}

void RemoveFirst(TArray<CSGCuller::Dynamic*>& a, CSGCuller::Dynamic* pEntry) {
	const UI32 i = a.Find(pEntry);
	if (i != a.NOT_FOUND)
		a.RemoveAt(i);
}

} // namespace

CSGCuller::CSGCuller() {
	m_pReserve = static_cast<byte*>(MemAlloc(size_t(RESERVE_SIZE) * sizeof(Dynamic)));
	// Without the reserve every entry is allocated singly (when allowed).
	if (m_pReserve)
		for (UI32 i = RESERVE_SIZE; i > 0; --i) {
			// Going from the last slot down leaves slot 0 at the head, so entries are first handed
			// out in ascending order. The link is copied as bytes because no object lives in the
			// slot yet.
			byte* pSlot = m_pReserve + size_t(i - 1) * sizeof(Dynamic);
			std::memcpy(pSlot, &m_pFreeHead, sizeof(byte*));
			m_pFreeHead = pSlot;
		}
	// The array has no initial values, and 0 would be a valid light index rather than an empty
	// chain.
	for (I32& head : m_aiLightBuckets)
		head = LIGHT_NONE;
	m_aLights.Reserve(256);
}

CSGCuller::~CSGCuller() {
	m_aVisible.RemoveAll();
	m_aOutside.RemoveAll();
	// Entries have to go before the reserve is freed, since most or all of them may live inside
	// it. The pointer lists are emptied first, so each release has nothing to search there.
	while (Dynamic* pEntry = m_Entries.GetFirst())
		ReleaseDynamic(pEntry);
	m_aLights.RemoveAll();
	MemFree(m_pReserve);
	m_pReserve = nullptr;
	m_pFreeHead = nullptr;
}

TSmartPtr<CSGObject> CSGCuller::CreateNew() const { return MakeRef<CSGCuller>(); }

// Decides by address alone whether an entry goes back to the free list or to delete.
bool CSGCuller::IsReserved(const Dynamic* pEntry) const {
	const byte* p = reinterpret_cast<const byte*>(pEntry);
	return m_pReserve && p >= m_pReserve && p < m_pReserve + size_t(RESERVE_SIZE) * sizeof(Dynamic);
}

// ---- entries ---------------------------------------------------------------------------

CSGCuller::Dynamic* CSGCuller::CreateDynamic(CSGObject* pObject) {
	if (!pObject || !pObject->GetSpatial())
		return nullptr;
	Dynamic* pEntry = nullptr;
	if (m_pFreeHead) {
		byte* pSlot = m_pFreeHead;
		// The next free slot is read out before the constructor overwrites these bytes.
		std::memcpy(&m_pFreeHead, pSlot, sizeof(byte*));
		++m_uiReserveUsed;
		pEntry = new (pSlot) Dynamic();
	} else if (m_bAllowExtraEntries) {
		pEntry = new Dynamic();
	} else {
		return nullptr;
	}
	// Transform and bounds are refreshed before the sphere is copied; otherwise the subclass would
	// place the entry by an old position.
	pObject->UpdateFromRoot(nullptr, 0);
	pObject->GetBoundingSphere();
	pEntry->m_spObject = pObject;
	pEntry->m_Sphere = pObject->GetSpatial()->m_World.m_Sphere;
	m_Entries.Prepend(pEntry);
	return pEntry;
}

// Takes the entry out of the visible list and the entry list only. The caller first has to remove
// it from its cell and from the outside list, as OnRemoveChild does.
void CSGCuller::ReleaseDynamic(Dynamic* pEntry) {
	if (!pEntry)
		return;
	// A pass that finds nothing new culls the previous pass's list again: it
	// must not name a released entry.
	RemoveFirst(m_aVisible, pEntry);
	pEntry->m_spObject.Release();
	pEntry->Unlink();
	if (IsReserved(pEntry)) {
		// The destructor runs before the link is written, because both use the same bytes.
		pEntry->~Dynamic();
		byte* pSlot = reinterpret_cast<byte*>(pEntry);
		std::memcpy(pSlot, &m_pFreeHead, sizeof(byte*));
		m_pFreeHead = pSlot;
		--m_uiReserveUsed;
	} else {
		delete pEntry;
	}
}

CSGCuller::Dynamic* CSGCuller::FindDynamic(const CSGObject* pObject) const {
	for (Dynamic* p = m_Entries.GetFirst(); p; p = p->GetNext())
		if (p->m_spObject.Get() == pObject)
			return p;
	return nullptr;
}

// The call names the class, so it is not virtual: an override of OnAddChild in a subclass is not
// run here, though its OnEntryAdded is.
UI32 CSGCuller::RegisterChildren() {
	const UI32 count = m_aChildren.GetCount();
	for (UI32 i = 0; i < count; ++i)
		if (CSGObject* pChild = m_aChildren[i])
			CSGCuller::OnAddChild(pChild);
	return count;
}

bool CSGCuller::OnAddChild(CSGObject* pChild) {
	if (!pChild)
		return false;
	if (const UI32 id = LightIdOf(pChild))
		AddLight(id, static_cast<CSGLight*>(pChild));
	if (CLinearCullMesh* pMesh = CullMeshOf(pChild))
		m_aCullMeshes.Add(pMesh);
	if (!pChild->GetSpatial())
		return false;
	// Keeps a child added twice from getting a second entry.
	if (FindDynamic(pChild))
		return true;
	if (Dynamic* pEntry = CreateDynamic(pChild))
		OnEntryAdded(pEntry);
	return true;
}

void CSGCuller::OnRemoveChild(CSGObject* pChild) {
	if (!pChild)
		return;
	if (const UI32 id = LightIdOf(pChild))
		RemoveLights(id);
	if (CLinearCullMesh* pMesh = CullMeshOf(pChild)) {
		const UI32 i = m_aCullMeshes.Find(pMesh);
		if (i != m_aCullMeshes.NOT_FOUND)
			m_aCullMeshes.RemoveAt(i);
	}
	if (!pChild->GetSpatial())
		return;
	if (Dynamic* pEntry = FindDynamic(pChild)) {
		// The hook runs while the entry is still whole, since a subclass needs its cell index to
		// find it. The release comes last because it ends the entry's life.
		OnEntryRemoved(pEntry);
		RemoveFirst(m_aOutside, pEntry);
		ReleaseDynamic(pEntry);
	}
}

void CSGCuller::UpdateObject(CSGObject* pObject) {
	if (Dynamic* pEntry = FindDynamic(pObject))
		OnEntryMoved(pEntry);
}

// ---- lights -----------------------------------------------------------------------------

void CSGCuller::AddLight(UI32 uiKey, CSGLight* pLight) {
	I32 index;
	if (m_iLightFreeHead != LIGHT_NONE) {
		index = m_iLightFreeHead;
		// Strips the free mark: 0x80000005 gives index 5, and the marked end 0xFFFFFFFF gives
		// LIGHT_NONE again.
		m_iLightFreeHead = m_aLights[UI32(index)].m_iNext & 0x7FFFFFFF;
	} else {
		const UI32 count = m_aLights.GetCount();
		if (count + 1 > m_aLights.GetCapacity()) {
			const UI32 capacity = m_aLights.GetCapacity();
			if (!m_aLights.Reserve(capacity < 256 ? 256 : capacity + 64))
				return;
		}
		// Nothing has been linked so far, so a failure here or above leaves the chains as they
		// were.
		if (!m_aLights.Add(SLightEntry()))
			return;
		index = I32(count);
	}
	SLightEntry& entry = m_aLights[UI32(index)];
	const UI32 bucket = LightBucket(uiKey);
	// New entries go to the front of the chain, so a light added later is found before an empty
	// entry that FindLight made for the same id.
	entry.m_iNext = m_aiLightBuckets[bucket];
	m_aiLightBuckets[bucket] = index;
	entry.m_uiKey = uiKey;
	entry.m_Light = pLight;
	++m_uiLightCount;
}

void CSGCuller::RemoveLights(UI32 uiKey) {
	// pLink is the place that leads to the current entry, either the bucket head or the previous
	// entry's m_iNext, so removing the first entry needs no special case. The walk goes on to the
	// end of the chain and takes out every entry with the key.
	I32* pLink = &m_aiLightBuckets[LightBucket(uiKey)];
	while (*pLink != LIGHT_NONE) {
		const I32 index = *pLink;
		SLightEntry& entry = m_aLights[UI32(index)];
		if (entry.m_uiKey != uiKey) {
			pLink = &entry.m_iNext;
			continue;
		}
		*pLink = entry.m_iNext;
		--m_uiLightCount;
		entry.m_Light.Reset();
		// The successor has already been saved through pLink, so this field is free to join the
		// free list.
		entry.m_iNext = I32(UI32(m_iLightFreeHead) | 0x80000000u);
		m_iLightFreeHead = index;
	}
}

CSGLight* CSGCuller::FindLight(UI32 uiId) {
	for (I32 i = m_aiLightBuckets[LightBucket(uiId)]; i != LIGHT_NONE; i = m_aLights[UI32(i)].m_iNext)
		if (m_aLights[UI32(i)].m_uiKey == uiId)
			return m_aLights[UI32(i)].m_Light.Get();
	// The empty entry makes the next search for this id stop at it instead of adding another.
	AddLight(uiId, nullptr);
	return nullptr;
}

// ---- passes -----------------------------------------------------------------------------

void CSGCuller::Update(Real dt) {
	CSGGroup::Update(dt);
	TDoubleLinkIterator<Dynamic> it(m_Entries);
	while (Dynamic* pEntry = it.Next()) {
		CSGObject* pObject = pEntry->m_spObject;
		if (!pObject)
			continue;
		if (pEntry->m_uiFlags & ENTRY_UPDATE_OBJECT)
			pObject->Update(dt);
		const CSpatial* pSpatial = pObject->GetSpatial();
		if (!pSpatial)
			continue;
		const SSphere& now = pSpatial->m_World.m_Sphere;
		const SSphere& then = pEntry->m_Sphere;
		// The sum of the axis distances, not the straight distance: 0.004 on each axis makes 0.012
		// and counts as moved. The comparison is with the cached sphere, so slow drift adds up
		// until it is reported.
		const float moved = std::fabs(now.m_vCentre.x - then.m_vCentre.x) +
			std::fabs(now.m_vCentre.y - then.m_vCentre.y) + std::fabs(now.m_vCentre.z - then.m_vCentre.z);
		if (std::fabs(now.m_fRadius - then.m_fRadius) > 0.1f || moved > 0.01f)
			OnEntryMoved(pEntry);
	}
}

const SFrustum& CSGCuller::CurrentFrustum(CSGCamera* pCamera) {
	if (pCamera->GetFlags() & CSGCamera::CAM_FRUSTUM_MASK)
		pCamera->UpdateFrustum();
	return pCamera->GetFrustum();
}

void CSGCuller::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!IsInLayer(pContext) || IsHidden())
		return;
	const UI32 layers = pContext ? pContext->m_uiLayerMask : 0xFFFFFFFFu;
	UpdateTransformRoot(pCamera, SG_UPDATE_CLEAR_HIDDEN);
	// Without this reset CollectCell would skip whatever the last pass collected, and objects now
	// out of sight would keep their in-view flag.
	for (Dynamic* p = m_Entries.GetFirst(); p; p = p->GetNext()) {
		p->m_uiFlags &= ~ENTRY_COLLECTED;
		if (CSGObject* pObject = p->m_spObject)
			pObject->SetFlags(pObject->GetFlags() & ~SG_FLAG_IN_VIEW);
	}
	CullEntries(pCamera, pContext);
	if (pContext) {
		// The meshes' calls name this culler as the pass's; what is drawn
		// after them does not.
		SSGRenderContext meshContext = *pContext;
		meshContext.m_pCurrentCuller = this;
		meshContext.m_pszDrawLabel = GetName().GetText();
		// The mask keeps the shift within 32 bits, so layer 33 tests bit 1.
		for (CLinearCullMesh* pMesh : m_aCullMeshes)
			if (layers & (1u << (pMesh->GetLayer() & 31)))
				pMesh->DrawCulled(pCamera, Matrix43::Identity(), &meshContext);
	}
	for (UI32 i = 0; i < m_aVisible.GetCount(); ++i)
		if (CSGObject* pObject = m_aVisible[i]->m_spObject)
			pObject->Cull(pCamera, pContext);
	// No cell vouches for these entries, so each is tested by its cached sphere; without a camera
	// all that are not hidden are culled.
	for (UI32 i = 0; i < m_aOutside.GetCount(); ++i) {
		Dynamic* pEntry = m_aOutside[i];
		CSGObject* pObject = pEntry->m_spObject;
		if (!pObject || pObject->IsHidden())
			continue;
		if (pCamera && CurrentFrustum(pCamera).IsSphereOutside(pEntry->m_Sphere.m_vCentre, pEntry->m_Sphere.m_fRadius)) {
			pObject->SetFlags(pObject->GetFlags() & ~SG_FLAG_IN_VIEW);
			continue;
		}
		pObject->SetFlags(pObject->GetFlags() | SG_FLAG_IN_VIEW);
		pObject->Cull(pCamera, pContext);
	}
}

void CSGCuller::UpdateAndCull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	// Cull skips the linear cull meshes when it has no context, so a default one stands in for
	// null.
	SSGRenderContext defaultContext;
	Cull(pCamera, pContext ? pContext : &defaultContext);
}

void CSGCuller::CollectCell(SCell& cell, UI32 uiCell, CSGCamera* pCamera, const SFrustum* pFrustum) {
	(void)pCamera;
	// A cell may be reached more than once in a pass. The meshes are told the first time only, but
	// the entries are gone through again, because another frustum may accept what an earlier one
	// rejected.
	if (!(cell.m_uiFlags & CELL_COLLECTED)) {
		cell.m_uiFlags |= CELL_COLLECTED;
		for (CLinearCullMesh* pMesh : m_aCullMeshes)
			pMesh->AddCell(uiCell);
	}
	for (UI32 i = 0; i < cell.m_aEntries.GetCount(); ++i) {
		Dynamic* pEntry = cell.m_aEntries[i];
		CSGObject* pObject = pEntry->m_spObject;
		// Entries already collected are passed over before the frustum test, so a later rejection
		// cannot clear their in-view flag.
		if ((pEntry->m_uiFlags & ENTRY_COLLECTED) || !pObject || pObject->IsHidden())
			continue;
		if (pFrustum && pFrustum->IsSphereOutside(pEntry->m_Sphere.m_vCentre, pEntry->m_Sphere.m_fRadius)) {
			pObject->SetFlags(pObject->GetFlags() & ~SG_FLAG_IN_VIEW);
			continue;
		}
		pObject->SetFlags(pObject->GetFlags() | SG_FLAG_IN_VIEW);
		pEntry->m_uiFlags |= ENTRY_COLLECTED;
		m_aVisible.Add(pEntry);
	}
}

} // namespace vorn
