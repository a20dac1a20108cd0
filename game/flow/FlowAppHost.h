/*
 * FlowAppHost.h: IFlowAppHost, what flow scripts ask of the application:
 * its console, on which commands run and whose result a sync command reads.
 * The application installs itself while it lives; tests install their own.
 * Without a host commands run nothing and sync commands keep waiting. The
 * host is not owned. Main thread only.
 */
#pragma once

namespace vorn {

class CDBConsole;

class IFlowAppHost {
public:
	virtual ~IFlowAppHost() {}
	virtual CDBConsole& GetConsole() = 0;
};

void SetFlowAppHost(IFlowAppHost* pHost);
IFlowAppHost* GetFlowAppHost();

} // namespace vorn
