#include "game/sim/host/GameplayLogger.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/text/Runtime.h"
#include "engine/core/io/TextWriter.h"
#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"

namespace vorn {

CGameplayLogger::CGameplayLogger() : m_bEnabled(false) {}

CGameplayLogger::~CGameplayLogger() {
	m_Writer.Detach();
	m_spFile.Release();
}

String CGameplayLogger::BuildPath(const String& dateText) {
	// Joined with '/': the old form's backslash is no separator on POSIX and
	// made one file with a backslash in its name.
	String path("gameplay_log/");
	for (I32 i = 0; i < dateText.GetLength(); ++i) {
		const char c = dateText.GetText()[i] == ':' ? '.' : dateText.GetText()[i];
		path.Append(&c, 1);
	}
	return path;
}

void CGameplayLogger::Printv(const char* format, va_list args) {
	if (!m_bEnabled)
		return;
	// One buffer for every logger: the log is a main-thread diagnostic.
	static char s_aMessage[512];
	VSPrintf(s_aMessage, 511, format, args);
	String line;
	line.Format("<GAMEPLAY> %s\n", s_aMessage);

	if (!m_spFile) {
		CPlatform* pPlatform = CPlatform::Get();
		CFileDevice* pDevice = pPlatform ? pPlatform->GetFileDevice() : nullptr;
		if (!pDevice)
			return;
		const String path = BuildPath(GetTimeDevice()->FormatDateTime());
		m_spFile = pDevice->OpenReadWrite(path.GetText());
		if (!m_spFile)
			return;
		m_Writer.SetStream(m_spFile->GetStream());
	}
	CTextWriter writer(&m_Writer, false);
	writer.Write(line.GetText());
}

} // namespace vorn
