/*
 * SocialDevices.h: the platform's devices for posting to social services and
 * for sharing content. CSocialDevice is the social devices' base, which
 * can do nothing; ios::CSocialShareDevice posts a short text through a
 * compose sheet, which on Linux is a stand-in of our own: it records the
 * text and prints it, and its owner (a test) completes it as the person
 * would; ios::CSocialSignInDevice is the second social service, which
 * does nothing. CShareDevice is the share device; all of its operations
 * are empty. The platform builds them with its device set; nothing in the
 * game asks for them yet. Main thread only.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"

namespace vorn {

// How a post ended: 0 sent, 4 cancelled; the second value is 0 either way.
struct Event_SocialShare {
	I32 m_iResult;
	I32 m_iDetail;
};

class CSocialDevice {
public:
	// Share's answers.
	static constexpr I32 SHARE_SHOWN = 0;
	static constexpr I32 SHARE_REFUSED = 1;
	static constexpr I32 SHARE_UNSUPPORTED = 3;

	CSocialDevice() {}
	virtual ~CSocialDevice() {}
	CSocialDevice(const CSocialDevice&) = delete;
	CSocialDevice& operator=(const CSocialDevice&) = delete;

	virtual void Update() {}
	virtual bool IsAvailable() const { return false; }
	virtual bool IsTextTooLong(const String& text) const {
		(void)text;
		return false;
	}
	// Starts a post of the text; its outcome arrives as Event_SocialShare.
	virtual I32 Share(const StringW& text) {
		(void)text;
		return SHARE_UNSUPPORTED;
	}

	TEventHandler<Event_SocialShare> m_evShare;
	String m_aTexts[7];
};

// Share calls SetContent with its arguments, then Present, and answers what
// Present answers; a share service fills in the parts.
class CShareDevice {
public:
	CShareDevice() {}
	virtual ~CShareDevice() {}
	CShareDevice(const CShareDevice&) = delete;
	CShareDevice& operator=(const CShareDevice&) = delete;

	virtual void Update() {}
	virtual I32 Share(const StringW& text, const String& url);
	virtual void SetContent(const StringW& text, const String& url) {
		(void)text;
		(void)url;
	}
	virtual bool IsAvailable() const { return false; }
	virtual I32 Present() { return 0; }
};

namespace ios {

// The short-message service: at most 140 characters a post.
class CSocialShareDevice : public CSocialDevice {
public:
	static constexpr I32 MAX_CHARACTERS = 140;
	// The compose sheet's results, as the system reports them.
	static constexpr I32 SHEET_CANCELLED = 0;
	static constexpr I32 SHEET_DONE = 1;

	bool IsAvailable() const override { return true; }
	// Counted in characters of the UTF-8 text, not bytes.
	bool IsTextTooLong(const String& text) const override;
	// Opens the compose sheet with the text (replacing one still open) and
	// prints "social: compose <text>" on the platform's log.
	I32 Share(const StringW& text) override;

	// The sheet's owner closes it: done raises {0, 0}, cancelled {4, 0},
	// any other result nothing. False when no sheet is open.
	bool CompleteSheet(I32 result);
	bool IsSheetOpen() const { return m_bSheetOpen; }
	const StringW& GetSheetText() const { return m_wstrSheetText; }

private:
	bool m_bSheetOpen = false;
	StringW m_wstrSheetText;
};

// The sign-in social service: present, unused.
class CSocialSignInDevice : public CSocialDevice {
public:
	// Made at start-up with the settings' two social keys, which it ignores.
	CSocialSignInDevice(const String& key1, const String& key2) {
		(void)key1;
		(void)key2;
	}
	I32 Share(const StringW& text) override {
		(void)text;
		return SHARE_REFUSED;
	}
};

} // namespace ios

} // namespace vorn
