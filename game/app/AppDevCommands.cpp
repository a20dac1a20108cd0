// The application's development commands: database browsing and editing,
// script and database files, resources, content and shader reloads, state
// switches, key bindings and flags.
#include "engine/db/DBExport.h"
#include "engine/db/DBUrl.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/app/App.h"
#include "game/app/AppCommands.h"

#include <cstring>

namespace vorn {

// Carries out the commands that inspect and change the running program: its database, scripts,
// resources, shaders, state and key bindings. OnUserCommand calls RunDevCommand only for ids that
// RunGameCommand declined, and false from here ends in OnUnknownCommand. Short commands are
// handled in the switch, longer ones in the Command_ methods. Most paths resolve against e.node,
// the node the command line was run on, and no path means that node itself; flags and key bindings
// start at the database root instead. "cd" and "ccd" move the replying console, so they affect the
// lines typed after them.
bool CApp::RunDevCommand(Event_UserCommand& e, CDBConsole& reply) {
	const String& arg = CommandArg(e, 1);
	switch (e.id) {
	case APPCMD_HELP:
		Command_Help(reply);
		return true;
	case APPCMD_DB:
		// One command toggles both ways. Script mode is the absence of command mode, so the flag
		// passed is the opposite of what the message announces.
		if (reply.IsCommandMode()) {
			reply.Printf("Database script mode enabled! (Type '#dbscript' to end)\r\n");
			reply.SetCommandMode(false);
		} else {
			reply.Printf("Database script mode disabled!\r\n");
			reply.SetCommandMode(true);
		}
		return true;
	case APPCMD_EXEC: {
		if (!HasCommandArg(e, 1)) {
			reply.Printf("exec : Too few arguments.");
			return true;
		}
		// The script runs on a console of its own, built on the caller's so that its output
		// appears there. It lasts only for this command.
		CDBConsole script(&reply);
		script.Printf("exec : '%s'\r\n", arg.GetText());
		script.ExecuteFile(arg.GetText(), true);
		script.Printf("done.\r\n");
		return true;
	}
	case APPCMD_LOAD:
		if (!HasCommandArg(e, 1)) {
			reply.Printf("load : Too few arguments.");
			return true;
		}
		reply.Printf("load : '%s'\r\n", arg.GetText());
		m_spDatabase->Import(arg.GetText());
		reply.Printf("done.\r\n");
		return true;
	case APPCMD_DIR:
		Command_List(e, e.node, reply);
		return true;
	case APPCMD_LSE:
		// Same listing as "dir", but the paths start at the enum root, so the console's current
		// node plays no part.
		Command_List(e, m_spDatabase->GetEnumRoot(), reply);
		return true;
	case APPCMD_CD:
		Command_Cd(e, reply);
		return true;
	case APPCMD_CCD: {
		const UI32 index = UI32(arg.ToInt());
		// Counts among the children of the replying console's current node, not of e.node as the
		// path commands do.
		const DBRef child = reply.GetCurrent().GetChild(I32(index));
		if (!child.IsValid()) {
			reply.Printf("Invalid child '%d'\r\n", int(index));
			return true;
		}
		reply.SetCurrent(child);
		reply.SetTarget(child);
		return true;
	}
	case APPCMD_WHO:
		Command_Who(e, reply);
		return true;
	case APPCMD_PRINT: {
		const DBRef node = arg.IsEmpty() ? e.node : e.node.ResolvePath(arg);
		if (!node.IsValid()) {
			reply.Printf("Invalid path '%s'\r\n", arg.GetText());
			return true;
		}
		CRefObject* pObject = node.GetResource();
		// The static_cast below relies on this check: a node's resource can be of another class.
		if (!IsKindOf(pObject, &CSGObject::s_ClassDesc)) {
			reply.Printf("Not a scenegraph '%s'\r\n", arg.GetText());
			return true;
		}
		// Flags in lower case only: "s" the spatial fields, "m" the parameters.
		const String& flags = CommandArg(e, 2);
		// strchr needs a real string, hence "" for a missing word. The letters combine: "sm" turns
		// on both kinds of output.
		const char* text = flags.IsEmpty() ? "" : flags.GetText();
		SG::DebugPrint(static_cast<CSGObject*>(pObject), &reply, std::strchr(text, 's') != nullptr,
			std::strchr(text, 'm') != nullptr, 0);
		reply.Printf("\r\n");
		return true;
	}
	case APPCMD_LOADRES:
	case APPCMD_UNLOADRES:
	case APPCMD_RELOADRES:
	case APPCMD_REFRESHRES:
		Command_Resources(e, reply);
		return true;
	case APPCMD_STATE_SWITCH:
		if (!HasCommandArg(e, 1)) {
			reply.Printf("state_switch : Too few arguments.");
			return true;
		}
		// This only asks for the switch. OnUpdate performs a pending one through SwitchPending,
		// before the state's own update.
		m_spImpl->m_Machine.SetState(arg.GetText(), 0);
		return true;
	case APPCMD_BIND:
	case APPCMD_UNBIND:
		Command_Bind(e, reply);
		return true;
	case APPCMD_RDC:
		Command_Rebuild(e, reply, false);
		return true;
	case APPCMD_RS:
		Command_Rebuild(e, reply, true);
		return true;
	case APPCMD_RT:
		reply.Printf("Reloading textures...\r\n");
		// Without a resource manager only the first line is printed, and the missing "done." is
		// the sign that nothing was reloaded.
		if (CResourceManager* pResources = GetResourceManager()) {
			pResources->GetTextureManager()->RequestReloadModified();
			reply.Printf("done.\r\n");
		}
		return true;
	case APPCMD_DEVMENU:
		return true;
	case APPCMD_FLIP_BOOL: {
		if (!HasCommandArg(e, 1)) {
			reply.Printf("Usage: flip_bool <url>\r\n");
			return true;
		}
		const DBRef root = m_spDatabase->GetRoot();
		// The url is resolved from the root, wherever the console stands. A flag not yet set reads
		// as false, so its first flip stores true.
		root.SetBool(arg.GetText(), !root.GetBool(arg.GetText(), false));
		return true;
	}
	case APPCMD_MESHBUILDER:
		reply.Printf("TODO: fix command! ");
		return true;
	default:
		return false;
	}
}

void CApp::Command_Cd(Event_UserCommand& e, CDBConsole& reply) {
	const String& arg = CommandArg(e, 1);
	const DBRef node = arg.IsEmpty() ? e.node : e.node.ResolvePath(arg);
	// Cursor and target move together here, in the orphan case below and in "ccd"; changing one
	// alone would leave them on different nodes.
	if (node.IsValid()) {
		reply.SetCurrent(node);
		reply.SetTarget(node);
		return;
	}
	// Reached only when the path did not resolve. A console left on a node that was removed from
	// the tree could not resolve its way out, so it is put back at the root, using its own
	// database if the node no longer knows one.
	if (e.node.IsDetached()) {
		CDatabase* pDatabase = e.node.GetDatabase() ? e.node.GetDatabase() : reply.GetDatabase();
		reply.SetCurrent(pDatabase->GetRoot());
		reply.SetTarget(pDatabase->GetRoot());
		reply.Printf("WARNING: Node was orphaned. Setting scope to root.\r\n");
		return;
	}
	reply.Printf("Invalid path '%s'\r\n", arg.GetText());
}

void CApp::Command_Who(Event_UserCommand& e, CDBConsole& reply) {
	const String& arg = CommandArg(e, 1);
	const DBRef node = arg.IsEmpty() ? e.node : e.node.ResolvePath(arg);
	if (node.IsValid()) {
		reply.Printf("Who: %s\r\n", node.GetSourceText().GetText());
		return;
	}
	// The path names no node, so it is read again as a parameter: Resolve now yields the node that
	// owns it, and the url keeps the parameter's name for the lookup. Nodes win when both readings
	// fit.
	DBUrl url(arg);
	url.SetParameterMode(true);
	const DBRef owner = e.node.Resolve(url);
	if (owner.IsValid()) {
		reply.Printf("Who: %s\r\n", owner.GetParameterSourceText(url.GetParameterName().GetText()).GetText());
		return;
	}
	reply.Printf("Invalid path '%s'\r\n", arg.GetText());
}

void CApp::Command_Resources(Event_UserCommand& e, CDBConsole& reply) {
	const String& arg = CommandArg(e, 1);
	const DBRef node = arg.IsEmpty() ? e.node : e.node.ResolvePath(arg);
	if (!node.IsValid()) {
		reply.Printf("Invalid path '%s'\r\n", arg.GetText());
		return;
	}
	switch (e.id) {
	case APPCMD_LOADRES:
		node.LoadResources(GetResourceLoader(), 0);
		break;
	case APPCMD_UNLOADRES:
		node.UnloadResources();
		break;
	case APPCMD_RELOADRES:
		node.ReloadResources(GetResourceLoader(), 4);
		break;
	// This is "refreshres", the only one of the four dispatched ids left. It differs from
	// "reloadres" only in the number passed.
	default:
		node.ReloadResources(GetResourceLoader(), 6);
		break;
	}
}

void CApp::Command_Bind(Event_UserCommand& e, CDBConsole& reply) {
	const String& key = CommandArg(e, 1);
	const DBRef root = m_spDatabase->GetRoot();
	if (e.id == APPCMD_UNBIND) {
		if (!HasCommandArg(e, 1)) {
			reply.Printf("unbind : Too few arguments.");
			return;
		}
		// FindChild rather than GetOrCreateChild, so unbinding an unknown key adds no empty node.
		DBRef binding = root.FindChild("keybind").FindChild(key);
		binding.Delete(false);
		reply.Printf("bind : %s removed.\r\n", key.GetText());
		return;
	}
	// Checking index 2 covers the key as well, since tokens are counted from the start of the
	// line.
	if (!HasCommandArg(e, 2)) {
		reply.Printf("bind : Too few arguments.");
		return;
	}
	const DBRef binding = root.GetOrCreateChild("keybind").GetOrCreateChild(key.GetText());
	binding.SetString("command", CommandArg(e, 2));
	// Optional: binding a key again without a description replaces its command but keeps the old
	// "desc".
	if (HasCommandArg(e, 3))
		binding.SetString("desc", CommandArg(e, 3));
	reply.Printf("bind : %s = %s\r\n", key.GetText(), CommandArg(e, 2).GetText());
}

void CApp::Command_Rebuild(Event_UserCommand& e, CDBConsole& reply, bool bShaders) {
	reply.Printf(bShaders ? "Rebuilding shaders...\r\n" : "Downloading CSV...\r\n");
	// The watch must be set and its count cleared before FetchContent runs, because the hits
	// counted on this console are how a failure shows. A count left from an earlier run would
	// abort this one.
	reply.m_watchText = bShaders ? ": error" : "error";
	reply.m_iWatchHits = 0;
	String line;
	if (bShaders) {
		line = CommandArg(e, 1).Equals(String("mipmap_debug"), true) ? "build_all_shaders_mipmap_debug" : "build_all_shaders";
	} else {
		line = "fetch_content ";
		line.Append(CommandArg(e, 1));
	}
	FetchContent(line.GetText(), reply);
	// Cleared before the messages below, so that later output on this console is no longer
	// matched.
	reply.m_watchText.Clear();
	// A single hit stops here, before the reload, so the shaders or data already loaded stay in
	// use.
	if (reply.m_iWatchHits >= 1) {
		reply.Printf(bShaders ? "Failed to rebuild shaders. Aborting...\r\n" : "Failed to download CSV files. Aborting...\r\n");
		return;
	}
	if (bShaders) {
		reply.Printf("Reloading named shaders...\r\n");
		if (CRender* pRender = CRender::Get())
			pRender->ReloadShaders(1);
	} else {
		reply.Printf("Reloading CSV files shaders...\r\n");
		m_spDatabase->Import("data/db/*.csv");
	}
	reply.Printf("done.\r\n");
}

} // namespace vorn
