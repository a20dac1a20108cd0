/*
 * TelnetDevice.h: the telnet console, a development service: a TCP listener
 * that accepts one client at a time, raises every line the client types as a
 * string event (m_OnLine) and writes to the client every text sent to the
 * device (m_Listener, attached to any string event, sends its texts).
 * CTelnetDevice is the inert base; ios::CTelnetDeviceIOS (TelnetDeviceIOS.h)
 * is the working device. Nothing in the program opens it. Main thread only:
 * the platform's frame polls it through Update.
 */
#pragma once

#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/core/Types.h"

namespace vorn {

// Cuts a client's bytes into lines, however the reads split them. CR or LF
// ends a line (a CR line is raised with CR LF); a backspace removes the last
// character of the pending line; zero bytes are dropped. A pending line that
// grows past MAX_LINE is dropped up to its end.
class CTelnetLineParser {
public:
	static constexpr I32 MAX_LINE = 8190;

	class ISink {
	public:
		virtual ~ISink() {}
		virtual void OnLine(String& line) = 0;
		// Once per dropped line, when it starts to be dropped.
		virtual void OnLineTooLong() = 0;
	};

	void Feed(const byte* pBytes, UI32 uiCount, ISink& sink);
	const String& GetPendingLine() const { return m_Line; }
	void Clear() {
		m_Line = String();
		m_bDropping = false;
	}

private:
	void AppendRun(const byte* pRun, UI32 uiCount, ISink& sink);

	String m_Line;
	bool m_bDropping = false;
};

class CTelnetDevice {
public:
	CTelnetDevice();
	virtual ~CTelnetDevice() {}
	CTelnetDevice(const CTelnetDevice&) = delete;
	CTelnetDevice& operator=(const CTelnetDevice&) = delete;

	// Starts listening on the port (or the next free one); false without a
	// listener.
	virtual bool Open(int port) {
		(void)port;
		return false;
	}
	// Stops listening and drops the client; the queued texts stay.
	virtual void Close() {}
	// Called once a frame.
	virtual void Update() {}
	// Queues the text for the client and writes what the client takes.
	virtual void Send(const String& text) { (void)text; }
	// Sends the line being typed back to the client.
	virtual void SendInputLine() {}
	// A token not empty must be the first line a client types before any
	// line runs; a wrong first line closes the connection.
	virtual void SetToken(const String& token) { (void)token; }
	virtual int GetPort() const { return 0; }
	virtual String GetAddress() const { return String("127.0.0.1"); }

	// Attaches m_Listener to a string event, whose texts then go to the
	// client.
	void ListenTo(TEventHandler<String>& source);

	TEventListener<String> m_Listener;
	TEventHandler<String> m_OnLine;

private:
	void OnText(String& text) { Send(text); }
};

} // namespace vorn
