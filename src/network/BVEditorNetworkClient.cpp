#include "BVEditorNetworkClient.h"

#include "BVDocument.h"
#include "BVDocumentLoader.h"

#include <Poco/Exception.h>

const std::size_t BVEditorClient::kMaxFrameSize = BVDocumentLoader::kMaxTextSize;
const std::size_t BVEditorClient::kMaxPendingBytes = 2 * BVDocumentLoader::kMaxTextSize;

BVEditorClient::Host& BVEditorClient::ApplicationHost()
{
    throw Poco::NotImplementedException("BVEditorClient::ApplicationHost");
}

BVEditorClient::BVEditorClient(z::Event<bool>& connected, z::Event<std::string>& error, Host& host, z::EventQueue*)
    : lastAccepted(0), connectedEvent(connected), errorEvent(error), appHost(host),
      logger(Poco::Logger::get("bv.BVEditorClient"))
{
}

BVEditorClient::~BVEditorClient() = default;

void BVEditorClient::SetAddress(const std::string& newHost, int newPort)
{
    host = newHost;
    port = newPort;
}

std::string BVEditorClient::MakeEndpoint(const std::string&, int)
{
    throw Poco::NotImplementedException("BVEditorClient::MakeEndpoint");
}

void BVEditorClient::Connect()
{
    throw Poco::NotImplementedException("BVEditorClient::Connect");
}

void BVEditorClient::Disconnect()
{
}

void BVEditorClient::SendHeartbeat()
{
    throw Poco::NotImplementedException("BVEditorClient::SendHeartbeat");
}

void BVEditorClient::CheckTimeout()
{
}

bool BVEditorClient::OnPayload(const void*, const z::VoidEventArg&)
{
    throw Poco::NotImplementedException("BVEditorClient::OnPayload");
}

bool BVEditorClient::InstallSnapshot(const char*, std::size_t)
{
    throw Poco::NotImplementedException("BVEditorClient::InstallSnapshot");
}

std::size_t BVEditorClient::GetPendingBytes() const
{
    return 0;
}

void BVEditorClient::run()
{
}
