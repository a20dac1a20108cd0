/*
 * SaveMeta.h: SSaveMeta, the small record beside each campaign save file
 * ("*.meta"): the campaign's progress and its save-slot summary, so that the
 * save slots can be listed without inflating every save. Not compressed.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

class ISeekableStream;

struct SSaveMeta {
	static constexpr UI32 MAGIC = 0x4D335434; // "4T3M"
	static constexpr UI32 VERSION = 0x1000;

	UI32 m_uiMagic = MAGIC;
	// The version written and the highest accepted.
	UI32 m_uiVersion = VERSION;
	UI32 m_uiMinVersion = VERSION;
	// A record that is not valid is never written.
	bool m_bValid = false;
	UI64 m_uiProgress = 0;
	String m_strInfo;

	bool Write(ISeekableStream* pStream) const;
	// Keeps the magic and version bounds; the record becomes valid only when
	// the whole record read and its header matched.
	bool Read(ISeekableStream* pStream);
};

} // namespace vorn
