#pragma once
#include "TemporaryDirectory.h"

#include <Poco/File.h>
#include <Poco/Process.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace quorbel::test
{

// A private D-Bus system bus and an avahi daemon inside a network namespace of its own, so
// nothing reaches the real network. This process
// talks to the daemon through the private bus.
class PrivateAvahi
{
public:
    // interfaces: those the daemon uses; on the veth pair it reports each service once more,
    // at addresses that only the namespace reaches.
    explicit PrivateAvahi(const std::string& interfaces = "lo,zqa,zqb")
    {
        const std::string bus = dir.File("bus");
        WriteFile("bus.conf",
                  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                  "<busconfig><type>system</type><listen>unix:path=" +
                      bus +
                      "</listen><auth>EXTERNAL</auth>"
                      "<policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                      "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow receive_sender=\"*\"/></policy>"
                      "</busconfig>\n");
        WriteFile("avahi.conf", "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=" + interfaces +
                                    "\nratelimit-interval-usec=1000000\nratelimit-burst=1000\n"
                                "[wide-area]\nenable-wide-area=no\n"
                                "[publish]\npublish-hinfo=no\npublish-workstation=no\n");
        setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
        dbus = Launch("/usr/bin/dbus-daemon", {"--config-file=" + dir.File("bus.conf"), "--nofork", "--nopidfile"});
        WaitFor([&] { return Poco::File(bus).exists(); });
        // A private mount namespace gives the daemon its own /run for its pid file.
        // Besides loopback, a veth pair inside the namespace, so that the daemon reports each
        // service once per interface.
        const std::string script = "ip link set lo up && ip link set lo multicast on"
                                   " && ip link add zqa type veth peer name zqb"
                                   " && ip addr add 10.231.0.1/24 dev zqa && ip addr add 10.231.0.2/24 dev zqb"
                                   " && ip link set zqa up && ip link set zqb up && mount -t tmpfs tmpfs /run"
                                   " && mkdir -p /run/avahi-daemon && exec /usr/sbin/avahi-daemon --no-drop-root"
                                   " --no-chroot --no-rlimits --no-proc-title -f " +
                                   dir.File("avahi.conf") + " >" + dir.File("avahi.log") + " 2>&1";
        avahi = Launch("/usr/bin/unshare", {"--net", "--mount", "/bin/sh", "-c", script});
        ready = WaitFor([&] { return ReadLog().find("Server startup complete") != std::string::npos; });
    }

    // A second daemon in the same namespace, without D-Bus or address records, that publishes
    // one service from a service file: another host on the network, as far as the first
    // daemon can tell.
    bool StartPeer(const std::string& name, const std::string& type, int port)
    {
        WriteFile("peer.conf", "[server]\nhost-name=zqpeer\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=lo,zqa,zqb\n"
                               "enable-dbus=no\n[wide-area]\nenable-wide-area=no\n[publish]\npublish-hinfo=no\n"
                               "publish-workstation=no\npublish-addresses=no\n");
        WriteFile("peer.service", "<?xml version=\"1.0\"?>\n<service-group><name>" + name + "</name><service><type>" +
                                      type + "</type><port>" + std::to_string(port) +
                                      "</port></service></service-group>\n");
        const std::string script = "mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon"
                                   " && mount -t tmpfs tmpfs /etc/avahi/services && cp " +
                                   dir.File("peer.service") +
                                   " /etc/avahi/services/ && exec /usr/sbin/avahi-daemon --no-drop-root --no-chroot"
                                   " --no-rlimits --no-proc-title -f " +
                                   dir.File("peer.conf") + " >" + dir.File("peer.log") + " 2>&1";
        peer = Launch("/usr/bin/nsenter", {"-t", std::to_string(avahi->id()), "-n", "/usr/bin/unshare", "--mount",
                                           "/bin/sh", "-c", script});
        return WaitFor([&] { return ReadFile("peer.log").find("successfully established") != std::string::npos; });
    }

    // Brings one of the namespace's links up or down, as pulling a cable would; false when ip
    // failed.
    bool SetLink(const std::string& device, bool up) const
    {
        Poco::ProcessHandle ip =
            Poco::Process::launch("/usr/bin/nsenter", {"-t", std::to_string(avahi->id()), "-n", "/usr/sbin/ip", "link",
                                                       "set", device, up ? "up" : "down"});
        return ip.wait() == 0;
    }

    // A service that another program on the host publishes through the daemon with
    // avahi-publish, withdrawn when it ends.
    class Publication
    {
    public:
        Publication(const std::string& name, const std::string& type, int port)
            : handle(Launch("/usr/bin/avahi-publish", {"-s", name, type, std::to_string(port)}))
        {
        }

        ~Publication() { Withdraw(); }

        Publication(const Publication&) = delete;
        Publication& operator=(const Publication&) = delete;

        void Withdraw()
        {
            if (!handle)
                return;
            Poco::Process::kill(*handle);
            handle->wait();
            handle.reset();
        }

    private:
        std::unique_ptr<Poco::ProcessHandle> handle;
    };

    ~PrivateAvahi()
    {
        for (auto* handle : {peer.get(), avahi.get(), dbus.get()})
        {
            if (!handle)
                continue;
            Poco::Process::kill(*handle);
            handle->wait();
        }
    }

    bool IsReady() const { return ready; }

    std::string ReadLog() const { return ReadFile("avahi.log"); }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(dir.File(name));
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    void WriteFile(const std::string& name, const std::string& text) const
    {
        quorbel::test::WriteWholeFile(dir.File(name), text);
    }

    static std::unique_ptr<Poco::ProcessHandle> Launch(const std::string& command, const std::vector<std::string>& args)
    {
        return std::make_unique<Poco::ProcessHandle>(Poco::Process::launch(command, args));
    }

    static bool WaitFor(const std::function<bool()>& done)
    {
        for (int i = 0; i < 300; ++i)
        {
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    TemporaryDirectory dir;
    std::unique_ptr<Poco::ProcessHandle> dbus;
    std::unique_ptr<Poco::ProcessHandle> avahi;
    std::unique_ptr<Poco::ProcessHandle> peer;
    bool ready = false;
};

}
