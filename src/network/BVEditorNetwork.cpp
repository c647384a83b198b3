/*
 * Switches the editor network among OFF, SERVER and CLIENT: SetMode stops both the server and the
 * client, starts the side the mode names and fires stateEvent with the mode that resulted. The
 * client's connected and error events go through an event queue, so that they reach their handlers
 * on the main thread. Poll drives the server's timers and the client's time-out once per frame.
 */
#include "BVEditorNetwork.h"

#include "BVEditorNetworkClient.h"
#include "BVEditorNetworkProtocol.h"
#include "BVEditorNetworkServer.h"

#include "z_App.h"
#include "z_EventQueue.h"
#include "z_ExceptionGuard.h"

#include <Poco/Exception.h>
#include <Poco/Logger.h>

BVEditorNetwork::BVEditorNetwork()
    : BVEditorNetwork(z::GetAppEventQueue(), BVEditorNetworkProtocol::kFirstPort, BVEditorNetworkProtocol::kLastPort)
{
}

BVEditorNetwork::BVEditorNetwork(z::EventQueue* queue, int firstPort, int lastPort)
{
    // Without an application queue, the network makes its own, so that the events still have a
    // queue.
    if (queue == nullptr)
    {
        ownQueue = std::make_unique<z::EventQueue>();
        queue = ownQueue.get();
    }
    connectedEvent.SetQueue(queue);
    errorEvent.SetQueue(queue);
    server = std::make_unique<BVEditorServer>(firstPort, lastPort);
    client = std::make_unique<BVEditorClient>(connectedEvent, errorEvent, BVEditorClient::ApplicationHost(), queue);
}

BVEditorNetwork::~BVEditorNetwork()
{
    // The server goes first, then the client, whose Disconnect waits for its worker; both go
    // before the events and the queue that the client refers to.
    server.reset();
    client.reset();
}

void BVEditorNetwork::SetMode(BVEditorNetworkState::Type newMode)
{
    mode = newMode;
    startError.clear();
    client->Disconnect();
    server->Stop();
    if (mode == BVEditorNetworkState::CLIENT)
    {
        try
        {
            client->Connect();
        }
        catch (const Poco::Exception& e)
        {
            // The user waits for a connection: tell why none comes.
            errorEvent.Notify(this, e.displayText());
        }
    }
    else if (mode == BVEditorNetworkState::SERVER)
    {
        try
        {
            if (!server->Start())
                startError = server->GetError();
        }
        catch (const std::exception&)
        {
            startError = z::CurrentExceptionText();
        }
        // Checked whatever Start returned or threw, so that the mode is SERVER only with a running
        // server.
        if (!server->IsRunning())
        {
            // SERVER without a running server would tell the user that this program serves.
            if (startError.empty())
                startError = "The server could not be started.";
            server->Stop();
            mode = BVEditorNetworkState::OFF;
        }
    }
    stateEvent.Notify(this, mode);
}

void BVEditorNetwork::Poll()
{
    server->Poll();
    client->CheckTimeout();
}

bool BVEditorNetwork::IsConnected() const
{
    return mode == BVEditorNetworkState::CLIENT && client->IsConnected();
}

bool BVEditorNetwork::HasClients() const
{
    return server->HasClients();
}

void BVEditorNetwork::SetClientAddress(const std::string& host, int port)
{
    client->SetAddress(host, port);
}
