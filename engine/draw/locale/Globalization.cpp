/*
 * Writes whole money amounts as text with a sign, a '$' and grouped digits, and holds the
 * installed CGlobalization. The narrow and wide operations share one template, which sizes the
 * text through GetLength64, builds the amount in a local buffer and appends it. Install stores a
 * plain pointer without a reference, so the installer must keep the object alive.
 */
#include "engine/draw/locale/Globalization.h"

#include <type_traits>

namespace vorn {

namespace {

CGlobalization* s_pGlobalization = nullptr;

// The magnitude as an unsigned value: the most negative amount has no
// positive counterpart of its own type.
UI64 Magnitude(I64 a) { return a < 0 ? UI64(0) - UI64(a) : UI64(a); }

} // namespace

void CGlobalization::Install(CGlobalization* pGlobalization) { s_pGlobalization = pGlobalization; }

CGlobalization* CGlobalization::Get() { return s_pGlobalization; }

namespace globalization {

I32 CCurrencyConverter::GetLength64(I64 iAmount, UI32 uiFlags) const {
	I32 n = 0;
	if (iAmount < 0 || (uiFlags & FLAG_PLUS))
		++n;
	if (!(uiFlags & FLAG_NO_SYMBOL))
		++n;
	if (!m_bSymbolFirst)
		++n; // the space before a trailing symbol, counted whatever the flags
	I32 digits = 1;
	for (UI64 m = Magnitude(iAmount); m >= 10; m /= 10)
		++digits;
	n += digits;
	// A separator is due only once a digit follows a full group: 999 gives (3 - 1) / 3 = 0, 1000
	// gives 1.
	if (!(uiFlags & FLAG_NO_GROUPING))
		n += (digits - 1) / 3;
	return n;
}

template <typename S> I32 CCurrencyConverter::Format(I64 iAmount, S& text, UI32 uiFlags) const {
	typedef std::remove_cv_t<std::remove_reference_t<decltype(text.GetText()[0])>> C;
	const I32 n = GetLength64(iAmount, uiFlags);
	text.SetCapacity(text.GetLength() + n + 1, true);
	// The longest amount takes 28 units: sign, 19 digits, 6 separators, space and symbol.
	C out[48];
	I32 k = 0;
	if (iAmount < 0)
		out[k++] = C('-');
	else if (uiFlags & FLAG_PLUS)
		out[k++] = C('+');
	if (!(uiFlags & FLAG_NO_SYMBOL) && m_bSymbolFirst)
		out[k++] = C('$');
	C digits[32];
	I32 d = 0, inGroup = 0;
	UI64 m = Magnitude(iAmount);
	do {
		// Digits are stored lowest first, so 1234 is held as "432,1" and reversed below.
		if (inGroup == 3 && !(uiFlags & FLAG_NO_GROUPING)) {
			digits[d++] = C(UI8(m_cGroupSeparator));
			inGroup = 0;
		}
		digits[d++] = C('0' + m % 10);
		++inGroup;
		m /= 10;
	} while (m > 0 && d < 31);
	while (d > 0)
		out[k++] = digits[--d];
	if (!(uiFlags & FLAG_NO_SYMBOL) && !m_bSymbolFirst) {
		out[k++] = C(' ');
		out[k++] = C('$');
	}
	text.Append(out, k);
	return n;
}

I32 CCurrencyConverter::FormatInt(I32 iAmount, String& text, UI32 uiFlags) const {
	return Format(iAmount, text, uiFlags);
}
I32 CCurrencyConverter::FormatIntW(I32 iAmount, StringW& text, UI32 uiFlags) const {
	return Format(iAmount, text, uiFlags);
}
I32 CCurrencyConverter::FormatInt64(I64 iAmount, String& text, UI32 uiFlags) const {
	return Format(iAmount, text, uiFlags);
}
I32 CCurrencyConverter::FormatInt64W(I64 iAmount, StringW& text, UI32 uiFlags) const {
	return Format(iAmount, text, uiFlags);
}

} // namespace globalization

} // namespace vorn
