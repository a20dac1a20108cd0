/*
 * UIRig.h: the interface test rig. The game application, made through the
 * application factory, starts on this build's content on an offscreen
 * CPlatformIOS (it renders and runs on a fake clock, and is not headless to
 * the game) with a view of the asked size; INIT runs to its end, the
 * fixtures of tests/fixtures/ui are loaded, and the rig's level state is
 * entered over the fixture level. That state's interface holds a
 * UIViewController root: it updates it with each frame's step, draws it
 * through the application's 2D batcher and offers it the touches and game
 * keys the platform delivers. Frames are 1/60 s through the platform's
 * RunFrame. In quads mode a recording device stands in for OpenGL ES and the
 * interface's vertices come back as quads; in pixels mode the OpenGL ES
 * device draws and the frame is read back. The console's results, every
 * line run through the application, the arguments of "rig_mark", the
 * playing sounds and the haptics played are at hand. One rig at a time.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "game/ui/gameplay/UIGameplay.h"
#include "game/ui/view/UIViewController.h"
#include "game/world/GameWorld.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn {

class CApp;
class CPlatformIOS;

namespace test {

enum class EUIRigMode { Quads, Pixels };

struct SUIRigOptions {
	EUIRigMode m_eMode = EUIRigMode::Quads;
	I32 m_iWidth = 1024;
	I32 m_iHeight = 768;
	// Runs the frames in which a new interface uncovers the screen before
	// the test takes over.
	bool m_bUncover = true;
	// The software mixer as the platform's audio device (it renders into
	// no output), so that its buses exist.
	bool m_bMixer = false;
	// The hardware model the device reports; null: the host's.
	const char* m_pszHardwareModel = nullptr;
	// The program's own road instead of the rig's level state: INIT hands
	// over to the title cutscene, whose load enters TITLE; the title's
	// interface is the one the rig drives and records.
	bool m_bTitle = false;
	// Title road only: called once INIT has ended, before the title loads
	// (saves made here are there when the title first looks).
	std::function<void(CApp&)> m_fnBeforeTitle;
	// The program's road into a mission: a new "easy" campaign, then "go"
	// to this stage; the SCENARIO state's mission screen is the interface
	// the rig drives, so touches reach its touch interaction as in the
	// program.
	const char* m_pszMission = nullptr;
};

// The rig's level world: it counts its updates.
class CRigWorld : public CGameWorld {
public:
	void Update(Real dt) override {
		++m_iUpdates;
		CGameWorld::Update(dt);
	}
	int m_iUpdates = 0;
};

// The rig's gameplay interface: it counts its state updates, answers the
// exit request as the test sets it and writes down the world's draw calls
// and the interface's render steps a test can see.
class UITestGameplay : public CUIGameplay {
public:
	explicit UITestGameplay(CGameWorld* pWorld) : CUIGameplay(pWorld) {}
	void UpdateState(Real dt) override {
		(void)dt;
		++m_iStateUpdates;
	}
	I32 OnExitRequested() override { return m_iExitAnswer; }
	void OnEvent(Event_Render& e) override;
	using CUIGameplay::OnEvent;
	void OnWorldDrawn() override { m_DrawLog.push_back("world drawn"); }
	void OnCustomObjectsDrawn() override {
		m_DrawLog.push_back("custom objects drawn");
		CUIGameplay::OnCustomObjectsDrawn();
	}
	void OnWorldPassDrawn() override { m_DrawLog.push_back("world pass drawn"); }
	void DrawViews(SUIRenderContext& ctx, const Rect& screen) override {
		m_DrawLog.push_back("views");
		CUIGameplay::DrawViews(ctx, screen);
	}

	// The interface draws and touches through that camera from now on.
	void UseCamera(CSGCamera* pCamera) { m_Camera = pCamera; }

	int m_iStateUpdates = 0;
	I32 m_iExitAnswer = 0;
	std::vector<std::string> m_DrawLog;
};

// One quad the interface drew: its corners' bounds and its first corner's
// packed colour (bytes r, g, b, a from the lowest).
struct SRigQuad {
	float x0, y0, x1, y1;
	UI32 color;
};

class CUIRig {
public:
	explicit CUIRig(const SUIRigOptions& options = SUIRigOptions());
	~CUIRig();
	CUIRig(const CUIRig&) = delete;
	CUIRig& operator=(const CUIRig&) = delete;

	// Started and in the rig's state; else why not.
	bool IsReady() const { return m_Error.empty(); }
	const std::string& GetError() const { return m_Error; }

	CApp& App() const;
	CPlatformIOS& Platform() const;
	// The root of the rig's interface; its frame is the screen.
	UIViewController& Root() const;
	// The current state's gameplay interface; null when it has none.
	CUIGameplay* CurrentGameplay() const;
	UITestGameplay& Gameplay() const;
	CRigWorld& World() const;

	// One frame of 1/60 s (update, then render).
	void RunFrame();
	void RunFrames(int count);

	// A finger (id) down, moved or up at a point of the view, as the
	// platform reports it; it reaches the interface with the next frame.
	void TouchDown(float x, float y, I32 id = 1);
	void TouchMove(float x, float y, I32 id = 1);
	void TouchUp(float x, float y, I32 id = 1);
	// Down, a frame, up, a frame: a tap.
	void Tap(float x, float y, I32 id = 1);
	// A controller key as the platform raises it.
	void GameKey(UI16 key, bool bPressed);

	// Runs a console line; the console's result.
	std::string Console(const char* line);
	// Every line run through the application's ExecuteCommand since the
	// start (or the last clear), in order.
	std::vector<std::string>& CommandsRun() { return m_Commands; }
	// The arguments of each "rig_mark" line run, one text a line, words
	// joined by a blank.
	std::vector<std::string>& Marks() { return m_Marks; }
	// Called as "rig_mark" runs, with its arguments.
	std::function<void(const std::string&)> m_OnMark;
	// The names of the sounds playing now.
	std::vector<std::string> PlayingSounds() const;
	// The haptics played since the rig started, in order.
	std::vector<std::string> Haptics() const;

	// Quads mode: what the interface drew in the last frame.
	const std::vector<SRigQuad>& Quads() const { return m_Quads; }
	// Pixels mode: the last frame, RGBA rows from the bottom.
	std::vector<unsigned char> ReadFrame() const;
	I32 GetWidth() const { return m_Options.m_iWidth; }
	I32 GetHeight() const { return m_Options.m_iHeight; }

	// ---- for the rig's own parts
	static CUIRig* Current();
	void OnLineRun(const char* line) { m_Commands.push_back(line ? line : ""); }
	void OnMark(const std::string& args);
	void BeginInterfaceDraw();
	void EndInterfaceDraw();

private:
	struct SImpl;
	std::unique_ptr<SImpl> m_pImpl;
	SUIRigOptions m_Options;
	std::string m_Error;
	std::vector<std::string> m_Commands;
	std::vector<std::string> m_Marks;
	std::vector<SRigQuad> m_Quads;
	size_t m_uiUnlocksBefore = 0;
	// Title road: every quad of a frame is the interface's.
	bool m_bCaptureFrame = false;
	double m_dClock = 100.0;
};

} // namespace test
} // namespace vorn
