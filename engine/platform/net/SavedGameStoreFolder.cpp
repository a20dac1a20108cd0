// The folder store's files: every path is opened under a handle of the
// folder without following links, so no saved-game name reaches a file
// outside it; a write goes to a temporary file that replaces this writer's
// copy only once its bytes are on the disk.
#include "engine/platform/net/SavedGameStoreFolder.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace vorn {

namespace {

const char* const kExtension = ".sg";

// Joins seconds and nanoseconds into one number, so saves made within the same second can still be
// ordered: 2 s and 5 ns give 2000000005.
int64_t ModifiedNs(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

} // namespace

CSavedGameStoreFolder::CSavedGameStoreFolder(std::string folder, std::string tag, bool bThreaded)
	: m_Folder(std::move(folder)), m_Tag(std::move(tag)), m_bThreaded(bThreaded) {
	// The result is ignored because the folder usually exists already. A real failure shows up
	// later, when OpenFolder cannot open it.
	if (!m_Folder.empty())
		::mkdir(m_Folder.c_str(), 0700);
	// Started last, in the body, because the worker uses the lock, the queues and the other
	// members at once.
	if (m_bThreaded)
		m_Worker = std::thread(&CSavedGameStoreFolder::WorkerMain, this);
}

// Accepted jobs are finished in both modes, so a posted save still reaches the disk. Completions
// not yet run are discarded with the queue, and their callbacks are never called.
CSavedGameStoreFolder::~CSavedGameStoreFolder() {
	if (m_bThreaded) {
		{
			std::lock_guard<std::mutex> lock(m_Lock);
			// Set under the lock, so the worker cannot miss the wake-up between testing its
			// condition and going to sleep.
			m_bStop = true;
		}
		m_Wake.notify_all();
		m_Worker.join();
	} else {
		RunJobs();
	}
	// Closed only after the last job, since the jobs open their files through this handle.
	if (m_iFolder >= 0)
		::close(m_iFolder);
}

bool CSavedGameStoreFolder::IsStoreName(const std::string& name) {
	if (name.empty() || name == "." || name == "..")
		return false;
	// The cast to unsigned matters: where char is signed, bytes of UTF-8 text above 127 would be
	// negative and be refused as control characters.
	for (char c : name)
		if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32)
			return false;
	return true;
}

bool CSavedGameStoreFolder::IsTag(const std::string& tag) {
	if (tag.size() != 8)
		return false;
	for (char c : tag)
		if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
			return false;
	return true;
}

bool CSavedGameStoreFolder::ParseFileName(const std::string& file, std::string& name, std::string& tag) {
	const size_t ext = std::char_traits<char>::length(kExtension);
	// ".<tag>.sg" after a name of at least one character.
	if (file.size() < ext + 10 || file.compare(file.size() - ext, ext, kExtension) != 0)
		return false;
	// The tag is located from the end, so a name may itself contain dots. For "slot1.0a1b2c3d.sg",
	// 17 characters long, dot is 17 - 3 - 9 = 5, the tag is the 8 characters after it and the name
	// is "slot1".
	const size_t dot = file.size() - ext - 9;
	if (file[dot] != '.')
		return false;
	std::string t = file.substr(dot + 1, 8);
	std::string n = file.substr(0, dot);
	if (!IsTag(t) || !IsStoreName(n))
		return false;
	// The outputs are written only after all checks pass; a refused file leaves them unchanged.
	name = std::move(n);
	tag = std::move(t);
	return true;
}

bool CSavedGameStoreFolder::IsNewer(const SSavedGame& a, const SSavedGame& b) {
	// Equal times are decided by the tag, so copies from different writers have a fixed order.
	// Identical time and tag give false both ways, as a sort requires.
	return a.m_iModified != b.m_iModified ? a.m_iModified > b.m_iModified : a.m_Tag > b.m_Tag;
}

// ---- jobs -------------------------------------------------------------------

void CSavedGameStoreFolder::Post(Job job) {
	{
		std::lock_guard<std::mutex> lock(m_Lock);
		m_aJobs.push_back(std::move(job));
	}
	m_Wake.notify_one();
}

void CSavedGameStoreFolder::Complete(Job completion) {
	// No wake-up is needed, as completions wait until RunCompletions is called.
	std::lock_guard<std::mutex> lock(m_Lock);
	m_aCompletions.push_back(std::move(completion));
}

void CSavedGameStoreFolder::WorkerMain() {
	for (;;) {
		Job job;
		{
			std::unique_lock<std::mutex> lock(m_Lock);
			m_Wake.wait(lock, [this] { return m_bStop || !m_aJobs.empty(); });
			// Stopping still runs what was accepted.
			if (m_aJobs.empty())
				return;
			job = std::move(m_aJobs.front());
			m_aJobs.pop_front();
			// Counted under the same lock that takes the job off the queue, so HasWork cannot find
			// the store idle in between.
			++m_iRunning;
		}
		// Runs without the lock, because the job calls Complete, which takes it; holding it here
		// would deadlock.
		job();
		std::lock_guard<std::mutex> lock(m_Lock);
		// Lowered only after the job has queued its completion, so HasWork stays true from Post
		// until the completion is collected.
		--m_iRunning;
	}
}

