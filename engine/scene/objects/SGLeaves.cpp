/*
 * Loads, saves and copies scene nodes that carry data. Each Read and Write runs its base class
 * first and then takes the class's own fields in a fixed order, so a field added to one must go at
 * the same place in the other. Collision data passes through the stream's object factory. A curve
 * keeps its point lists itself and rebuilds its segment table after each successful load and each
 * copy from another curve, because the table is not stored.
 */
#include "engine/scene/objects/SGLeaves.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGLight, CSGSpatial, FourCC("SGLI"), 0, 0, "CSGLight");
VORN_DEFINE_SERIALIZABLE(CSGMeta, CSGSpatial, FourCC("SGME"), 0, 0, "CSGMeta");
VORN_DEFINE_SERIALIZABLE(CSGMetaRef, CSGSpatial, FourCC("SGMR"), 0, 0, "CSGMetaRef");
VORN_DEFINE_SERIALIZABLE(CSGText, CSGSpatial, FourCC("TXT3"), 0, 0, "CSGText");
VORN_DEFINE_SERIALIZABLE(CSGCollision, CSGObject, FourCC("SGCO"), 0, 0, "CSGCollision");
VORN_DEFINE_SERIALIZABLE(CSGCurve, CSGObject, FourCC("SGCU"), 0, 0, "CSGCurve");

// ---- lights -------------------------------------------------------------------------

bool CSGLight::Read(CStreamReader& reader) {
	if (!CSGSpatial::Read(reader) || !reader.Read(&m_uiId, 4) || !reader.Read(&m_uiValue, 4))
		return false;
	for (Color4& color : m_aColors)
		if (!reader.ReadColor4(color))
			return false;
	// The flag is one byte in the stream; any non-zero value counts as true, and Write puts out 1
	// or 0.
	byte flag = 0;
	if (!reader.ReadReal(m_fReal1) || !reader.Read(&flag, 1))
		return false;
	m_bFlag = flag != 0;
	return reader.ReadReal(m_fReal2) && reader.ReadReal(m_fReal3) && reader.Read(&m_uiExtra, 4);
}

bool CSGLight::Write(CStreamWriter& writer) const {
	if (!CSGSpatial::Write(writer) || !writer.Write(&m_uiId, 4) || !writer.Write(&m_uiValue, 4))
		return false;
	for (const Color4& color : m_aColors)
		if (!writer.WriteColor4(color))
			return false;
	const byte flag = m_bFlag ? 1 : 0;
	return writer.WriteReal(m_fReal1) && writer.Write(&flag, 1) && writer.WriteReal(m_fReal2) &&
		writer.WriteReal(m_fReal3) && writer.Write(&m_uiExtra, 4);
}

TSmartPtr<CSGObject> CSGLight::CreateNew() const { return MakeRef<CSGLight>(); }

void CSGLight::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGSpatial::CopyFrom(other, bDeep);
	// Another kind of object gives only its base fields; the cast below is valid only past this
	// test.
	if (&other == this || !IsKindOf(&other, &CSGLight::s_ClassDesc))
		return;
	const CSGLight& o = static_cast<const CSGLight&>(other);
	m_uiId = o.m_uiId;
	m_uiValue = o.m_uiValue;
	for (int i = 0; i < 3; ++i)
		m_aColors[i] = o.m_aColors[i];
	m_fReal1 = o.m_fReal1;
	m_bFlag = o.m_bFlag;
	m_fReal2 = o.m_fReal2;
	m_fReal3 = o.m_fReal3;
	m_uiExtra = o.m_uiExtra;
}

// ---- markers and texts ------------------------------------------------------------------

bool CSGMeta::Read(CStreamReader& reader) {
	if (!CSGSpatial::Read(reader))
		return false;
	// The base read takes the parameters itself from version 0x10024 on, so a stream has them read
	// in one place only: 0x10023 here, 0x10024 there. The result is ignored, so a bad block does
	// not fail the marker.
	if (reader.GetVersion() < SG_VERSION_PARAMETERS)
		ReadParameters(reader, true);
	return true;
}

TSmartPtr<CSGObject> CSGMeta::CreateNew() const { return MakeRef<CSGMeta>(); }

