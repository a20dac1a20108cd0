/*
 * LocString.h: SLocString, a key into the language texts with its cached
 * translation. Every read brings the text up to date: the entry is looked
 * up again after a language switch or once it is gone, and a key the
 * language lacks shows as itself. The entry is linked weakly, so switching
 * language frees the old texts. Main thread only; not shared between
 * threads.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/draw/locale/LexValue.h"

namespace vorn {

struct SLocString {
	enum : UI32 { FLAG_PLACEHOLDER = 1 };

	SLocString() = default;
	SLocString(const char* pszKey) : m_Key(pszKey) {}
	SLocString(const String& key) : m_Key(key) {}

	void SetKey(const String& key) {
		m_Key = key;
		m_uiGeneration = 0;
		m_bKeyText = false;
	}
	void SetKey(const char* pszKey) { SetKey(String(pszKey)); }
	void Invalidate() {
		m_uiGeneration = 0;
		m_bKeyText = false;
		m_uiFlags &= ~UI32(FLAG_PLACEHOLDER);
	}

	void Resolve();
	const char16_t* GetText() {
		Resolve();
		return m_Text.GetText() ? m_Text.GetText() : u"";
	}
	const char16_t* c_str() { return GetText(); }
	StringW GetString() {
		Resolve();
		return m_Text;
	}
	bool IsEmpty() {
		Resolve();
		return m_Text.IsEmpty();
	}
	bool HasSource() {
		Resolve();
		return m_Source.Get() != nullptr;
	}
	UI32 GetFlags() const { return m_uiFlags; }
	const String& GetKey() const { return m_Key; }

private:
	String m_Key;
	StringW m_Text;
	TWeakRef<locale::CComponentString> m_Source;
	UI32 m_uiGeneration = 0;
	UI32 m_uiFlags = 0;
	// The text is the key itself, already widened.
	bool m_bKeyText = false;
};

} // namespace vorn
