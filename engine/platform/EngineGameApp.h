/*
 * EngineGameApp.h: CEngineGameApp, the engine's side of the game
 * application: the one object that knows the application's database, so that
 * game code can reach configuration nodes by path (GetDBRef).
 * The game application derives from it and answers GetDatabase. One engine
 * application lives in the process; EngineApp() returns it (null before it is
 * made and after it is destroyed).
 */
#pragma once

namespace vorn {

class CDatabase;
class DBRef;

class CEngineGameApp {
public:
	// The new application becomes the one that EngineApp() returns.
	CEngineGameApp();
	virtual ~CEngineGameApp();
	CEngineGameApp(const CEngineGameApp&) = delete;
	CEngineGameApp& operator=(const CEngineGameApp&) = delete;

	// The database that serves the path; the game application has one and
	// returns it whatever the path.
	virtual CDatabase* GetDatabase(const char* path) = 0;

	// The node at the path, resolved from the root of the engine
	// application's database (a relative path too); null for a null or
	// empty path or when there is no application or database. Defined with
	// the database references (engine/db), which this folder does not link.
	static DBRef GetDBRef(const char* path);
};

CEngineGameApp* EngineApp();

} // namespace vorn