bool CSGMetaRef::Read(CStreamReader& reader) {
	if (!CSGSpatial::Read(reader))
		return false;
	reader.ReadString(m_strReference);
	return true;
}

bool CSGMetaRef::Write(CStreamWriter& writer) const {
	if (!CSGSpatial::Write(writer))
		return false;
	writer.WriteString(m_strReference);
	return true;
}

TSmartPtr<CSGObject> CSGMetaRef::CreateNew() const { return MakeRef<CSGMetaRef>(); }

void CSGMetaRef::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGSpatial::CopyFrom(other, bDeep);
	if (&other != this && IsKindOf(&other, &CSGMetaRef::s_ClassDesc))
		m_strReference = static_cast<const CSGMetaRef&>(other).m_strReference;
}

bool CSGText::Read(CStreamReader& reader) {
	if (!CSGSpatial::Read(reader))
		return false;
	// The value lies behind the text, so it is tried only once the text has been read; neither
	// failure fails the node.
	if (reader.ReadString(m_strText))
		reader.Read(&m_uiValue, 4);
	return true;
}

bool CSGText::Write(CStreamWriter& writer) const {
	if (!CSGSpatial::Write(writer))
		return false;
	writer.WriteString(m_strText);
	writer.Write(&m_uiValue, 4);
	return true;
}

TSmartPtr<CSGObject> CSGText::CreateNew() const { return MakeRef<CSGText>(); }

void CSGText::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGSpatial::CopyFrom(other, bDeep);
	if (&other == this || !IsKindOf(&other, &CSGText::s_ClassDesc))
		return;
	m_strText = static_cast<const CSGText&>(other).m_strText;
	m_uiValue = static_cast<const CSGText&>(other).m_uiValue;
}

// ---- collision nodes --------------------------------------------------------------------

bool CSGCollision::Read(CStreamReader& reader) {
	if (!CSGObject::Read(reader))
		return false;
	CObjectFactory* pFactory = reader.GetContext();
	// Objects come from the factory uncounted: this takes the first count.
	TSmartPtr<CSerializable> spObject(pFactory ? pFactory->ReadObject(reader) : nullptr);
	m_spCollision = IsKindOf(spObject, &CCollisionResource::s_ClassDesc)
		? static_cast<CCollisionResource*>(spObject.Get())
		: nullptr;
	return true;
}

bool CSGCollision::Write(CStreamWriter& writer) const {
	CObjectFactory* pFactory = writer.GetContext();
	// Saving needs a factory and fails without one, whereas Read then loads the node with no
	// collision data.
	return CSGObject::Write(writer) && pFactory && pFactory->WriteObject(m_spCollision, writer);
}

TSmartPtr<CSGObject> CSGCollision::CreateNew() const { return MakeRef<CSGCollision>(); }

void CSGCollision::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGObject::CopyFrom(other, bDeep);
	if (&other != this && IsKindOf(&other, &CSGCollision::s_ClassDesc))
		m_spCollision = static_cast<const CSGCollision&>(other).m_spCollision;
}

// ---- curves -------------------------------------------------------------------------

namespace {

// A point count within the limit whose vectors the bytes left can hold
// (three reals of four bytes in either form).
bool ReadPoints(CStreamReader& reader, TArray<Vec3f>& points) {
	UI32 count = 0;
	// Checked before the array is sized, so a corrupt count cannot ask for a huge allocation: with
	// 120 bytes left, 10 points pass and 11 fail.
	if (!reader.Read(&count, 4) || count > CSGCurve::MAX_POINTS || count > reader.BytesLeft() / 12)
		return false;
	if (!points.SetCount(count))
		return false;
	for (UI32 i = 0; i < count; ++i)
		if (!reader.ReadVector3(points[i]))
			return false;
	return true;
}

bool WritePoints(CStreamWriter& writer, const TArray<Vec3f>& points) {
	const UI32 count = points.GetCount();
	if (!writer.Write(&count, 4))
		return false;
	for (UI32 i = 0; i < count; ++i)
		if (!writer.WriteVector3(points[i]))
			return false;
	return true;
}

} // namespace

