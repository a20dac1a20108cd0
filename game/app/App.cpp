#include "game/app/App.h"

namespace vorn {

namespace {
CApp* s_pApp = nullptr;
}

CApp* App() { return s_pApp; }

CApp::CApp() : m_spDatabase(new CDatabase()), m_pConsole(nullptr) {
	s_pApp = this;
	m_pConsole = new CDBConsole(m_spDatabase, 1);
	m_spSimulation = CSimulation::Create(m_pConsole);
	CSimulation::RegisterNodeTypes(*m_spDatabase);
	SetSimAppHost(this);
	RegisterCommands();
}

CApp::~CApp() {
	m_spDatabase->RemoveCommandListener(m_UserCommandListener);
	if (GetSimAppHost() == this)
		SetSimAppHost(nullptr);
	m_Campaign = nullptr;
	m_spSimulation.Release();
	delete m_pConsole;
	m_pConsole = nullptr;
	m_spDatabase.Release();
	if (s_pApp == this)
		s_pApp = nullptr;
}

CDatabase* CApp::GetDatabase(const char*) { return m_spDatabase; }

DBRef CApp::GetScenarioNode() { return m_Campaign.GetOrCreateChild("scenario"); }

void CApp::RegisterCommands() {
	m_spDatabase->RegisterCommand(CMD_SIM, "sim", "Modify Simulation", m_UserCommandListener, this, &CApp::OnUserCommand);
}

void CApp::OnUserCommand(Event_UserCommand& e) {
	CDBConsole* pReply = e.console ? e.console : m_pConsole;
	switch (e.id) {
	case CMD_SIM:
		RunSimConsoleCommand(*m_spSimulation, e, pReply);
		break;
	default:
		break;
	}
}

bool CApp::StartScratchCampaign(const char* settingsName) {
	DBRef root = m_spDatabase->GetRoot();
	root.RemoveChild("campaign_tmp");
	m_Campaign = root.GetOrCreateChild("campaign_tmp");
	m_Campaign.SetString("settings_name", settingsName ? settingsName : "");
	return m_spSimulation->Init(m_Campaign);
}

} // namespace vorn
