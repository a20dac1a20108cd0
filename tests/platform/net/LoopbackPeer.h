/*
 * LoopbackPeer.h: a UDP socket bound to 127.0.0.1 on a free port, the peer
 * that socket tests and the internet-time tests talk to; nothing leaves the
 * machine.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace vorn::test {

// The descriptor (or -1) and its port; reads wait at most timeoutSeconds.
inline int BindLoopbackSocket(unsigned short& port, int timeoutSeconds = 5) {
	const int fd = socket(AF_INET, SOCK_DGRAM, 0);
	if (fd < 0)
		return -1;
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
	socklen_t size = sizeof(address);
	getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
	port = ntohs(address.sin_port);
	timeval wait = {timeoutSeconds, 0};
	setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
	return fd;
}

} // namespace vorn::test
