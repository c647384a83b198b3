// The editor discovery test's server: `editor_discovery_server FILE` serves a document of its
// own, writes its port to FILE and the document's image to FILE.image, and stops once FILE.stop
// exists (or after 90 s, so that a test that died leaves no server behind).
#include "EditorDiscoveryServer.h"
#include "BVDocument.h"
#include "BVEditorNetwork.h"
#include "BVEditorNetworkServer.h"
#include "Brev.h"
#include "RoutingTestSupport.h"

#include <Poco/Exception.h>
#include <Poco/File.h>
#include <Poco/Thread.h>

#include <chrono>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    using namespace quorbel::test;
    if (argc != 2)
    {
        std::cerr << "usage: " << argv[0] << " FILE\n";
        return 2;
    }
    const std::string file = argv[1];
    try
    {
        RoutingApp();
        Poco::AutoPtr<BVDocument> document(new BVDocument());
        document->SetSize(321.0f, 123.0f);
        document->SetColor(z::ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f));
        Brev::SetDocument(document);
        BVEditorNetwork& network = Brev::GetEditorNetwork();
        network.SetMode(BVEditorNetworkState::SERVER);
        if (network.GetMode() != BVEditorNetworkState::SERVER)
        {
            std::cerr << "the server did not start: " << network.GetStartError() << "\n";
            return 1;
        }
        std::ofstream(file) << network.GetServer().GetPort();
        std::ofstream(file + ".image", std::ios::binary) << DiscoveryImage(*document);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        while (!Poco::File(file + ".stop").exists() && std::chrono::steady_clock::now() < end)
        {
            Queue().DispatchAll();
            network.Poll();
            Poco::Thread::sleep(20);
        }
        network.SetMode(BVEditorNetworkState::OFF);
        return 0;
    }
    catch (const Poco::Exception& e)
    {
        std::cerr << e.displayText() << "\n";
        return 1;
    }
}
