/*
 * Stores the record as a header with magic and version, then eight bytes of progress, then the
 * info string. Each step is chained with &&, so the first failure ends the transfer and becomes
 * the result.
 */
#include "game/app/save/SaveMeta.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"

namespace vorn {

bool SSaveMeta::Write(ISeekableStream* pStream) const {
	if (!m_bValid || !pStream)
		return false;
	CStreamWriter writer;
	const bool ok = writer.Begin(pStream, m_uiMagic, m_uiVersion) == 4 && writer.Write(&m_uiProgress, 8) &&
		writer.WriteString(m_strInfo);
	writer.Detach();
	return ok;
}

bool SSaveMeta::Read(ISeekableStream* pStream) {
	m_uiProgress = 0;
	m_strInfo.Clear();
	m_bValid = false;
	if (!pStream)
		return false;
	CStreamReader reader;
	// Locals take the values first, so a read that fails halfway leaves the record cleared and
	// invalid, not half filled.
	UI64 progress = 0;
	String info;
	const bool ok = reader.Begin(pStream, false) && !reader.IsLegacy() && reader.GetMagic() == m_uiMagic &&
		reader.GetVersion() >= m_uiMinVersion && reader.GetVersion() <= m_uiVersion && reader.Read(&progress, 8) &&
		reader.ReadString(info);
	reader.Detach();
	if (!ok)
		return false;
	m_uiProgress = progress;
	m_strInfo = info;
	m_bValid = true;
	return true;
}

} // namespace vorn
