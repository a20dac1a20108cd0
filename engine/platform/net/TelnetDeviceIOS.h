/*
 * TelnetDeviceIOS.h: ios::CTelnetDeviceIOS, the working telnet console: a
 * non-blocking listener on the loopback address only (the console runs
 * commands that save, load and cheat; no other machine may reach it), one
 * client at a time, polled by Update without waiting. Texts for the client
 * wait in a queue of at most MAX_QUEUED bytes until the client takes them.
 * A web page can make a browser send to a loopback port too, so a
 * connection that opens with an HTTP request line is closed unread, and
 * with a token set nothing runs and nothing queued is sent until the client
 * typed the token as its first line.
 */
#pragma once

#include "engine/platform/net/TelnetDevice.h"

namespace vorn::ios {

class CTelnetDeviceIOS : public CTelnetDevice {
public:
	// Ports tried upward from the one asked for.
	static constexpr int PORT_SEARCH = 100;
	static constexpr UI32 MAX_QUEUED = 1u << 20;

	CTelnetDeviceIOS();
	~CTelnetDeviceIOS() override;

	// Port 0 takes any free port.
	bool Open(int port) override;
	void Close() override;
	void Update() override;
	void Send(const String& text) override;
	void SendInputLine() override;
	void SetToken(const String& token) override;
	int GetPort() const override { return m_iPort; }
	String GetAddress() const override { return m_sAddress; }

	bool HasClient() const;
	UI32 GetQueuedBytes() const;

	struct sImpl;

private:
	int m_iPort = 0;
	String m_sAddress;
	sImpl* m_pImpl;
};

} // namespace vorn::ios
