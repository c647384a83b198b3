#include "BVEditorNetworkServer.h"

#include "BVDocument.h"

#include "z_Log.h"
#include "z_ZeroConf.h"

#include <Poco/Exception.h>

BVEditorServer::BVEditorServer(int firstPort, int lastPort)
    : firstPort(firstPort), lastPort(lastPort), logger(z::GetLogger("bv.BVEditorServer"))
{
}

BVEditorServer::~BVEditorServer() = default;

bool BVEditorServer::Start() { throw Poco::NotImplementedException("BVEditorServer::Start"); }
void BVEditorServer::Stop() {}
bool BVEditorServer::HasClients() const { return false; }
std::size_t BVEditorServer::GetClientCount() const { return 0; }
void BVEditorServer::Send(const char*, std::size_t, const std::string&) { throw Poco::NotImplementedException("BVEditorServer::Send"); }
void BVEditorServer::SendSnapshot(const std::string&) { throw Poco::NotImplementedException("BVEditorServer::SendSnapshot"); }
void BVEditorServer::Resync() { throw Poco::NotImplementedException("BVEditorServer::Resync"); }
void BVEditorServer::ForwardUndoAction(const Poco::AutoPtr<z::UndoableAction>&) { throw Poco::NotImplementedException("BVEditorServer::ForwardUndoAction"); }
bool BVEditorServer::OnUndoAction(const void*, const BVUndoAction::Type&) { return false; }
bool BVEditorServer::OnDocumentChanged(const void*, const z::VoidEventArg&) { return false; }
void BVEditorServer::Poll() {}
void BVEditorServer::run() {}
