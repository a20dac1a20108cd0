/*
 * SGLeaves.h: the leaf objects of scene files that hold data for other parts
 * of the game rather than drawing: lights (the cullers keep those with an id
 * in a table of their own), markers with parameters (CSGMeta) or a named
 * reference (CSGMetaRef), placed texts, collision nodes carrying collision
 * data, and curves (a polyline with extra point lists and a table of segment
 * lengths, closed when its ends meet). The first four are spatial leaves;
 * collision nodes and curves have no place of their own. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/scene/SGResources.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

class CSGLight : public CSGSpatial {
	VORN_DECLARE_SERIALIZABLE(CSGLight)
public:
	// Every field must come, else the light fails.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;

	// The key in a culler's light table; 0 keeps the light out of it.
	UI32 m_uiId = 0;
	UI32 m_uiValue = 0;
	Color4 m_aColors[3] = {Color4(1.0f, 0.0f, 0.0f, 0.0f), Color4(), Color4()};
	float m_fReal1 = 1.0f;
	bool m_bFlag = false;
	float m_fReal2 = 1.0f;
	float m_fReal3 = 100.0f;
	UI32 m_uiExtra = 0;
};

// A placed marker described by its parameters.
class CSGMeta : public CSGSpatial {
	VORN_DECLARE_SERIALIZABLE(CSGMeta)
public:
	// Streams older than the object's parameter block carry it after the
	// spatial fields.
	bool Read(CStreamReader& reader) override;
	TSmartPtr<CSGObject> CreateNew() const override;
};

class CSGMetaRef : public CSGSpatial {
	VORN_DECLARE_SERIALIZABLE(CSGMetaRef)
public:
	// A missing reference reads as empty.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;

	String m_strReference;
};

class CSGText : public CSGSpatial {
	VORN_DECLARE_SERIALIZABLE(CSGText)
public:
	// A missing text or value reads as empty or 0.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;

	String m_strText;
	UI32 m_uiValue = 0;
};

class CSGCollision : public CSGObject {
	VORN_DECLARE_SERIALIZABLE(CSGCollision)
public:
	// Anything but collision data in the chunk loads as none.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	// Shares the other's collision data.
	void CopyFrom(const CSGObject& other, bool bDeep) override;

	TSmartPtr<CCollisionResource> m_spCollision;
};

class CSGCurve : public CSGObject {
	VORN_DECLARE_SERIALIZABLE(CSGCurve)
public:
	static constexpr UI32 MAX_POINTS = 15000;
	static constexpr UI32 MAX_POINT_LISTS = 1000;

	struct SPointList {
		float m_fFirst = 0.0f;
		float m_fSecond = 0.0f;
		TArray<Vec3f> m_aPoints;
	};
	struct SSegment {
		// Distance along the curve to the segment's end.
		float m_fEnd;
		float m_fLength;
		// 0 for a segment of length 0.0001 or less.
		float m_fInverse;
	};

	CSGCurve() {}
	~CSGCurve() override;
	CSGCurve(const CSGCurve&) = delete;
	CSGCurve& operator=(const CSGCurve&) = delete;

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	void CopyFrom(const CSGObject& other, bool bDeep) override;

	// Closed when the ends lie within 10 units (two points or more), then one
	// segment per pair of points (and one back to the first when closed).
	void ComputeSegments();
	void ClearPointLists();

	TArray<Vec3f> m_aPoints;
	// Owned.
	TArray<SPointList*> m_aPointLists;
	TArray<SSegment> m_aSegments;
	float m_fLength = 0.0f;
	bool m_bClosed = false;
};

} // namespace vorn
