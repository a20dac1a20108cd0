/*
 * Feed cuts the bytes at control characters and passes the runs between them to AppendRun, which
 * enforces the limit; the pending line and dropping flag carry over between calls.
 */
#include "engine/platform/net/TelnetDevice.h"

namespace vorn {

CTelnetDevice::CTelnetDevice() {}

void CTelnetDevice::ListenTo(TEventHandler<String>& source) {
	m_Listener.Subscribe(source, this, &CTelnetDevice::OnText);
}

void CTelnetLineParser::AppendRun(const byte* pRun, UI32 uiCount, ISink& sink) {
	if (m_bDropping || uiCount == 0)
		return;
	// Exactly 8190 pending characters still fit; one more discards them all.
	if (I64(m_Line.GetLength()) + I64(uiCount) > MAX_LINE) {
		m_Line = String();
		m_bDropping = true;
		sink.OnLineTooLong();
		return;
	}
	m_Line.Append(reinterpret_cast<const char*>(pRun), I32(uiCount));
}

void CTelnetLineParser::Feed(const byte* pBytes, UI32 uiCount, ISink& sink) {
	UI32 start = 0;
	for (UI32 i = 0; i < uiCount; ++i) {
		const byte c = pBytes[i];
		if (c != 13 && c != 10 && c != 8 && c != 0)
			continue;
		AppendRun(pBytes + start, i - start, sink);
		start = i + 1;
		if (c == 0)
			continue;
		if (c == 8) {
			if (!m_bDropping && m_Line.GetLength() > 0)
				m_Line.Erase(m_Line.GetLength() - 1, 1);
			continue;
		}
		if (m_bDropping) {
			// The end of a dropped line ends the dropping, and nothing more.
			m_bDropping = false;
			continue;
		}
		// "ab" CR LF raises two lines: "ab\r\n", then a lone "\n".
		m_Line.Append(c == 13 ? "\r\n" : "\n");
		String line = m_Line;
		// Emptied before OnLine, since the sink may call Clear or read the pending line.
		m_Line = String();
		sink.OnLine(line);
	}
	AppendRun(pBytes + start, uiCount - start, sink);
}

} // namespace vorn
