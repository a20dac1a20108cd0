#include "engine/platform/net/SocialDevices.h"

#include "engine/core/text/StringUtil.h"
#include "engine/platform/Platform.h"

#include <string>

namespace vorn {

I32 CShareDevice::Share(const StringW& text, const String& url) {
	SetContent(text, url);
	return Present();
}

namespace ios {

namespace {

// The text is the game's, but it may carry what a player typed: control
// bytes would break the log line.
std::string PrintableUTF8(const StringW& text) {
	if (text.IsEmpty())
		return std::string();
	std::string out(size_t(UTF8SizeOf(text.GetText(), text.GetLength())) + 1, '\0');
	out.resize(size_t(UTF8Encode(out.data(), I32(out.size()), text.GetText(), text.GetLength())));
	for (char& c : out)
		if (UI8(c) < 0x20 || UI8(c) == 0x7F)
			c = '?';
	return out;
}

} // namespace

bool CSocialShareDevice::IsTextTooLong(const String& text) const {
	return UTF8CharCount(text.GetText()) > MAX_CHARACTERS;
}

I32 CSocialShareDevice::Share(const StringW& text) {
	m_wstrSheetText = text;
	m_bSheetOpen = true;
	if (CPlatform* pPlatform = Platform())
		pPlatform->LogMessage("social: compose %s", PrintableUTF8(text).c_str());
	return SHARE_SHOWN;
}

bool CSocialShareDevice::CompleteSheet(I32 result) {
	if (!m_bSheetOpen)
		return false;
	// The sheet goes before the game hears of it, as the system dismisses
	// it first.
	m_bSheetOpen = false;
	m_wstrSheetText = StringW();
	Event_SocialShare e {0, 0};
	if (result == SHEET_DONE) {
		m_evShare.Raise(e);
	} else if (result == SHEET_CANCELLED) {
		e.m_iResult = 4;
		m_evShare.Raise(e);
	}
	return true;
}

} // namespace ios

} // namespace vorn
