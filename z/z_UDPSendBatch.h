#pragma once

namespace z
{

class UDPSocket;

// Holds the UDP sends made on its thread while it lives and writes them when it ends, a socket's
// run of sends in one system call. Order is kept: a send on another socket first writes what
// the previous one holds. A batch opened inside another joins the outer one. The event queue
// opens one around each round of delivery, so what a round's messages send leaves at its end,
// in the same frame. Lives on the stack of one thread; sockets it holds must not be destroyed
// on another thread while it lives.
class UDPSendBatch
{
public:
    UDPSendBatch();
    UDPSendBatch(const UDPSendBatch&) = delete;
    UDPSendBatch& operator=(const UDPSendBatch&) = delete;
    ~UDPSendBatch();

    // The outermost batch open on the calling thread, or null.
    static UDPSendBatch* Current();

    // --- For UDPSocket

    // The socket is about to hold a send: another socket's held sends are written first.
    void Join(UDPSocket& socket);
    // The socket has written what it held or is going away.
    void Leave(const UDPSocket& socket);

private:
    bool outermost;
    UDPSocket* holding;
};

}