// Runs the queue on the calling thread until it is empty, including jobs added meanwhile, and
// returns how many ran. Without a worker, posted jobs wait for this call or the destructor.
size_t CSavedGameStoreFolder::RunJobs() {
	size_t n = 0;
	for (;;) {
		Job job;
		{
			std::lock_guard<std::mutex> lock(m_Lock);
			if (m_aJobs.empty())
				return n;
			job = std::move(m_aJobs.front());
			m_aJobs.pop_front();
		}
		job();
		++n;
	}
}

size_t CSavedGameStoreFolder::RunCompletions() {
	std::deque<Job> ready;
	{
		std::lock_guard<std::mutex> lock(m_Lock);
		// Taking the whole queue at once lets the callbacks run unlocked, so they may call Save or
		// Load, which take the lock themselves.
		ready.swap(m_aCompletions);
	}
	// A completion may post further jobs; their completions wait for the
	// next call.
	for (Job& completion : ready)
		completion();
	return ready.size();
}

bool CSavedGameStoreFolder::HasWork() const {
	std::lock_guard<std::mutex> lock(m_Lock);
	return !m_aJobs.empty() || !m_aCompletions.empty() || m_iRunning > 0;
}

void CSavedGameStoreFolder::Fetch(FetchDone done) {
	// Capturing this is sound because the destructor finishes every job before the members go. The
	// result is moved into a completion, so done runs in RunCompletions and not on the worker.
	Post([this, done = std::move(done)]() mutable {
		int error = 0;
		std::vector<SSavedGame> games = List(error);
		Complete([done = std::move(done), games = std::move(games), error]() mutable { done(std::move(games), error); });
	});
}

void CSavedGameStoreFolder::Save(std::string name, std::vector<uint8_t> data, SaveDone done) {
	Post([this, name = std::move(name), data = std::move(data), done = std::move(done)]() mutable {
		// Write fills this only on success, so after a failure the callback receives a default
		// entry.
		SSavedGame stored;
		const int error = Write(name, data, stored);
		Complete([done = std::move(done), stored = std::move(stored), error]() mutable {
			done(error == 0, std::move(stored), error);
		});
	});
}

void CSavedGameStoreFolder::Delete(std::string name, Done done) {
	Post([this, name = std::move(name), done = std::move(done)]() mutable {
		int error = 0;
		std::vector<SSavedGame> games = List(error);
		// Removes the copies of all writers under this name, stopping at the first error with the
		// rest left in place. A name that has no files counts as success.
		for (const SSavedGame& game : games)
			if (game.m_Name == name && error == 0)
				error = Remove(game.m_Name, game.m_Tag);
		Complete([done = std::move(done), error]() { done(error); });
	});
}

void CSavedGameStoreFolder::Load(SSavedGame game, LoadDone done) {
	// Counts requests when they are made, so loads that later fail are included.
	++m_iLoads;
	Post([this, game = std::move(game), done = std::move(done)]() mutable {
		std::vector<uint8_t> data;
		const int error = Read(game, data);
		// Read may have collected some bytes before failing; a caller must never receive part of a
		// save.
		if (error != 0)
			data.clear();
		Complete([done = std::move(done), data = std::move(data), error]() mutable { done(std::move(data), error); });
	});
}

void CSavedGameStoreFolder::Resolve(std::vector<SSavedGame> games, std::vector<uint8_t> data, Done done) {
	Post([this, games = std::move(games), data = std::move(data), done = std::move(done)]() mutable {
		int error = 0;
		if (!games.empty()) {
			SSavedGame stored;
			// The chosen data is stored under the first game's name with this writer's tag. With
			// copies tagged A and B and this writer being A, A is replaced and then B removed. If
			// the write fails, all copies stay. An empty list writes nothing and reports success.
			error = Write(games.front().m_Name, data, stored);
			// The others go only once the chosen data is safe as this
			// writer's copy.
			for (const SSavedGame& game : games)
				if (error == 0 && game.m_Tag != m_Tag)
					error = Remove(game.m_Name, game.m_Tag);
		}
		Complete([done = std::move(done), error]() { done(error); });
	});
}

// ---- files (worker side) --------------------------------------------------------

