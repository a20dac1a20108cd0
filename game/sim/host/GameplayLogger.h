/*
 * GameplayLogger.h: CGameplayLogger, a log sink that appends "<GAMEPLAY>"
 * lines to a file named after the local date and time in the folder
 * "gameplay_log" of the platform's main file device. The simulation embeds
 * one, built disabled; nothing in the game turns it on.
 * The file is opened at the first line written and kept until the logger
 * dies; a failed open loses that line and is tried again with the next.
 * Main thread only.
 */
#pragma once

#include "engine/core/io/Archive.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/StreamWriter.h"

namespace vorn {

class CGameplayLogger : public ILog {
public:
	CGameplayLogger();
	~CGameplayLogger() override;

	void Printv(const char* format, va_list args) override;

	void SetEnabled(bool bEnabled) { m_bEnabled = bEnabled; }
	bool IsEnabled() const { return m_bEnabled; }

	// The file's path for a date text: folder, "/", the text with every ':'
	// turned into '.' (file systems that refuse ':').
	static String BuildPath(const String& dateText);

private:
	CStreamWriter m_Writer;
	TSmartPtr<CFile> m_spFile;
	bool m_bEnabled;
};

} // namespace vorn
