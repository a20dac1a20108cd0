/*
 * GameWorldSignals.cpp: the small services the game world offers the rest
 * of the game: signal conditions of flow scripts, the fog of war's reveal
 * circles with the explored area kept in a save, and the search of level
 * instances by name.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/text/Runtime.h"
#include "engine/core/text/StringUtil.h"
#include "engine/db/DBResource.h"
#include "game/world/GameWorld.h"
#include "game/world/GameWorldAppHost.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameObject.h"

namespace vorn {

namespace {

constexpr UI32 kFogBlobMagic = 0x666F7762;
constexpr UI32 kFogBlobVersion = 256;
constexpr UI32 kFogBlobBufferStep = 1024;
// Two floats for the centre and one for the radius, as WriteFogOfWar stores them; the two have to
// change together.
constexpr UI32 kFogBlobCircleBytes = 12;
constexpr const char* kFogBlobName = "fowblob";
constexpr UI32 kFogDrawQuads = 1024;

// A node of that name but of another type counts as missing, so callers can use the result as a
// blob after a null check alone.
CDBNode* AsFogBlob(const DBRef& node) {
	CDBNode* pNode = node.GetNode();
	return pNode && IsKindOf(pNode, &CDBBlob::s_ClassDesc) ? pNode : nullptr;
}

} // namespace

// Expects four tokens: the second is "signal", the third its number, the fourth the state; the
// first is not looked at. Malformed input gives false, the same as a condition that is not met.
bool CGameWorld::TestSignalCondition(const TArray<String>& tokens) const {
	if (tokens.GetCount() != 4 || StrICmp(tokens[1].GetText(), "signal") != 0)
		return false;
	// Saturated, so a long run of digits never wraps back into a signal number.
	const Real value = GetSignal(ParseIntegerTextSaturated<I32>(tokens[2].GetText(), true));
	// Any last word other than "off" asks for on. A value of exactly 0 is off.
	return StrICmp(tokens[3].GetText(), "off") == 0 ? value <= 0.0f : value > 0.0f;
}

// Compares the object linked to the locator, not the locator itself, first with the single
// highlight and then with the list. A locator without an object is never highlighted.
bool CGameWorld::IsHighlighted(const db::CDBGameLocator* pLocator) const {
	const CWorldObject* pLinked = pLocator ? pLocator->GetWorldObject() : nullptr;
	if (!pLinked)
		return false;
	if (m_pHighlight.Get() == pLinked)
		return true;
	for (UI32 i = 0; i < m_aHighlights.GetCount(); ++i)
		if (m_aHighlights[i].Get() == pLinked)
			return true;
	return false;
}

void CGameWorld::SetupFogOfWar(I32 originX, I32 originZ, I32 sizeX, I32 sizeZ) {
	// Only a new size makes the old target useless; a move of the origin alone keeps it.
	if ((sizeX != m_viFogSize[0] || sizeZ != m_viFogSize[1]) && m_spEnv)
		m_spEnv->m_spFogTarget = nullptr;
	m_bFogOfWarReady = 1;
	m_viFogSize[0] = sizeX;
	m_viFogSize[1] = sizeZ;
	m_viFogOrigin[0] = originX;
	m_viFogOrigin[1] = originZ;
	// Created once and kept. If no host was there to create it, the next call tries again.
	if (!m_spFogDraw) {
		IGameWorldAppHost* pHost = GetGameWorldAppHost();
		m_spFogDraw = pHost ? pHost->CreateDraw2D(1, I32(kFogDrawQuads)).Get() : nullptr;
		// The fog render sets the area to the fog size.
		if (m_spFogDraw)
			m_spFogDraw->SetView(Rect(0.0f, 0.0f, 256.0f, 256.0f), false);
	}
}

// Feeds two lists: the circles revealed now, which take each one, and the explored area, which
// skips near duplicates and is what the save keeps. Does nothing until the fog is on and set up.
void CGameWorld::AddRevealCircle(Real x, Real y, Real z, Real radius) {
	(void)y;
	if (!m_bFogOfWar || !m_bFogOfWarReady)
		return;
	// Packed as x, z, radius, so the vector's y holds the world's z and its z the radius. All
	// readers of both lists depend on this.
	const Vec3f circle(x, z, radius);
	m_aRevealNow.Add(circle);
	for (UI32 i = 0; i < m_aRevealExplored.GetCount(); ++i) {
		const Vec3f& c = m_aRevealExplored[i];
		// A quarter of the summed radii: with two circles of radius 8, a new one within 4 units of
		// the old is not stored. This keeps the explored list from growing with each small step.
		const Real dx = x - c.x, dz = z - c.y, reach = (c.z + radius) * 0.25f;
		if (dx * dx + dz * dz <= reach * reach)
			return;
	}
	m_aRevealExplored.Add(circle);
}

// Asks only about the circles revealed now, not the explored area. Touching is enough: a circle of
// radius 5 reveals an object of radius 1 up to 6 units away. Without working fog everything counts
// as revealed.
bool CGameWorld::IsRevealed(Real x, Real y, Real z, Real radius) const {
	(void)y;
	if (!m_bFogOfWar || !m_bFogOfWarReady)
		return true;
	for (UI32 i = 0; i < m_aRevealNow.GetCount(); ++i) {
		const Vec3f& c = m_aRevealNow[i];
		const Real dx = c.x - x, dz = c.y - z, reach = c.z + radius;
		if (dx * dx + dz * dz <= reach * reach)
			return true;
	}
	return false;
}

void CGameWorld::WriteFogOfWar(const DBRef& save) {
	if (!save.IsValid())
		return;
	CDBNode* pBlob = AsFogBlob(save.FindChild(kFogBlobName));
	if (!pBlob)
		pBlob = AsFogBlob(save.CreateChild("blob", kFogBlobName));
	CMemoryStream* pStream = pBlob ? pBlob->GetRawData() : nullptr;
	if (!pStream)
		return;
	// Empties a reused blob, so nothing of an earlier, longer list remains behind the new data.
	pStream->Reset(kFogBlobBufferStep, true, kFogBlobBufferStep);
	pStream->Seek(0, SEEK_ORIGIN_START);
	CStreamWriter writer;
	writer.Begin(pStream, kFogBlobMagic, kFogBlobVersion);
	const UI32 count = m_aRevealExplored.GetCount();
	// Written lowest byte first by hand, so the order does not depend on the machine; ReadFogOfWar
	// puts it together the same way.
	const byte countBytes[4] = {byte(count), byte(count >> 8), byte(count >> 16), byte(count >> 24)};
	writer.Write(countBytes, 4);
	for (UI32 i = 0; i < count; ++i) {
		const Vec3f& c = m_aRevealExplored[i];
		writer.WriteVector2f(Vec2f(c.x, c.y));
		writer.WriteReal(c.z);
	}
}

// Both lists are emptied before anything is checked, so a failed read leaves no explored area. A
// shortened blob still yields the circles it holds, but the result is false.
bool CGameWorld::ReadFogOfWar(const DBRef& save) {
	m_bFogRedrawAll = 0;
	m_aRevealNow.RemoveAll();
	m_aRevealExplored.RemoveAll();
	CDBNode* pBlob = save.IsValid() ? AsFogBlob(save.FindChild(kFogBlobName)) : nullptr;
	CMemoryStream* pStream = pBlob ? pBlob->GetRawData() : nullptr;
	if (!pStream || !pStream->Seek(0, SEEK_ORIGIN_START))
		return false;
	CStreamReader reader;
	if (!reader.Begin(pStream, false) || reader.GetMagic() != kFogBlobMagic)
		return false;
	byte countBytes[4];
	if (!reader.Read(countBytes, 4))
		return false;
	const UI32 count = UI32(countBytes[0]) | (UI32(countBytes[1]) << 8) | (UI32(countBytes[2]) << 16) | (UI32(countBytes[3]) << 24);
	// A save can come back from elsewhere with any count: never promise
	// more circles than the bytes can hold.
	const UI32 room = reader.BytesLeft() / kFogBlobCircleBytes;
	// With 40 bytes left there is room for 3 circles; a stored count of 5 then reads 3 and reports
	// the data as incomplete.
	bool bComplete = count <= room;
	const UI32 toRead = bComplete ? count : room;
	for (UI32 i = 0; i < toRead; ++i) {
		Vec2f centre;
		Real radius = 0.0f;
		if (!reader.ReadVector2f(centre) || !reader.ReadReal(radius)) {
			bComplete = false;
			break;
		}
		// Goes through the normal path, so the fog must be on and set up before loading, or each
		// circle is dropped.
		AddRevealCircle(centre.x, 0.0f, centre.y, radius);
	}
	// AddRevealCircle also put the loaded circles among those revealed now; they belong to the
	// explored area only.
	m_aRevealNow.RemoveAll();
	m_bFogRedrawAll = 1;
	return bComplete;
}

// Returns matches from all containers in container order, without removing duplicates. The
// pointers refer to the instances themselves, not to copies.
TArray<IDBGameInstance*> CGameWorld::FindInstances(const String& pattern) const {
	TArray<IDBGameInstance*> found;
	for (UI32 c = 0; c < m_apContainers.GetCount(); ++c) {
		// The containers without instance nodes of their own hold nothing
		// to search.
		const auto* pContainer = dynamic_cast<const CDBGameInstanceContainer*>(m_apContainers[c]);
		const DBRef items = pContainer ? pContainer->GetItemsNode() : DBRef();
		for (I32 i = 0; i < items.GetChildCount(); ++i) {
			IDBGameInstance* pItem = AsGameInstance(items.GetChild(i));
			if (pItem && MatchNodeName(pItem, pattern.GetText()))
				found.Add(pItem);
		}
	}
	return found;
}

// Only a character occupies a locator. An unknown name, an empty locator or one holding another
// kind of object all count as free.
bool CGameWorld::IsLocatorFree(const String& name) const {
	const db::CDBGameLocator* pLocator = m_spLocators ? AsGameLocator(m_spLocators->FindItem(name)) : nullptr;
	const CWorldObject* pObject = pLocator ? pLocator->GetWorldObject() : nullptr;
	return !(pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc));
}

CRefObject* CGameWorld::FindFlowObject(const String& name) {
	const db::CDBGameLocator* pLocator = m_spLocators ? AsGameLocator(m_spLocators->FindItem(name)) : nullptr;
	return pLocator ? pLocator->GetWorldObject() : nullptr;
}

// The types are tried in turn, the character first. Null or any other type gives 0, which a caller
// can't tell from a real value of 0.
I32 CGameWorld::GetObjectFlowValue(CRefObject* pObject, const TArray<String>& pieces) {
	if (pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc))
		return static_cast<CGameCharacter*>(pObject)->GetFlowValue(pieces);
	if (pObject && IsKindOf(pObject, &CGameObject::s_ClassDesc))
		return static_cast<CGameObject*>(pObject)->QueryValue(pieces);
	return 0;
}

// Mirrors GetObjectFlowValue: null or an object of another type is ignored without notice.
void CGameWorld::SetObjectFlowValue(CRefObject* pObject, const TArray<String>& pieces, I32 value) {
	if (pObject && IsKindOf(pObject, &CGameCharacter::s_ClassDesc))
		static_cast<CGameCharacter*>(pObject)->SetFlowValue(pieces, value);
	else if (pObject && IsKindOf(pObject, &CGameObject::s_ClassDesc))
		static_cast<CGameObject*>(pObject)->AssignValue(pieces, value);
}

// On false, name keeps what the caller had in it.
bool CGameWorld::GetFlowCharacterName(CRefObject* pObject, String& name) {
	if (!pObject || !IsKindOf(pObject, &CGameCharacter::s_ClassDesc))
		return false;
	name = static_cast<CGameCharacter*>(pObject)->GetName();
	return true;
}

} // namespace vorn
