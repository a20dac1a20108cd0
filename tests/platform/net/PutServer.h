/*
 * PutServer.h: tests/tools/put_server.py run for a test: it answers on a
 * free port of 127.0.0.1 by its mode and records each request in a file the
 * test reads back. The server ends with the test, or by itself after its
 * lifetime.
 */
#pragma once

#include "tests/TestPaths.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs the Python server as a child process, learns its port from the first line it prints, and
// turns its record file into request structures. The constructor blocks until that line or the end
// of the output arrives, so the port is settled once it returns. Each call for the requests reads
// the whole file again.
extern char** environ;

namespace vorn {

struct SPutRequest {
	std::string m_Method;
	std::string m_Path;
	std::vector<std::string> m_aHeaders; // "Name: value"
	std::string m_Body;
	// Takes the name without its colon and ignores case: "host" matches "Host: a" but not
	// "Hostname: a". The size check comes first so that the colon's index lies within the header.
	bool HasHeader(const std::string& name) const {
		for (const std::string& header : m_aHeaders)
			if (header.size() > name.size() && strncasecmp(header.c_str(), name.c_str(), name.size()) == 0 &&
				header[name.size()] == ':')
				return true;
		return false;
	}
};

class CPutServer {
public:
	explicit CPutServer(const char* mode, const std::string& recordFile) : m_Record(recordFile) {
		int pipeFds[2];
		if (::pipe(pipeFds) != 0)
			return;
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
		posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
		const std::string script = std::string(VORN_SOURCE_DIR) + "/tests/tools/put_server.py";
		std::vector<std::string> args = {"python3", script, "--mode", mode, "--record", recordFile, "--lifetime", "60"};
		// These pointers lead into the strings of args, which must stay unchanged until the spawn
		// call returns.
		std::vector<char*> argv;
		for (std::string& arg : args)
			argv.push_back(arg.data());
		argv.push_back(nullptr);
		if (posix_spawnp(&m_Pid, "python3", &actions, nullptr, argv.data(), ::environ) != 0)
			m_Pid = -1;
		posix_spawn_file_actions_destroy(&actions);
		::close(pipeFds[1]);
		// The first line is the port.
		std::string line;
		// Reading ends at the newline or when no write end of the pipe is left open, which is why
		// this process closed its own above. A child that never started thus gives an empty line
		// and port 0.
		char c;
		while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
			line += c;
		// The read end stays open for the server's lifetime, since its later writes to standard
		// output would fail without a reader.
		m_Stdout = ::fdopen(pipeFds[0], "r");
		m_iPort = line.empty() ? 0 : std::stoi(line);
	}
	~CPutServer() {
		// The check matters because kill with -1 would signal every process it may reach.
		if (m_Pid > 0) {
			::kill(m_Pid, SIGTERM);
			::waitpid(m_Pid, nullptr, 0);
		}
		if (m_Stdout)
			std::fclose(m_Stdout);
		std::remove(m_Record.c_str());
	}
	int Port() const { return m_iPort; }
	std::string Base(const char* path = "/internalsave/") const {
		return "http://127.0.0.1:" + std::to_string(m_iPort) + path;
	}
	std::vector<SPutRequest> Requests() const {
		std::vector<SPutRequest> out;
		std::ifstream in(m_Record);
		std::string line;
		SPutRequest request;
		while (std::getline(in, line)) {
			// For "request PUT /a" the space is found at 11, giving the method "PUT" and the path
			// "/a".
			if (line.rfind("request ", 0) == 0) {
				request = SPutRequest();
				const size_t space = line.find(' ', 8);
				request.m_Method = line.substr(8, space - 8);
				request.m_Path = line.substr(space + 1);
			} else if (line.rfind("header ", 0) == 0) {
				request.m_aHeaders.push_back(line.substr(7));
			} else if (line.rfind("body-hex ", 0) == 0) {
				const std::string hex = line.substr(9);
				for (size_t i = 0; i + 1 < hex.size(); i += 2)
					request.m_Body += char(std::stoi(hex.substr(i, 2), nullptr, 16));
			} else if (line == "end") {
				// A request counts only once its "end" line is there, so one still being written
				// is left out.
				out.push_back(request);
			}
		}
		return out;
	}

private:
	pid_t m_Pid = -1;
	int m_iPort = 0;
	FILE* m_Stdout = nullptr;
	std::string m_Record;
};

} // namespace vorn
