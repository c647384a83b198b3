#pragma once
#include "TemporaryDirectory.h"

#include <Poco/File.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Process.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace quorbel::test
{

// A private D-Bus system bus and an avahi daemon inside a network namespace of its own, so
// nothing reaches the real network. This process
// talks to the daemon through the private bus.
class PrivateAvahi
{
public:
    // interfaces: those the daemon uses; on the veth pair it reports each service once more,
    // at addresses that only the namespace reaches. ipv6: the daemon also works over IPv6, as
    // avahi does by default, and resolves link-local addresses.
    explicit PrivateAvahi(const std::string& interfaces = "lo,zqa,zqb", bool ipv6 = false)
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
        WriteFile("avahi.conf", "[server]\nuse-ipv4=yes\nuse-ipv6=" + std::string(ipv6 ? "yes" : "no") +
                                    "\nallow-interfaces=" + interfaces +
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
        const std::string script = ServiceDaemonScript("peer", name, type, port);
        peer = Launch("/usr/bin/nsenter", {"-t", std::to_string(avahi->id()), "-n", "/usr/bin/unshare", "--mount",
                                           "/bin/sh", "-c", script});
        return WaitFor([&] { return ReadFile("peer.log").find("successfully established") != std::string::npos; });
    }

    // Another host on the daemon's network, in a network namespace of its own joined to the
    // daemon's by two veth pairs: zqR and zqS on the daemon's side (capitals in their names, as
    // some systems give theirs), zqd and zqe on its own. An avahi daemon of its own, over IPv6
    // only, publishes one service from a service file with the addresses of its links, which
    // are link-local: each is reached only through its own link. The daemon hears the service
    // when its interfaces include zqR and zqS. False when the remote daemon did not start.
    bool StartRemoteHost(const std::string& name, const std::string& type, int port)
    {
        WriteFile("remote.conf", "[server]\nhost-name=zqremote\nuse-ipv4=no\nuse-ipv6=yes\nallow-interfaces=zqd,zqe\n"
                                 "enable-dbus=no\n[wide-area]\nenable-wide-area=no\n[publish]\npublish-hinfo=no\n"
                                 "publish-workstation=no\n");
        // Its links come from the daemon's side; it waits for them, then becomes the daemon.
        const std::string script =
            "ip link set lo up"
            " && for i in $(seq 200); do ip link show zqe >/dev/null 2>&1 && break; sleep 0.05; done"
            " && ip link set zqd up && ip link set zqe up && " +
            ServiceDaemonScript("remote", name, type, port);
        remote = Launch("/usr/bin/unshare", {"--net", "--mount", "--ipc", "/bin/sh", "-c", script});
        // Links given to it before it left this network would stay here.
        const std::string here = NetworkOf("thread-self");
        if (!WaitFor([&] { return NetworkOf(std::to_string(remote->id())) != here; }))
            return false;
        for (const auto& [near, far] : {std::pair{"zqR", "zqd"}, std::pair{"zqS", "zqe"}})
        {
            if (!InDaemonNetwork({"link", "add", near, "type", "veth", "peer", "name", far, "netns",
                                  std::to_string(remote->id())}) ||
                !InDaemonNetwork({"link", "set", near, "up"}))
                return false;
        }
        return WaitFor([&] { return ReadFile("remote.log").find("Server startup complete") != std::string::npos; });
    }

    // Ends the remote host's daemon, which withdraws its service.
    void StopRemoteHost()
    {
        if (!remote)
            return;
        Poco::Process::kill(*remote);
        remote->wait();
        remote.reset();
    }

    // While it lives, the calling thread works in the daemon's network namespace, as a program on
    // the daemon's host does: the sockets it opens and the threads it starts live there, and
    // interface names and indices are the daemon's. Then the thread goes back where it was.
    class NetworkScope
    {
    public:
        explicit NetworkScope(const PrivateAvahi& daemon) : NetworkScope(daemon.avahi ? daemon.avahi->id() : 0) {}
        // In the network namespace of that process instead.
        explicit NetworkScope(int pid) : previous(open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC))
        {
            inside = previous >= 0 && pid > 0 && EnterNetworkOf(pid);
        }
        ~NetworkScope()
        {
            if (previous < 0)
                return;
            setns(previous, CLONE_NEWNET);
            close(previous);
        }
        NetworkScope(const NetworkScope&) = delete;
        NetworkScope& operator=(const NetworkScope&) = delete;

        bool IsInside() const { return inside; }

    private:
        int previous;
        bool inside = false;
    };

    // The calling thread on the remote host while the scope lives: the sockets it opens there
    // stay there.
    NetworkScope OnRemoteHost() const { return NetworkScope(remote ? remote->id() : 0); }

    // A socket of that kind bound to the address on the remote host, where it stays; null when
    // the remote host is not there.
    template <class Socket>
    std::unique_ptr<Socket> OpenOnRemoteHost(const std::string& address) const
    {
        const NetworkScope onRemoteHost = OnRemoteHost();
        if (!onRemoteHost.IsInside())
            return nullptr;
        return std::make_unique<Socket>(Poco::Net::SocketAddress(address));
    }

    // Brings one of the namespace's links up or down, as pulling a cable would; false when ip
    // failed.
    bool SetLink(const std::string& device, bool up) const
    {
        return InDaemonNetwork({"link", "set", device, up ? "up" : "down"});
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
        for (auto* handle : {remote.get(), peer.get(), avahi.get(), dbus.get()})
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
    // Runs ip with the arguments in the daemon's network namespace; false when it failed.
    bool InDaemonNetwork(std::vector<std::string> command) const
    {
        command.insert(command.begin(), {"-t", std::to_string(avahi->id()), "-n", "/usr/sbin/ip"});
        Poco::ProcessHandle run = Poco::Process::launch("/usr/bin/nsenter", command);
        return run.wait() == 0;
    }

    // Which network namespace the process is in ("thread-self" for the calling thread).
    static std::string NetworkOf(const std::string& process)
    {
        std::error_code error;
        return std::filesystem::read_symlink("/proc/" + process + "/ns/net", error).string();
    }

    // Moves the calling thread into the network namespace of that process.
    static bool EnterNetworkOf(int pid)
    {
        const int fd = open(("/proc/" + std::to_string(pid) + "/ns/net").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool entered = setns(fd, CLONE_NEWNET) == 0;
        close(fd);
        return entered;
    }

    // Writes <stem>.service publishing the one service, and gives the shell commands that run,
    // in a mount namespace of their own, an avahi daemon with <stem>.conf that publishes it and
    // logs to <stem>.log.
    std::string ServiceDaemonScript(const std::string& stem, const std::string& name, const std::string& type,
                                    int port) const
    {
        WriteFile(stem + ".service", "<?xml version=\"1.0\"?>\n<service-group><name>" + name +
                                         "</name><service><type>" + type + "</type><port>" + std::to_string(port) +
                                         "</port></service></service-group>\n");
        return "mount -t tmpfs tmpfs /run && mkdir -p /run/avahi-daemon"
               " && mount -t tmpfs tmpfs /etc/avahi/services && cp " +
               dir.File(stem + ".service") +
               " /etc/avahi/services/ && exec /usr/sbin/avahi-daemon --no-drop-root --no-chroot"
               " --no-rlimits --no-proc-title -f " +
               dir.File(stem + ".conf") + " >" + dir.File(stem + ".log") + " 2>&1";
    }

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
    std::unique_ptr<Poco::ProcessHandle> remote;
    bool ready = false;
};

}
