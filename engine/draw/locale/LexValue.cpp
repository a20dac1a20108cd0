/*
 * Renders the pieces of a language text and gathers the characters they use. A component string
 * passes each request to its components in order; constants append their stored text, while
 * formatted values read their parameter at that moment and pick a formatter by kind. The
 * formatters append to the text they are given and never clear it, so pieces join up.
 */
#include "engine/draw/locale/LexValue.h"

#include "engine/draw/locale/Globalization.h"
#include "engine/draw/locale/LocString.h"

#include <cmath>

namespace vorn {

namespace {

void AddUnique(CharacterSet& set, UI16 unit) {
	if (set.Find(unit) == CharacterSet::NOT_FOUND)
		set.Add(unit);
}

void AppendNarrow(StringW& text, const String& narrow) {
	for (I32 i = 0; i < narrow.GetLength(); ++i) {
		const char16_t unit = char16_t(UI8(narrow[i]));
		text.Append(&unit, 1);
	}
}

void AppendUnits(StringW& text, const char* ascii) {
	for (; *ascii; ++ascii) {
		const char16_t unit = char16_t(*ascii);
		text.Append(&unit, 1);
	}
}

// Drops the sign, so callers write it themselves. Two is a minimum width: 125 still shows three
// digits.
void AppendTwoDigits(StringW& text, I64 v) { AppendPaddedDigits(text, UI64(v < 0 ? -v : v), 2, u'0'); }

// A float truncated toward zero, within [lo, hi]; NaN gives 0.
I64 ClampedTrunc(double v, double lo, double hi) {
	if (!(v == v))
		return 0;
	if (v < lo)
		v = lo;
	if (v > hi)
		v = hi;
	return I64(v);
}

} // namespace

// The loop runs at least once, so zero gives "0" even at width 0. Twenty digits hold the largest
// 64-bit value, and a value wider than iWidth is written in full.
void AppendPaddedDigits(StringW& text, UI64 uiValue, I32 iWidth, char16_t fill) {
	char16_t digits[20];
	I32 n = 0;
	do {
		digits[n++] = char16_t(u'0' + uiValue % 10);
		uiValue /= 10;
	} while (uiValue > 0 && n < 20);
	for (I32 i = n; i < iWidth; ++i)
		text.Append(&fill, 1);
	while (n > 0)
		text.Append(&digits[--n], 1);
}

void FormatHHMMSS(StringW& text, Real fSeconds) {
	// Negative times show as zero; a thousand years is ample.
	const I64 s = ClampedTrunc(double(fSeconds) + 0.5, 0, 3.2e10);
	// 35999 seconds is 9:59:59, the last time with a one-digit hour. With the hours below written
	// unpadded, 3661 becomes "01:01:01".
	if (s <= 35999)
		AppendUnits(text, "0");
	AppendPaddedDigits(text, UI64(s / 3600), 0, u'0');
	AppendUnits(text, ":");
	AppendTwoDigits(text, s / 60 - (s / 3600) * 60);
	AppendUnits(text, ":");
	AppendTwoDigits(text, s - (s / 60) * 60);
}

// Works in whole milliseconds and cuts off rather than rounds; minutes run past 59 instead of
// becoming hours. Division truncates toward zero, so a negative time has no positive parts and the
// sign is written once: -75.25 gives -1, -15 and -25, shown as "-01:15.25".
void FormatMMSSHH(StringW& text, Real fSeconds) {
	const I64 t = ClampedTrunc(double(fSeconds) * 1000.0, -1e15, 1e15);
	const I64 minutes = t / 60000, seconds = (t / 1000) % 60, hundredths = (t / 10) % 100;
	if (fSeconds < 0)
		AppendUnits(text, "-");
	AppendTwoDigits(text, minutes);
	AppendUnits(text, ":");
	AppendTwoDigits(text, seconds);
	AppendUnits(text, ".");
	AppendTwoDigits(text, hundredths);
}

void FormatDecimal(StringW& text, Real fValue, I32 iDecimals) {
	// The magnitude is tested before the sign, so NaN and large negative
	// values never reach an integer conversion.
	if (!(std::fabs(fValue) < 1e9f)) {
		AppendUnits(text, "---");
		return;
	}
	Real x = fValue;
	if (x < 0) {
		AppendUnits(text, "-");
		x = -x;
	}
	const I32 d = iDecimals > 7 ? 7 : iDecimals;
	if (d <= 0) {
		// Adding a half to the magnitude rounds halves away from zero: 2.5 gives "3" and -2.5
		// gives "-3".
		AppendPaddedDigits(text, UI64(x + 0.5f), 0, u'0');
		return;
	}
	const UI64 i = UI64(x);
	const Real scale = std::pow(10.0f, Real(d));
	const UI64 f = UI64((x - Real(i)) * scale + 0.5f);
	// Rounding the fraction can fill it up to a whole unit. For 1.999 at two decimals f is 100, so
	// carry is 1 and the text is "2.00" rather than "1.100".
	const UI64 carry = UI64(Real(f) / scale);
	AppendPaddedDigits(text, i + carry, 0, u'0');
	AppendUnits(text, ".");
	AppendPaddedDigits(text, f - carry * UI64(scale), d, u'0');
}

namespace locale {

void CLexConstant::CollectCharacters(CharacterSet& set) const {
	for (I32 i = 0; i < m_Text.GetLength(); ++i)
		AddUnique(set, UI16(m_Text[i]));
}

UI32 CFormattedValue::KindOfKeyword(const String& keyword) {
	// The order must follow EKind from KIND_TIME_HHMMSS on, since the kind is the index plus one.
	static const char* const s_apszKeywords[] = {"TIME_HHMMSS", "TIME_MMSSMS", "CURRENCY",  "CURRENCY_NOPREFIX",
												 "DECIMAL_0",   "DECIMAL_1",   "DECIMAL_2", "LOCSTRING"};
	for (UI32 k = 0; k < 8; ++k)
		if (keyword.Equals(String(s_apszKeywords[k]), true))
			return k + 1;
	return KIND_DEFAULT;
}

void CFormattedValue::AppendText(StringW& text) const {
	const CVariant* pValue = m_Parameter.Get();
	if (!pValue)
		return;
	CGlobalization* pGlobalization = CGlobalization::Get();
	switch (m_uiKind) {
	case KIND_TIME_HHMMSS:
		FormatHHMMSS(text, pValue->ToReal());
		break;
	case KIND_TIME_MMSSMS:
		FormatMMSSHH(text, pValue->ToReal());
		break;
	case KIND_CURRENCY:
	case KIND_CURRENCY_NOPREFIX:
		if (pGlobalization)
			pGlobalization->GetCurrencyConverter()->FormatIntW(pValue->ToInt(), text,
															   m_uiKind == KIND_CURRENCY ? 0 : 2);
		else
			globalization::CCurrencyConverter().FormatIntW(pValue->ToInt(), text, m_uiKind == KIND_CURRENCY ? 0 : 2);
		break;
	case KIND_DECIMAL_0:
	case KIND_DECIMAL_1:
	case KIND_DECIMAL_2:
		// Relies on the three decimal kinds being consecutive: the distance from KIND_DECIMAL_0 is
		// the number of decimals.
		FormatDecimal(text, pValue->ToReal(), I32(m_uiKind - KIND_DECIMAL_0));
		break;
	case KIND_LOCSTRING: {
		// The parameter holds a key here. The temporary SLocString looks it up at each read, so a
		// language switch shows at once, and an unknown key appears as itself.
		SLocString loc(pValue->ToString());
		text.Append(loc.GetString());
		break;
	}
	default:
		if (pValue->IsString() || pValue->IsStringW())
			text.Append(pValue->ToStringW());
		else
			AppendNarrow(text, pValue->ToString());
		break;
	}
}

CComponentString::CComponentString(const StringW& text) : m_bPlaceholder(text == StringW(u"translate")) {
	AddComponent(new CLexConstant(text));
}

void CComponentString::AppendText(StringW& text) const {
	for (const TSmartPtr<CLexValue>& spValue : m_aComponents)
		spValue->AppendText(text);
}

void CComponentString::CollectCharacters(CharacterSet& set) const {
	for (const TSmartPtr<CLexValue>& spValue : m_aComponents)
		spValue->CollectCharacters(set);
}

} // namespace locale

} // namespace vorn
