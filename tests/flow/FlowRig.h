/*
 * FlowRig.h: what the flow tests run machines on: a fake world (objects by
 * locator name, characters, signals, written object values) and a test
 * console, installed as the application host, whose "rig_mark" records its
 * words and answers the next scripted result, and whose "signal mission
 * <block>" triggers the block on the rig's machine. Scripts come from the
 * fixture files of tests/fixtures/flow.
 */
#pragma once

#include "engine/db/Database.h"
#include "engine/db/console/CommandRegistry.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "game/flow/FlowAppHost.h"
#include "game/flow/FlowInstructions.h"
#include "game/flow/FlowMachine.h"
#include "game/flow/FlowThread.h"
#include "game/flow/FlowValues.h"
#include "game/flow/FlowWorld.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vorn::test {

class CFlowFakeWorld : public IFlowWorld {
public:
	CFlowFakeWorld() {
		for (Real& s : m_afSignals)
			s = 0.0f;
	}
	CFlowMachine* GetWorldFlowMachine() override { return m_pMachine; }
	bool TestSignalCondition(const TArray<String>& pieces) const override {
		if (pieces.GetCount() != 4 || !pieces[1].Equals(String("signal"), true))
			return false;
		const I32 index = ParseInteger(pieces[2].GetText());
		const Real value = index >= 0 && index < 256 ? m_afSignals[index] : 0.0f;
		return pieces[3].Equals(String("off"), true) ? value <= 0.0f : value > 0.0f;
	}
	bool IsLocatorFree(const String& name) const override {
		const auto it = m_Objects.find(name.GetText());
		return it == m_Objects.end() || !m_Names.count(it->second.Get());
	}
	bool TestFlowOwner(CRefObject* pOwner) override {
		(void)pOwner;
		return false;
	}
	CRefObject* FindFlowObject(const String& name) override {
		const auto it = m_Objects.find(name.GetText());
		return it == m_Objects.end() ? nullptr : it->second.Get();
	}
	I32 GetObjectFlowValue(CRefObject* pObject, const TArray<String>& pieces) override {
		const auto it = m_Values.find(Key(pObject, pieces));
		return it == m_Values.end() ? 0 : it->second;
	}
	void SetObjectFlowValue(CRefObject* pObject, const TArray<String>& pieces, I32 value) override {
		m_Values[Key(pObject, pieces)] = value;
	}
	bool GetFlowCharacterName(CRefObject* pObject, String& name) override {
		const auto it = m_Names.find(pObject);
		if (it == m_Names.end())
			return false;
		name = String(it->second.c_str());
		return true;
	}

	// An object on a level locator; a character when named.
	CRefObject* Place(const char* locator, const char* characterName = nullptr) {
		TSmartPtr<CRefObject> spObject = MakeRef<CRefObject>();
		m_Objects[locator] = spObject;
		if (characterName)
			m_Names[spObject.Get()] = characterName;
		return spObject.Get();
	}
	static std::string Key(CRefObject* pObject, const TArray<String>& pieces) {
		std::string key = std::to_string(reinterpret_cast<uintptr_t>(pObject));
		for (UI32 i = 1; i < pieces.GetCount(); ++i)
			key += std::string(".") + pieces[i].GetText();
		return key;
	}

	CFlowMachine* m_pMachine = nullptr;
	Real m_afSignals[256];
	std::map<std::string, TSmartPtr<CRefObject>> m_Objects;
	std::map<const CRefObject*, std::string> m_Names;
	std::map<std::string, I32> m_Values;
};

class CFlowTestConsole : public IFlowAppHost {
public:
	CFlowTestConsole() : m_Console(&m_Database, 1) {
		RegisterFlowNodeTypes(m_Database);
		m_Database.RegisterCommand(1, "rig_mark", "", m_MarkListener, this, &CFlowTestConsole::OnMark);
		m_Database.RegisterCommand(2, "signal", "", m_SignalListener, this, &CFlowTestConsole::OnSignal);
		SetFlowAppHost(this);
	}
	~CFlowTestConsole() override {
		if (GetFlowAppHost() == this)
			SetFlowAppHost(nullptr);
		CDBConsole::FreeLexicons();
	}
	CDBConsole& GetConsole() override { return m_Console; }

	void OnMark(Event_UserCommand& e) {
		std::vector<std::string> words;
		for (UI32 i = 1; i < e.args->GetCount(); ++i)
			words.push_back((*e.args)[i].text.GetText());
		m_Marks.push_back(words);
		std::string result = m_DefaultResult;
		if (!m_Results.empty()) {
			result = m_Results.front();
			m_Results.pop_front();
		}
		if (e.console)
			e.console->SetResult(String(result.c_str()));
	}
	void OnSignal(Event_UserCommand& e) {
		const TArray<SToken>& args = *e.args;
		if (m_pMachine && args.GetCount() >= 2 && args[1].text.Equals(String("mission"), true))
			m_pMachine->Trigger(args.GetCount() >= 3 ? args[2].text : String());
	}
	// The first words of every mark, in order.
	std::vector<std::string> FirstWords() const {
		std::vector<std::string> out;
		for (const auto& words : m_Marks)
			out.push_back(words.empty() ? std::string() : words[0]);
		return out;
	}

	CDatabase m_Database;
	CDBConsole m_Console;
	CFlowMachine* m_pMachine = nullptr;
	std::vector<std::vector<std::string>> m_Marks;
	std::deque<std::string> m_Results;
	std::string m_DefaultResult = "0";
	TEventListener<Event_UserCommand> m_MarkListener;
	TEventListener<Event_UserCommand> m_SignalListener;
};

// A machine on the fake world, its scripts read from one fixture file.
struct SFlowRig {
	explicit SFlowRig(const char* fixture);
	// The named script of the fixture, set up with the owner.
	void Setup(const char* script, CRefObject* pOwner = nullptr);
	DBRef Script(const char* name) const;
	I32 Var(const char* name) const { return spMachine->GetVariables().GetI32(name, 0); }

	CPlatform platform;
	CFlowTestConsole console;
	CFlowFakeWorld world;
	DBRef root;
	TSmartPtr<CFlowMachine> spMachine;
};

} // namespace vorn::test