int CSavedGameStoreFolder::OpenFolder() {
	// The handle is opened on first use and then kept; a failed open is tried again by the next
	// job.
	if (m_iFolder < 0 && !m_Folder.empty())
		m_iFolder = ::open(m_Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	return m_iFolder;
}

std::vector<SSavedGame> CSavedGameStoreFolder::List(int& error) {
	std::vector<SSavedGame> games;
	error = 0;
	const int folder = OpenFolder();
	// closedir also closes the descriptor it was given, so the listing works on a duplicate and
	// the kept handle survives. Duplicates share one read position, hence the rewind: without it a
	// second listing would start at the end.
	const int handle = folder >= 0 ? ::dup(folder) : -1;
	DIR* pDir = handle >= 0 ? ::fdopendir(handle) : nullptr;
	if (!pDir) {
		// Saved before close, which may change errno. A failed fdopendir does not take over the
		// handle, so it is closed here.
		error = errno ? errno : ENOENT;
		if (handle >= 0)
			::close(handle);
		return games;
	}
	::rewinddir(pDir);
	while (const dirent* pEntry = ::readdir(pDir)) {
		SSavedGame game;
		// Files of other kinds are skipped, including the temporary ones that Write leaves if it
		// is interrupted.
		if (!ParseFileName(pEntry->d_name, game.m_Name, game.m_Tag))
			continue;
		struct stat st;
		// Links and folders are not saved games, whatever their names.
		if (::fstatat(folder, pEntry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
			continue;
		game.m_iModified = ModifiedNs(st);
		games.push_back(std::move(game));
	}
	::closedir(pDir);
	return games;
}

int CSavedGameStoreFolder::Write(const std::string& name, const std::vector<uint8_t>& data, SSavedGame& stored) {
	if (!IsStoreName(name))
		return EINVAL;
	// A non-zero value makes the write fail with that code before any file is touched.
	if (const int fault = m_iWriteFault.load())
		return fault;
	const int folder = OpenFolder();
	if (folder < 0)
		return errno ? errno : ENOENT;
	const std::string file = name + "." + m_Tag + kExtension;
	const std::string temp = name + "." + m_Tag + ".tmp";
	// A leftover temporary file from an interrupted write is emptied and reused. A link under that
	// name makes the open fail instead of being followed.
	const int fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
	if (fd < 0)
		return errno;
	int error = 0;
	// One write call may accept only part of the data: if 60 of 100 bytes go, the next starts at
	// byte 60. An interrupted call is repeated, and empty data gives an empty file.
	for (size_t done = 0; done < data.size() && error == 0;) {
		const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
		if (n < 0 && errno != EINTR)
			error = errno;
		else if (n > 0)
			done += size_t(n);
	}
	// The flush must come before the rename; otherwise a power loss could leave the final name on
	// a file with missing bytes.
	if (error == 0 && ::fsync(fd) != 0)
		error = errno;
	// Closed even after an error, so the descriptor is not leaked; the earliest error is the one
	// reported.
	if (::close(fd) != 0 && error == 0)
		error = errno;
	// The rename swaps the file in one step, so a reader finds either the old copy or the complete
	// new one.
	if (error == 0 && ::renameat(folder, temp.c_str(), folder, file.c_str()) != 0)
		error = errno;
	if (error != 0) {
		::unlinkat(folder, temp.c_str(), 0);
		return error;
	}
	struct stat st;
	stored.m_Name = name;
	stored.m_Tag = m_Tag;
	// The data is already stored, so a failed time query gives time 0 rather than an error.
	stored.m_iModified = ::fstatat(folder, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? ModifiedNs(st) : 0;
	return 0;
}

int CSavedGameStoreFolder::Remove(const std::string& name, const std::string& tag) {
	const int folder = OpenFolder();
	if (folder < 0)
		return errno ? errno : ENOENT;
	const std::string file = name + "." + tag + kExtension;
	struct stat st;
	// Only a plain file of the store goes; a folder or link under a
	// saved-game name is left as it is.
	if (::fstatat(folder, file.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
		return errno == ENOENT ? 0 : errno;
	if (!S_ISREG(st.st_mode))
		return 0;
	// A file that disappears between the check and this call counts as removed.
	return ::unlinkat(folder, file.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
}

int CSavedGameStoreFolder::Read(const SSavedGame& game, std::vector<uint8_t>& out) {
	const int folder = OpenFolder();
	if (folder < 0)
		return errno ? errno : ENOENT;
	const std::string file = game.m_Name + "." + game.m_Tag + kExtension;
	const int fd = ::openat(folder, file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
	if (fd < 0)
		return errno;
	struct stat st;
	int error = 0;
	// The checks use the open descriptor, so the file examined is the one read, even if its name
	// is given to another file meanwhile.
	if (::fstat(fd, &st) != 0)
		error = errno;
	else if (!S_ISREG(st.st_mode))
		error = EISDIR;
	else if (uint64_t(st.st_size) > MAX_LOAD)
		error = EFBIG;
	uint8_t block[65536];
	while (error == 0) {
		const ssize_t n = ::read(fd, block, sizeof(block));
		if (n < 0) {
			if (errno != EINTR)
				error = errno;
			// Goes back to the loop condition, which repeats an interrupted read and ends the loop
			// on a real error.
			continue;
		}
		if (n == 0)
			break;
		// A file that grows while it is read still stops at the cap.
		if (out.size() + size_t(n) > MAX_LOAD)
			error = EFBIG;
		else
			out.insert(out.end(), block, block + n);
	}
	::close(fd);
	return error;
}

} // namespace vorn