CSGCurve::~CSGCurve() { ClearPointLists(); }

void CSGCurve::ClearPointLists() {
	// The array holds plain pointers, so removing them would not free the lists.
	for (UI32 i = 0; i < m_aPointLists.GetCount(); ++i)
		delete m_aPointLists[i];
	m_aPointLists.RemoveAll();
}

bool CSGCurve::Read(CStreamReader& reader) {
	if (!CSGObject::Read(reader) || !ReadPoints(reader, m_aPoints))
		return false;
	UI32 lists = 0;
	// A list takes at least its count and its two values.
	if (!reader.Read(&lists, 4) || lists > MAX_POINT_LISTS || lists > reader.BytesLeft() / 12)
		return false;
	ClearPointLists();
	for (UI32 i = 0; i < lists; ++i) {
		SPointList* pList = new SPointList();
		if (!ReadPoints(reader, pList->m_aPoints) || !reader.ReadReal(pList->m_fFirst) ||
			!reader.ReadReal(pList->m_fSecond) || !m_aPointLists.Add(pList)) {
			// The list is not in the array yet, also when Add itself failed, so nothing else would
			// free it. Lists stored earlier stay in the array and go with the next
			// ClearPointLists.
			delete pList;
			return false;
		}
	}
	ComputeSegments();
	return true;
}

bool CSGCurve::Write(CStreamWriter& writer) const {
	if (!CSGObject::Write(writer) || !WritePoints(writer, m_aPoints))
		return false;
	const UI32 lists = m_aPointLists.GetCount();
	if (!writer.Write(&lists, 4))
		return false;
	for (UI32 i = 0; i < lists; ++i) {
		const SPointList& list = *m_aPointLists[i];
		if (!WritePoints(writer, list.m_aPoints) || !writer.WriteReal(list.m_fFirst) ||
			!writer.WriteReal(list.m_fSecond))
			return false;
	}
	return true;
}

TSmartPtr<CSGObject> CSGCurve::CreateNew() const { return MakeRef<CSGCurve>(); }

void CSGCurve::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGObject::CopyFrom(other, bDeep);
	// Copying from itself has to stop here, as ClearPointLists below would delete the very lists
	// being copied.
	if (&other == this || !IsKindOf(&other, &CSGCurve::s_ClassDesc))
		return;
	const CSGCurve& o = static_cast<const CSGCurve&>(other);
	m_aPoints = o.m_aPoints;
	ClearPointLists();
	for (UI32 i = 0; i < o.m_aPointLists.GetCount(); ++i) {
		SPointList* pList = new SPointList(*o.m_aPointLists[i]);
		if (!m_aPointLists.Add(pList))
			delete pList;
	}
	// Set before the segments are computed, since that step leaves the flag alone when there are
	// fewer than two points.
	m_bClosed = o.m_bClosed;
	ComputeSegments();
}

// Points (0,0,0), (30,0,0), (30,40,0) and (3,4,0) have ends 5 apart; 25 is under 100, so the curve
// is closed, with segments of 30, 40, 45 and 5 ending at 30, 70, 115 and 120. Without the last
// point the ends are 50 apart, so the curve is open and its two segments end at 30 and 70. Must
// run again after a change to m_aPoints.
void CSGCurve::ComputeSegments() {
	const UI32 count = m_aPoints.GetCount();
	if (count >= 2)
		m_bClosed = (m_aPoints[count - 1] - m_aPoints[0]).LengthSq() < 100.0f;
	// Zero points is tested apart because count - 1 would wrap round in an unsigned type.
	const UI32 segments = m_bClosed ? count : (count > 0 ? count - 1 : 0);
	m_fLength = 0.0f;
	// If the table cannot be sized, the curve is left with no segments and length 0.
	if (!m_aSegments.SetCount(segments)) {
		m_aSegments.RemoveAll();
		return;
	}
	for (UI32 i = 0; i < segments; ++i) {
		const float length = (m_aPoints[(i + 1) % count] - m_aPoints[i]).Length();
		m_fLength += length;
		m_aSegments[i] = SSegment {m_fLength, length, length > 0.0001f ? 1.0f / length : 0.0f};
	}
}

} // namespace vorn
