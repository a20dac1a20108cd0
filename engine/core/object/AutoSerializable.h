/*
 * AutoSerializable.h: serializable objects whose stored fields are member
 * objects chained on a list; reading and writing walk the list. World
 * messages are built on it.
 * Each member links itself in front of its owner's list when it is
 * constructed, so the stream holds the members in the reverse order of their
 * declaration. Members point at their owner's list: such objects are not copied.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/core/object/Serializable.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"

#include <type_traits>

namespace vorn {

class CMember;

class CAutoSerializable : public CSerializable {
public:
	CAutoSerializable() : m_pMembers(nullptr) {}
	CAutoSerializable(const CAutoSerializable&) = delete;
	CAutoSerializable& operator=(const CAutoSerializable&) = delete;

	const SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }
	// Each member in list order; false at the first that fails.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;

	static const SClassDesc s_ClassDesc; // "CAutoSerializable"

private:
	CMember* m_pMembers;
	friend class CMember;
};

class CMember : public TSimpleLink<CMember> {
public:
	explicit CMember(CAutoSerializable* pOwner);
	CMember(const CMember&) = delete;
	CMember& operator=(const CMember&) = delete;

	virtual bool Read(CStreamReader& reader) = 0;
	virtual bool Write(CStreamWriter& writer) const = 0;
};

// A plain value stored as its raw bytes.
template <class T>
class TMember : public CMember {
	static_assert(std::is_trivially_copyable_v<T>, "a raw member must be plain bytes");

public:
	explicit TMember(CAutoSerializable* pOwner, const T& value = T()) : CMember(pOwner), m_Value(value) {}

	bool Read(CStreamReader& reader) override {
		if constexpr (std::is_same_v<T, bool>) {
			// Any byte from the data must still give a valid bool.
			UI8 raw = 0;
			if (!reader.Read(&raw, 1))
				return false;
			m_Value = raw != 0;
			return true;
		} else {
			// A short read leaves the member as it was.
			T value;
			if (!reader.Read(&value, sizeof(T)))
				return false;
			m_Value = value;
			return true;
		}
	}
	bool Write(CStreamWriter& writer) const override { return writer.Write(&m_Value, sizeof(T)); }

	const T& Get() const { return m_Value; }
	void Set(const T& value) { m_Value = value; }
	operator const T&() const { return m_Value; }
	TMember& operator=(const T& value) {
		m_Value = value;
		return *this;
	}

private:
	T m_Value;
};

// A serializable object stored by its own Read and Write, with no chunk header.
template <class T>
class TMemberClass : public CMember {
public:
	explicit TMemberClass(CAutoSerializable* pOwner) : CMember(pOwner) {}

	bool Read(CStreamReader& reader) override { return m_Object.Read(reader); }
	bool Write(CStreamWriter& writer) const override { return m_Object.Write(writer); }

	T& Get() { return m_Object; }
	const T& Get() const { return m_Object; }
	T* operator->() { return &m_Object; }
	const T* operator->() const { return &m_Object; }

private:
	T m_Object;
};

} // namespace vorn
