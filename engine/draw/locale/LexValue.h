/*
 * LexValue.h: the pieces a language text is made of. A component string is
 * an ordered list of lexicon values: constant texts, and formatted values
 * that render a database parameter (plain, as a time, as money, as a fixed
 * decimal, or as the translation of a key it holds) each time they are read.
 * Formatted values link their parameter weakly. Also the number formatting
 * the values use. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/reflection/Variant.h"
#include "engine/core/text/String.h"

namespace vorn {

// The characters a set of texts uses, each once.
typedef TArray<UI16, 0, 8> CharacterSet;

namespace locale {

class CLexValue : public CRefObject {
public:
	virtual void AppendText(StringW& text) const = 0;
	virtual void CollectCharacters(CharacterSet& set) const = 0;
	// Whether the text can change between reads (a value read from its
	// parameter at each read); constants render once.
	virtual bool IsLive() const { return false; }
};

class CLexConstant : public CLexValue {
public:
	explicit CLexConstant(const StringW& text) : m_Text(text) {}
	void AppendText(StringW& text) const override { text.Append(m_Text); }
	void CollectCharacters(CharacterSet& set) const override;

private:
	StringW m_Text;
};

class CFormattedValue : public CLexValue {
public:
	enum EKind : UI32 {
		KIND_DEFAULT,
		KIND_TIME_HHMMSS,
		KIND_TIME_MMSSMS,
		KIND_CURRENCY,
		KIND_CURRENCY_NOPREFIX,
		KIND_DECIMAL_0,
		KIND_DECIMAL_1,
		KIND_DECIMAL_2,
		KIND_LOCSTRING,
	};

	CFormattedValue(CVariant* pParameter, UI32 uiKind) : m_Parameter(pParameter), m_uiKind(uiKind) {}
	// The parameter's value as it is now; nothing once the parameter is gone.
	void AppendText(StringW& text) const override;
	void CollectCharacters(CharacterSet&) const override {}
	bool IsLive() const override { return true; }

	// The kind of a format keyword in any letter case; 0 for any other.
	static UI32 KindOfKeyword(const String& keyword);

private:
	TWeakRef<CVariant> m_Parameter;
	UI32 m_uiKind;
};

class CComponentString : public CRefObject {
public:
	// One constant holding the whole text; "translate" exactly marks a
	// text still to be translated.
	explicit CComponentString(const StringW& text);

	void AddComponent(CLexValue* pValue) {
		m_aComponents.Add(TSmartPtr<CLexValue>(pValue));
		m_bLive = m_bLive || (pValue && pValue->IsLive());
	}
	void AppendText(StringW& text) const;
	void CollectCharacters(CharacterSet& set) const;
	bool IsPlaceholder() const { return m_bPlaceholder; }
	bool IsLive() const { return m_bLive; }
	UI32 GetComponentCount() const { return m_aComponents.GetCount(); }

private:
	TArray<TSmartPtr<CLexValue>, 0, 8> m_aComponents;
	bool m_bPlaceholder;
	bool m_bLive = false;
};

} // namespace locale

// Number formatting, appended to the text. Values that are negative, not
// finite or too large for the format are clamped before any conversion.
void FormatHHMMSS(StringW& text, Real fSeconds);
void FormatMMSSHH(StringW& text, Real fSeconds);
void FormatDecimal(StringW& text, Real fValue, I32 iDecimals);
void AppendPaddedDigits(StringW& text, UI64 uiValue, I32 iWidth, char16_t fill);

} // namespace vorn
