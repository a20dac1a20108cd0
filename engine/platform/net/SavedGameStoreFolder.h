/*
 * SavedGameStoreFolder.h: CSavedGameStoreFolder, the saved-game store of the
 * cloud device on a folder of this machine: one file "<name>.<tag>.sg" per
 * saved game and writer, the tag telling the writers (devices of one
 * account) apart. Its jobs run in order on a thread of its own (or, in
 * manual mode, when RunJobs is called); their completions wait until the
 * owner calls RunCompletions on its thread. Standard types only: engine
 * strings belong to the main thread.
 */
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vorn {

struct SSavedGame {
	std::string m_Name;
	std::string m_Tag;
	// The file's modification time in nanoseconds.
	int64_t m_iModified = 0;
};

class CSavedGameStoreFolder {
public:
	// Loads above this are refused: a stray huge file must not take the
	// memory of a save.
	static constexpr size_t MAX_LOAD = 64u << 20;

	using FetchDone = std::function<void(std::vector<SSavedGame> games, int error)>;
	using SaveDone = std::function<void(bool bStored, SSavedGame game, int error)>;
	using LoadDone = std::function<void(std::vector<uint8_t> data, int error)>;
	using Done = std::function<void(int error)>;

	// The folder is made when missing. tag: 8 hex digits, this writer's.
	CSavedGameStoreFolder(std::string folder, std::string tag, bool bThreaded);
	// Runs the jobs left (a write accepted before exit lands), then joins;
	// completions not yet run are dropped.
	~CSavedGameStoreFolder();
	CSavedGameStoreFolder(const CSavedGameStoreFolder&) = delete;
	CSavedGameStoreFolder& operator=(const CSavedGameStoreFolder&) = delete;

	// Every saved game of every writer.
	void Fetch(FetchDone done);
	// Stores the bytes as this writer's copy of the name.
	void Save(std::string name, std::vector<uint8_t> data, SaveDone done);
	// Removes every copy of the name.
	void Delete(std::string name, Done done);
	void Load(SSavedGame game, LoadDone done);
	// The data becomes this writer's copy of the games' name; the other
	// copies among the games go.
	void Resolve(std::vector<SSavedGame> games, std::vector<uint8_t> data, Done done);

	// Manual mode: runs the queued jobs on the calling thread; their count.
	size_t RunJobs();
	// Runs the completions of finished jobs on the calling thread; their count.
	size_t RunCompletions();
	bool HasWork() const;

	const std::string& GetTag() const { return m_Tag; }
	const std::string& GetFolder() const { return m_Folder; }
	// Loads started, for tests of what a refresh reads.
	int GetLoadCount() const { return m_iLoads.load(); }
	// Every later write fails with this error (0: none); a test's full disk.
	void SetWriteFault(int error) { m_iWriteFault.store(error); }

	// A name the store keeps: not empty, not "." or "..", no '/', '\\', ':'
	// or control character.
	static bool IsStoreName(const std::string& name);
	// "<name>.<8 lower-case hex digits>.sg" with a store name.
	static bool ParseFileName(const std::string& file, std::string& name, std::string& tag);
	static bool IsTag(const std::string& tag);
	// The newer of two copies: the later time, ties to the greater tag.
	static bool IsNewer(const SSavedGame& a, const SSavedGame& b);

private:
	using Job = std::function<void()>;
	void Post(Job job);
	void Complete(Job completion);
	void WorkerMain();
	int OpenFolder();
	std::vector<SSavedGame> List(int& error);
	int Write(const std::string& name, const std::vector<uint8_t>& data, SSavedGame& stored);
	int Remove(const std::string& name, const std::string& tag);
	int Read(const SSavedGame& game, std::vector<uint8_t>& out);

	std::string m_Folder;
	std::string m_Tag;
	bool m_bThreaded;
	int m_iFolder = -1; // worker side only

	mutable std::mutex m_Lock;
	std::condition_variable m_Wake;
	std::deque<Job> m_aJobs;
	std::deque<Job> m_aCompletions;
	bool m_bStop = false;
	int m_iRunning = 0;
	std::thread m_Worker;
	std::atomic<int> m_iLoads {0};
	std::atomic<int> m_iWriteFault {0};
};

} // namespace vorn
