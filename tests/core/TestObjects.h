/*
 * TestObjects.h: small serializable classes for the object-stream tests and
 * the object-stream fuzz target: a versioned node with a name and children, a
 * version-0 leaf, and an auto-serializable record with members a then b.
 * RegisterTestObjects enters their creators into a factory.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/AutoSerializable.h"
#include "engine/core/object/ObjectFactory.h"

namespace vorn {

// "TNOD", object versions 0 to 1: value, the name (version 1 only), then a
// u32 child count and the children as chunks.
class CTestNode : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CTestNode)
public:
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;

	UI32 m_uiValue = 0;
	String m_Name;
	TArray<TSmartPtr<CSerializable>> m_Children;
};

// "TLEF", version 0: one u32.
class CTestLeaf : public CSerializable {
	VORN_DECLARE_SERIALIZABLE(CTestLeaf)
public:
	CTestLeaf();
	~CTestLeaf() override;
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;

	UI32 m_uiValue = 0;
	// Live leaves, so tests see that refused or failed objects are destroyed.
	static int s_iLive;
};

// "TAUT", version 0: members a (u32) then b (u16), so b comes first on the stream.
class CTestAuto : public CAutoSerializable {
	VORN_DECLARE_SERIALIZABLE(CTestAuto)
public:
	TMember<UI32> a{this};
	TMember<UI16> b{this};
};

void RegisterTestObjects(CObjectFactory& factory);

// Same classes, same values, same children.
bool TestObjectsEqual(const CSerializable* pA, const CSerializable* pB);

} // namespace vorn
