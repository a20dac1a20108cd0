/*
 * Globalization.h: the process-wide value-to-text converters: money as whole
 * amounts with a currency symbol and digit grouping, and the time and date
 * converter that nothing in the game asks yet. One CGlobalization is
 * installed for the run; a replacement converter, when one is set, wins
 * over the built-in one. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

namespace vorn {

namespace globalization {

class CConverter : public CRefObject {};

class CCurrencyConverter : public CConverter {
public:
	// Flags of the formatting operations.
	static constexpr UI32 FLAG_PLUS = 1;        // '+' before amounts that are not negative
	static constexpr UI32 FLAG_NO_SYMBOL = 2;   // and no space for a trailing one
	static constexpr UI32 FLAG_NO_GROUPING = 4;

	// Append the amount to the text; they answer the length appended.
	virtual I32 FormatInt(I32 iAmount, String& text, UI32 uiFlags) const;
	virtual I32 FormatIntW(I32 iAmount, StringW& text, UI32 uiFlags) const;
	virtual I32 FormatInt64(I64 iAmount, String& text, UI32 uiFlags) const;
	virtual I32 FormatInt64W(I64 iAmount, StringW& text, UI32 uiFlags) const;
	virtual void SetGroupSeparator(char c) { m_cGroupSeparator = c; }
	virtual void SetSymbolFirst(bool bFirst) { m_bSymbolFirst = bFirst; }
	virtual I32 GetLength(I32 iAmount, UI32 uiFlags) const { return GetLength64(iAmount, uiFlags); }
	virtual I32 GetLength64(I64 iAmount, UI32 uiFlags) const;

private:
	template <typename S> I32 Format(I64 iAmount, S& text, UI32 uiFlags) const;

	char m_cGroupSeparator = ',';
	bool m_bSymbolFirst = true;
};

class CTimeDateConverter : public CConverter {};

} // namespace globalization

class CGlobalization : public CRefObject {
public:
	// The process-wide instance; null before Install and after Install(null).
	static void Install(CGlobalization* pGlobalization);
	static CGlobalization* Get();

	globalization::CCurrencyConverter* GetCurrencyConverter() {
		return m_spCurrency ? m_spCurrency.Get() : &m_Currency;
	}
	globalization::CTimeDateConverter* GetTimeDateConverter() {
		return m_spTimeDate ? m_spTimeDate.Get() : &m_TimeDate;
	}

private:
	globalization::CCurrencyConverter m_Currency;
	globalization::CTimeDateConverter m_TimeDate;
	TSmartPtr<globalization::CCurrencyConverter> m_spCurrency;
	TSmartPtr<globalization::CTimeDateConverter> m_spTimeDate;
};

} // namespace vorn
